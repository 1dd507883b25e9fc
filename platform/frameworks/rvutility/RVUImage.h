#pragma once
// The engine's image: drawn by a block at a size, decoded from image data, or a
// bundle's named resource; its drawing-layer image at its natural size.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFImage.h"

#include <functional>
#include <string_view>

class GFContext;
class OBBundle;
class OBRegistry;

class RVUImage : public OBObject {
public:
    // "imageWithSize:drawnUsingBlock:": at the main screen's scale, origin top left.
    static Ref<RVUImage> imageWithSize_drawnUsingBlock(GFSize size, const std::function<void(GFContext&)>& block);
    // "initWithImageData:": PNG or JPEG; null (not an empty image) for data that is neither.
    static Ref<RVUImage> makeWithImageData(const OBData& data);
    static Ref<RVUImage> imageWithData(const OBData& data) { return makeWithImageData(data); }
    // "imageNamed:inBundle:": the toolkit's resource look-up (idiom and scale variants).
    static Ref<RVUImage> imageNamed_inBundle(std::string_view name, OBBundle* bundle);
    static Ref<RVUImage> imageWithGFImage(const Ref<GFImage>& image);

    GFSize size() const noexcept;  // points
    // "GFImageForNaturalSize"
    const Ref<GFImage>& GFImageForNaturalSize() const noexcept { return _image; }

    static void obRegister(OBRegistry&);

private:
    explicit RVUImage(Ref<GFImage> image) : _image(std::move(image)) {}
    Ref<GFImage> _image;
};
