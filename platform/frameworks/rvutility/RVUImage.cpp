/*
 * Makes images by drawing, decoding or bundle look-up, and sends each result through
 * imageWithGFImage. That one null check turns any failure into a null image and guarantees that an
 * existing RVUImage has pixels behind it, so size() needs no check.
 */
#include "platform/frameworks/rvutility/RVUImage.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(RVUImage);

Ref<RVUImage> RVUImage::imageWithGFImage(const Ref<GFImage>& image) {
    return image ? adopt(new RVUImage(image)) : Ref<RVUImage>();
}

Ref<RVUImage> RVUImage::imageWithSize_drawnUsingBlock(GFSize size, const std::function<void(GFContext&)>& block) {
    return imageWithGFImage(GFImage::makeByDrawing(size, RVUScreenScale(), false, [&](GFContext& c) {
        // Calling an empty std::function would throw; with this test, a missing block just draws
        // nothing.
        if (block) block(c);
    }));
}

Ref<RVUImage> RVUImage::makeWithImageData(const OBData& data) { return imageWithGFImage(GFImage::makeWithData(data)); }

Ref<RVUImage> RVUImage::imageNamed_inBundle(std::string_view name, OBBundle* bundle) {
    Ref<UXImage> image = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, bundle, nullptr);
    return image ? imageWithGFImage(image->gfImage()) : Ref<RVUImage>();
}

GFSize RVUImage::size() const noexcept { return _image->size(); }

void RVUImage::obRegister(OBRegistry& r) {
    r.def<RVUImage, OBObject>("RVUImage")
        .exposed("size", &RVUImage::size)
        .exposed("GFImageForNaturalSize", &RVUImage::GFImageForNaturalSize)
        .classMethod("imageWithData:", &RVUImage::imageWithData);
}
