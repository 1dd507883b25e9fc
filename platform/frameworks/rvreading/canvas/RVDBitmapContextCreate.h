#pragma once
// A bitmap context for the engine's offscreen drawing (imager, hit masks,
// thumbnails), of a size in pixels. Sizes come from books: one that is zero,
// not finite or past the drawing layer's limits answers none, with an error,
// before anything is allocated.

#include "platform/core/OBError.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

// What the bitmap holds.
enum RVDBitmapContextOptions : uint32_t {
    kRVDBitmapContextAlpha = 1,  // an alpha channel beside the colour
    kRVDBitmapContextColor = 2,  // colour channels
    kRVDBitmapContextMask = 8,   // one alpha byte per pixel, whatever else is asked
};

inline constexpr const char* kRVDBitmapErrorDomain = "RVDBitmapErrorDomain";
inline constexpr int64_t kRVDBitmapErrorUnusableSize = 1;
// The drawing layer's limits: pixels a side, and pixels in all (256 MB of colour with alpha).
inline constexpr double kRVDBitmapMaximumDimension = 32767;
inline constexpr double kRVDBitmapMaximumPixelCount = double(1 << 26);

// Whether a bitmap of the size in pixels (each side rounded up) can be made.
bool RVDBitmapSizeIsUsable(GFSize pixelSize);
// Cleared to transparent (black without alpha); y grows down, as in natural space.
Ref<GFContext> RVDBitmapContextCreate(uint32_t options, GFSize pixelSize, Ref<OBError>* error = nullptr);
