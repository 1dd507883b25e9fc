/*
 * Checks a pixel size, picks a format from the option bits and makes the bitmap context.
 */
#include "RVDBitmapContextCreate.h"

#include <cmath>

bool RVDBitmapSizeIsUsable(GFSize size) {
    // Written as !(x > 0), which also turns away negative sizes.
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || !(size.width > 0) || !(size.height > 0)) return false;
    const double w = std::ceil(size.width), h = std::ceil(size.height);
    // Both limits apply after rounding up: 8192 by 8192 just fits, 8192.2 by 8192 does not.
    return w <= kRVDBitmapMaximumDimension && h <= kRVDBitmapMaximumDimension && w * h <= kRVDBitmapMaximumPixelCount;
}

Ref<GFContext> RVDBitmapContextCreate(uint32_t options, GFSize size, Ref<OBError>* error) {
    if (!RVDBitmapSizeIsUsable(size)) {
        if (error)
            *error = OBError::make(kRVDBitmapErrorDomain, kRVDBitmapErrorUnusableSize,
                                   "a bitmap of that size cannot be made");
        return nullptr;
    }
    GFBitmapFormat format = GFBitmapFormat::RGBA;
    // The mask bit is tested first, so mask with alpha (9) still gives A8.
    if (options & kRVDBitmapContextMask)
        format = GFBitmapFormat::A8;
    else if (!(options & kRVDBitmapContextAlpha))
        format = GFBitmapFormat::RGB;
    // Flipped: the origin at the top left, y growing down, as in the engine's natural space.
    return GFContext::makeBitmap(GFSize{std::ceil(size.width), std::ceil(size.height)}, 1, format, true);
}
