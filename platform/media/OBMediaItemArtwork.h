#pragma once
// Artwork for the now-playing information: its bounds and a handler that
// answers an image for a requested size.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <functional>

class GFImage;

class OBMediaItemArtwork : public OBObject {
public:
    using RequestHandler = std::function<Ref<GFImage>(GFSize size)>;
    static Ref<OBMediaItemArtwork> initWithBoundsSize_requestHandler(GFSize bounds, RequestHandler handler);
    // Bounds of the image's size, answering the image for any size.
    static Ref<OBMediaItemArtwork> artworkWithImage(const Ref<GFImage>& image);

    GFRect bounds() const noexcept { return GFRectMake(0, 0, _bounds.width, _bounds.height); }
    Ref<GFImage> imageWithSize(GFSize size) const;

    static void obRegister(OBRegistry&);

private:
    OBMediaItemArtwork(GFSize bounds, RequestHandler handler) : _bounds(bounds), _handler(std::move(handler)) {}
    GFSize _bounds;
    RequestHandler _handler;
};
