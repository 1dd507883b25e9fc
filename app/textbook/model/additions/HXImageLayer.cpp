/*
 * Decodes a picture at a bounded size and shows it as a layer's contents. The setter passes the
 * provider block to the class function, which opens the source, checks its claimed size and only
 * then asks for a thumbnail. The result replaces both the kept image and the contents, so the two
 * stay in step. A failed decode clears them.
 */
#include "HXImageLayer.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImageLimits.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXImageLayer);

namespace {
// Used for a refused size and for a failed decode alike, so the report does not tell which it was.
constexpr const char* kNoThumbnail = "failed to generate thumbnail image";

bool withinLimits(size_t width, size_t height) {
    // The product is taken in 64 bits, so it cannot wrap where size_t is narrower.
    return width > 0 && height > 0 && width <= GFImageMaximumPixelSide && height <= GFImageMaximumPixelSide &&
           uint64_t(width) * uint64_t(height) <= GFImageMaximumPixelCount;
}
}  // namespace

Ref<GFImage> HXImageLayer::p_createImageFromImageProviderBlock_withMaxSize_outNativeSize(const ImageProviderBlock& block,
                                                                                         GFSize maxSize,
                                                                                         GFSize* outNativeSize) {
    static const char* operation = "-[HXImageLayer p_createImageFromImageProviderBlock:withMaxSize:outNativeSize:]";
    Ref<GFImageSource> source = block ? block() : nullptr;
    size_t width = 0, height = 0;
    const bool sized = source && source->pixelSizeAtIndex(0, &width, &height);
    // The native size is given even when the limits then refuse the picture. When no size can be
    // read, the caller's value is left as it was.
    if (outNativeSize && sized) *outNativeSize = {GFFloat(float(width)), GFFloat(float(height))};
    // Pictures come from packages: a header past the limits is refused before any decoding.
    if (!sized || !withinLimits(width, height)) {
        OB_REPORT(operation, "%s", kNoThumbnail);
        return nullptr;
    }
    // The larger side of the maximum bounds the longer side of the picture, so the result can
    // exceed the other: 4000 by 3000 with a maximum of 200 by 100 becomes 200 by 150.
    const float side = std::max(float(maxSize.width), float(maxSize.height));
    // The size option takes whole pixels: 99.2 is rounded up to 100, and a negative side becomes
    // 0.
    OBDictionary options;
    options.set(std::string(GFImageSourceCreateThumbnailFromImageAlways), OBValue(true));
    // A side that is not finite asks for no limit; one past the limits is the picture's own size.
    if (std::isfinite(side) && side < float(GFImageMaximumPixelSide))
        options.set(std::string(GFImageSourceThumbnailMaxPixelSize), OBValue(int64_t(std::ceil(std::max(side, 0.0f)))));
    Ref<GFImage> image = source->createThumbnailAtIndex(0, options);
    if (!image) OB_REPORT(operation, "%s", kNoThumbnail);
    return image;
}

void HXImageLayer::setImageProviderBlock_setLayerBounds_maxSize_outNativeSize(const ImageProviderBlock& block,
                                                                              bool setLayerBounds, GFSize maxSize,
                                                                              GFSize* outNativeSize) {
    if (!block) {
        OB_REPORT("-[HXImageLayer setImageProviderBlock:setLayerBounds:maxSize:outNativeSize:]",
                  "invalid nil value for '%s'", "imageProviderBlock");
        return;
    }
    _image = p_createImageFromImageProviderBlock_withMaxSize_outNativeSize(block, maxSize, outNativeSize);
    setContents(_image ? Ref<OBObject>(_image) : Ref<OBObject>());
    // The bounds follow the decoded image's pixels, not the native size, and their origin goes
    // back to zero.
    if (setLayerBounds)
        setBounds({{0, 0}, _image ? GFSize{GFFloat(_image->width()), GFFloat(_image->height())} : GFSize{0, 0}});
}

void HXImageLayer::obRegister(OBRegistry& r) {
    // The constructor is private, so the registry gets a factory written here, inside the class's
    // reach.
    r.def<HXImageLayer, UXLayer>("HXImageLayer").factory([] { return Ref<OBObject>(adopt(new HXImageLayer())); });
}
