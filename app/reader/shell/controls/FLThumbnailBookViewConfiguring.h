#pragma once
// What the picture-book and PDF readers ask of their layout configuration.

#include "platform/draw/GFGeometry.h"

class FLThumbnailBookViewConfiguring {
public:
    virtual ~FLThumbnailBookViewConfiguring() = default;
    virtual GFFloat sideContentInset() = 0;
    virtual GFEdgeInsets tocButtonImageEdgeInsets() = 0;
    virtual GFEdgeInsets resumeButtonTitleEdgeInsets() = 0;
    // The width at each side where a tap turns the page.
    virtual GFFloat tapToTurnWidth() = 0;
    virtual GFFloat singlePagePadding() = 0;
};
