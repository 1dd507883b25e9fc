#pragma once
// Frosted copies of an image for the readers' overlays: the image drawn at a
// target size, blurred, saturated and washed with a white tint. A screen
// scale of 0 is the main screen's. A size that is empty, not finite or past
// the drawing layer's bitmap limits (32767 pixels a side, 2^28 pixels) answers
// null before anything is allocated, as does an image without pixels.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class UXImage;

// What one effect does. The blur's standard deviation is the radius in pixels (the
// radius times the scale).
struct FLImageEffect {
    GFFloat blurRadius;
    GFFloat tintWhite;
    GFFloat tintAlpha;
    GFFloat saturation;
};

inline constexpr FLImageEffect FLImageEffectDark{40, 0.11, 0.73, 1.8};
inline constexpr FLImageEffect FLImageEffectLight{40, 0.96, 0.8, 2};
inline constexpr FLImageEffect FLImageEffectExtraLight{40, 0.96, 0.55, 1.8};

Ref<UXImage> applyDarkEffectWithTargetSize_screenScale_opaque(const UXImage* image, GFSize size, GFFloat scale,
                                                              bool opaque);
Ref<UXImage> applyLightEffectWithTargetSize_screenScale_opaque(const UXImage* image, GFSize size, GFFloat scale,
                                                               bool opaque);
Ref<UXImage> applyExtraLightEffectWithTargetSize_screenScale_opaque(const UXImage* image, GFSize size,
                                                                    GFFloat scale, bool opaque);
Ref<UXImage> FLApplyImageEffect(const UXImage* image, const FLImageEffect& effect, GFSize size, GFFloat scale,
                                bool opaque);

void flRegisterImageEffects(OBRegistry& r);
