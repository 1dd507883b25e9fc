#pragma once
// What a gallery's caption layout asks the gallery's layout: its margin, where
// the caption stands, how wide the gallery is and the current item's caption.

#include "platform/draw/GFGeometry.h"

class RVWPStorage;

class HXWGalleryCaptionLayoutDelegate {
public:
    virtual ~HXWGalleryCaptionLayoutDelegate() = default;
    virtual double galleryCaptionMargin() const = 0;           // "galleryCaptionMargin"
    virtual GFPoint galleryCaptionPosition() const = 0;        // "galleryCaptionPosition"
    virtual double galleryCaptionWidth() const = 0;            // "galleryCaptionWidth"
    virtual RVWPStorage* galleryCaptionStorage() const = 0;    // "galleryCaptionStorage": none without a caption
};
