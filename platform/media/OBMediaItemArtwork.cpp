/*
 * Answers images for requested sizes through a stored handler, which runs anew at each request.
 */
#include "OBMediaItemArtwork.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"

OB_REGISTERS(OBMediaItemArtwork);

Ref<OBMediaItemArtwork> OBMediaItemArtwork::initWithBoundsSize_requestHandler(GFSize bounds, RequestHandler handler) {
    return adopt(new OBMediaItemArtwork(bounds, std::move(handler)));
}

Ref<OBMediaItemArtwork> OBMediaItemArtwork::artworkWithImage(const Ref<GFImage>& image) {
    if (!image) return nullptr;
    // The lambda holds its own reference to the image, so the image lives as long as the artwork,
    // and the size asked for is ignored.
    return initWithBoundsSize_requestHandler(image->size(), [image](GFSize) { return image; });
}

Ref<GFImage> OBMediaItemArtwork::imageWithSize(GFSize size) const { return _handler ? _handler(size) : nullptr; }

void OBMediaItemArtwork::obRegister(OBRegistry& r) {
    r.def<OBMediaItemArtwork, OBObject>("OBMediaItemArtwork")
        .factory(nullptr)
        .exposed("bounds", &OBMediaItemArtwork::bounds)
        .exposed("imageWithSize:", &OBMediaItemArtwork::imageWithSize);
}
