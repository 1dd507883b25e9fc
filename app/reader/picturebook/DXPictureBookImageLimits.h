#pragma once
// Page-image sizes come from the book (its declared page size) and from callers:
// each is checked against the drawing layer's limits before a bitmap or a web
// view of that size is made.

#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFImageLimits.h"

#include <cmath>

// A size in points that, at the scale, makes a bitmap the drawing layer takes: finite, at least
// one pixel each way, no side and no pixel count past its limits.
inline bool DXPictureBookImageSizeIsDrawable(GFSize size, GFFloat scale = 1) {
    const double w = std::ceil(double(size.width) * scale), h = std::ceil(double(size.height) * scale);
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1) return false;
    return w <= double(GFImageMaximumPixelSide) && h <= double(GFImageMaximumPixelSide) &&
           w * h <= double(GFImageMaximumPixelCount);
}
