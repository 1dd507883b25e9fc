/*
 * Fits and scales images in whole pixels. Scaling first turns the image upright, then either
 * stretches it to the size or computes a proportional fit, draws that centred in a new bitmap
 * context and takes the context's pixels as the result. Null or empty input gives null, or a zero
 * size from the fit.
 */
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(VXThumbnailUtilities);

namespace {

// Written as negated comparisons so that a NaN side counts as empty too.
bool isEmpty(GFSize s) { return !(s.width > 0) || !(s.height > 0); }

GFInterpolationQuality qualityFor(int64_t options) {
    return options & VXThumbnailOptionHighQuality ? GFInterpolationQuality::High : GFInterpolationQuality::Medium;
}

}  // namespace

GFSize VXThumbnailUtilities::proportionalScaleSize_toDestinationSize_options(GFSize source, GFSize destination,
                                                                           int64_t options) {
    if (isEmpty(source) || isEmpty(destination)) return GFSizeZero;
    // The smaller ratio makes both sides fit. For 600 × 800 into 300 × 300 the ratios are 0.5 and
    // 0.375, so the result is 225 × 300.
    double factor = std::min(destination.width / source.width, destination.height / source.height);
    if (options & VXThumbnailOptionNoUpscale) factor = std::min(factor, 1.0);
    // The small addition keeps a product that rounding left just under a whole number from losing
    // a pixel, and the floor of 1 keeps very thin shapes visible.
    auto side = [factor](double length) { return std::max(1.0, std::floor(length * factor + 1e-9)); };
    return {side(source.width), side(source.height)};
}

Ref<GFContext> VXThumbnailUtilities::newBitmapContextForSize(GFSize size) {
    if (isEmpty(size)) return nullptr;
    return GFContext::makeBitmap(size, 1, GFBitmapFormat::RGBA);
}

Ref<GFImage> VXThumbnailUtilities::finalizeBitmap(GFContext* context) { return context ? context->makeImage() : nullptr; }

Ref<GFImage> VXThumbnailUtilities::scaleImage_toSize_options(GFImage* image, GFSize size, int64_t options) {
    if (!image || isEmpty(size)) return nullptr;
    // At least one pixel, so a width of 0.4, which is not empty but rounds to 0, still gives an
    // image.
    size_t width = size_t(std::max(1.0, std::round(size.width)));
    size_t height = size_t(std::max(1.0, std::round(size.height)));
    // Applied before measuring, since turning an image by a quarter swaps its width and height and
    // so changes the fit.
    Ref<GFImage> upright = image->imageWithOrientationApplied();
    if (!(options & VXThumbnailOptionPreserveAspect)) return upright->scaledToPixelSize(width, height, qualityFor(options));
    GFSize target{double(width), double(height)};
    // The options go along, so NoUpscale leaves a small image at its own size in the middle of the
    // target. It has no effect on the stretching path above.
    GFSize fitted = proportionalScaleSize_toDestinationSize_options(
        {double(upright->width()), double(upright->height())}, target, options);
    Ref<GFContext> context = newBitmapContextForSize(target);
    if (!context) return nullptr;
    context->setInterpolationQuality(qualityFor(options));
    // Offsets are floored to whole pixels. A 50 × 25 picture in 50 × 50 starts at 12 rather than
    // 12.5, which would blur its edges across two rows.
    context->drawImage(GFRectMake(std::floor((target.width - fitted.width) / 2), std::floor((target.height - fitted.height) / 2),
                                  fitted.width, fitted.height),
                       *upright);
    return finalizeBitmap(context.get());
}

void VXThumbnailUtilities::obRegister(OBRegistry& r) {
    r.def<VXThumbnailUtilities, OBObject>("VXThumbnailUtilities")
        .classMethod("scaleImage:toSize:options:", &VXThumbnailUtilities::scaleImage_toSize_options)
        .classMethod("newBitmapContextForSize:", &VXThumbnailUtilities::newBitmapContextForSize)
        .classMethod("finalizeBitmap:", &VXThumbnailUtilities::finalizeBitmap)
        .classMethod("proportionalScaleSize:toDestinationSize:options:",
                     &VXThumbnailUtilities::proportionalScaleSize_toDestinationSize_options)
        .factory({});
}
