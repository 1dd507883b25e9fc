#pragma once
// A layer showing a picture decoded no larger than a given size, so a large
// picture file is never decoded whole to fill a small layer. The picture comes
// from a block opening it as an image source. A picture whose header claims
// sides past the drawing limits is refused before anything is decoded, also when
// full size is asked (reported).

#include "platform/draw/GFImageSource.h"
#include "platform/ui/UXLayer.h"

#include <functional>

class HXImageLayer : public UXLayer {
public:
    using ImageProviderBlock = std::function<Ref<GFImageSource>()>;

    static Ref<HXImageLayer> make() { return adopt(new HXImageLayer()); }

    // "setImageProviderBlock:setLayerBounds:maxSize:outNativeSize:": the reduced picture as the
    // contents, and with setLayerBounds the bounds of its pixel size. No block is reported and changes
    // nothing; a picture that cannot be decoded leaves no contents (and zero bounds when asked).
    void setImageProviderBlock_setLayerBounds_maxSize_outNativeSize(const ImageProviderBlock& block, bool setLayerBounds,
                                                                    GFSize maxSize, GFSize* outNativeSize);
    // "p_createImageFromImageProviderBlock:withMaxSize:outNativeSize:": the larger side of the maximum
    // bounds the picture's longer side; a side that is not finite (or past the limits) asks full size.
    static Ref<GFImage> p_createImageFromImageProviderBlock_withMaxSize_outNativeSize(const ImageProviderBlock& block,
                                                                                      GFSize maxSize,
                                                                                      GFSize* outNativeSize);
    GFImage* image() const noexcept { return _image.get(); }

    static void obRegister(OBRegistry&);

private:
    HXImageLayer() = default;
    Ref<GFImage> _image;
};
