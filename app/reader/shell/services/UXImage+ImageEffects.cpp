/*
 * Makes a blurred, tinted copy of an image. The image is drawn into a new bitmap at the target
 * size, which is blurred, then saturated, then drawn into a second bitmap under a wash of white or
 * grey. The named functions and the registered selectors differ just in the effect they pass to
 * FLApplyImageEffect. A failure at any stage ends the work with null.
 */
#include "app/reader/shell/services/UXImage+ImageEffects.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageFilter.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"

#include <cmath>

OB_REGISTERS_FN(flRegisterImageEffects);

namespace {
constexpr double kMaxSide = 32767;
constexpr double kMaxPixels = double(1u << 28);

// Whether a bitmap of the size at the scale may exist at all.
bool drawable(GFSize size, GFFloat scale) {
    if (!std::isfinite(scale) || scale <= 0) return false;
    // Sizes are rounded up to whole pixels, so half a point at scale 1 still counts as one pixel,
    // while zero and negative sizes fall below 1 and are refused.
    const double w = std::ceil(double(size.width) * scale);
    const double h = std::ceil(double(size.height) * scale);
    if (!std::isfinite(w) || !std::isfinite(h) || !(w >= 1) || !(h >= 1)) return false;
    // The area needs its own limit: 20000 by 20000 passes both side checks but is 400 million
    // pixels, over the 268435456 allowed. Working in double keeps the product from overflowing.
    return w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// The effect is a template argument, so each selector gets a plain function of its own with the
// signature that registration takes.
template <const FLImageEffect& E>
Ref<UXImage> send(OBObject* self, OBSel, GFSize size, GFFloat scale, bool opaque) {
    return FLApplyImageEffect(dynamic_cast<UXImage*>(self), E, size, scale, opaque);
}
}  // namespace

Ref<UXImage> FLApplyImageEffect(const UXImage* image, const FLImageEffect& effect, GFSize size, GFFloat scale,
                                bool opaque) {
    if (!image || !image->gfImage()) return nullptr;
    // Must come before the size check, which refuses a scale of 0.
    if (scale == 0) scale = UXScreen::mainScreen()->scale();
    if (!drawable(size, scale)) return nullptr;
    const GFRect rect{{0, 0}, size};
    // This bitmap is not opaque even when the result will be, so transparency in the source
    // reaches the blur; the opaque flag applies to the final bitmap.
    Ref<GFImage> drawn = GFImage::makeByDrawing(size, scale, false, [&](GFContext& c) {
        image->drawInContext(c, rect);
    });
    if (!drawn) return nullptr;
    // The radius is in points, so 40 at scale 2 blurs by 80 pixels and looks the same on either
    // screen.
    Ref<GFImage> blurred = GFImageFilter::gaussianBlurExtendingEdges(*drawn, effect.blurRadius * scale);
    if (!blurred) return nullptr;
    Ref<GFImage> saturated = GFImageFilter::colorControls(*blurred, effect.saturation, 0, 1);
    if (!saturated) return nullptr;
    Ref<GFImage> out = GFImage::makeByDrawing(size, scale, opaque, [&](GFContext& c) {
        c.drawImage(rect, *saturated);
        // The fill goes over the image and sets its brightness range. With ordinary blending on
        // opaque pixels, the dark effect keeps 0.27 of each channel and adds 0.11 x 0.73, so
        // channels end between about 0.08 and 0.35.
        c.setFillColorRGBA(effect.tintWhite, effect.tintWhite, effect.tintWhite, effect.tintAlpha);
        c.fillRect(rect);
    });
    return out ? UXImage::imageWithGFImage(out) : nullptr;
}

Ref<UXImage> applyDarkEffectWithTargetSize_screenScale_opaque(const UXImage* image, GFSize size, GFFloat scale,
                                                              bool opaque) {
    return FLApplyImageEffect(image, FLImageEffectDark, size, scale, opaque);
}

Ref<UXImage> applyLightEffectWithTargetSize_screenScale_opaque(const UXImage* image, GFSize size, GFFloat scale,
                                                               bool opaque) {
    return FLApplyImageEffect(image, FLImageEffectLight, size, scale, opaque);
}

Ref<UXImage> applyExtraLightEffectWithTargetSize_screenScale_opaque(const UXImage* image, GFSize size,
                                                                    GFFloat scale, bool opaque) {
    return FLApplyImageEffect(image, FLImageEffectExtraLight, size, scale, opaque);
}

void flRegisterImageEffects(OBRegistry& r) {
    r.extend<UXImage>()
        .function("applyDarkEffectWithTargetSize:screenScale:opaque:", &send<FLImageEffectDark>)
        .function("applyLightEffectWithTargetSize:screenScale:opaque:", &send<FLImageEffectLight>)
        .function("applyExtraLightEffectWithTargetSize:screenScale:opaque:", &send<FLImageEffectExtraLight>);
}
