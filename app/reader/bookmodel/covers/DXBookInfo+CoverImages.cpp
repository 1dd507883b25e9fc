/*
 * Judges a cover by decoding a thumbnail of it and looking for two pixels that differ.
 */
#include "app/reader/bookmodel/covers/DXBookInfo+CoverImages.h"

#include "platform/draw/GFImage.h"

bool isUndesirableImageData(const OBData& data) {
    Ref<GFImage> image = GFImage::makeThumbnail(data, 64);
    if (!image || image->width() == 0 || image->height() == 0) return true;
    // A placeholder of one flat colour is no cover.
    const uint32_t first = image->argbAt(0, 0);
    // The first differing pixel settles it; only a flat image is scanned to the end.
    for (size_t y = 0; y < image->height(); ++y)
        for (size_t x = 0; x < image->width(); ++x)
            if (image->argbAt(x, y) != first) return false;
    return true;
}
