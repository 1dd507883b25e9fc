#pragma once
// Geometry the thumbnail views and cells share.

#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"

#include <cmath>
#include <cstdint>

// "No page" for every page number of the fixed-layout readers.
inline constexpr int64_t FLThumbnailNotFound = int64_t(OBNotFound);

// The largest rectangle of the content's aspect ratio inside the bounds, centred; the bounds for an empty content.
inline GFRect FLAspectFitRect(GFSize content, GFRect bounds) {
    if (!(content.width > 0) || !(content.height > 0)) return bounds;
    const GFFloat scale = std::fmin(bounds.size.width / content.width, bounds.size.height / content.height);
    const GFSize fitted{content.width * scale, content.height * scale};
    return {{bounds.origin.x + (bounds.size.width - fitted.width) / 2, bounds.origin.y + (bounds.size.height - fitted.height) / 2},
            fitted};
}

// Halves away from zero, as the strip and the grid count them.
inline GFFloat FLRound(GFFloat x) { return std::round(x); }
