#pragma once
// Test support of the thumbnail views: plain images of a size, and the
// not-found page number as the views store it.

#include "app/reader/thumbnails/FLThumbnailGeometry.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXImage.h"

namespace thumbtest {

inline constexpr uint64_t NF = uint64_t(FLThumbnailNotFound);

// A grey image of the size in points.
inline Ref<UXImage> image(GFSize size) {
    Ref<GFImage> drawn = GFImage::makeByDrawing(size, 1, true, [&](GFContext& c) {
        c.setFillColorRGBA(0.5, 0.5, 0.5, 1);
        c.fillRect({{0, 0}, size});
    });
    return UXImage::imageWithGFImage(drawn);
}

}  // namespace thumbtest
