#pragma once
// Who draws into a highlighted-text label's text view.

#include "platform/draw/GFGeometry.h"

class DXHighlightedTextLabelTextViewDelegate {
public:
    virtual ~DXHighlightedTextLabelTextViewDelegate() = default;
    // "drawLabelInRect:"
    virtual void drawLabelInRect(GFRect rect) = 0;
};
