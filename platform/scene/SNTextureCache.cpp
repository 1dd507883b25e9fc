/*
 * Keeps the scene's encoded images and turns one into pixels the first time it is asked for,
 * taking its size from what is left of a shared pixel budget. Indices come from the order of
 * adding and stay valid, since no entry is removed. The order of first asks matters: earlier
 * images use up the budget that later ones find.
 */
#include "platform/scene/SNTextureCache.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageSource.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(SNTextureCache);

Ref<SNTextureCache> SNTextureCache::make() { return adopt(new SNTextureCache()); }

size_t SNTextureCache::addEncodedImage(OBData data) {
    _entries.push_back({std::move(data), false, nullptr});
    return _entries.size() - 1;
}

Ref<GFImage> SNTextureCache::imageAtIndex(size_t index) {
    if (index >= _entries.size()) return nullptr;
    Entry& e = _entries[index];
    if (!e.tried) {
        // Set before decoding, so a failed decode is remembered too and later asks return null
        // without another try.
        e.tried = true;
        e.image = decode(e.encoded);
        e.encoded = OBData();  // decoded once: the bytes are not needed again
    }
    return e.image;
}

Ref<GFImage> SNTextureCache::decode(const OBData& data) {
    size_t width = 0, height = 0;
    // Cannot wrap below zero, because _decoded is clamped to maximumPixels after each decode.
    uint64_t left = maximumPixels - _decoded;
    if (left == 0 || !GFImage::pixelSizeOfData(data, &width, &height) || width == 0 || height == 0) return nullptr;
    Ref<GFImageSource> source = GFImageSource::makeWithData(data);
    if (!source) return nullptr;
    Ref<GFImage> image;
    uint64_t pixels = uint64_t(width) * height;
    if (pixels <= left) {
        image = source->createImageAtIndex(0);
    } else {
        // Both sides shrink by the square root of what is left over what the image holds.
        double factor = std::sqrt(double(left) / double(pixels));
        // For 12,000 by 12,000 with the whole budget left, the factor is about 0.683 and the
        // longer side about 8,192.
        auto side = int64_t(std::floor(double(std::max(width, height)) * factor));
        if (side < 1) return nullptr;
        OBDictionary options;
        options.set(std::string(GFImageSourceThumbnailMaxPixelSize), OBValue(side));
        image = source->createThumbnailAtIndex(0, options);
    }
    if (!image) return nullptr;
    _decoded = std::min(maximumPixels, _decoded + uint64_t(image->width()) * image->height());
    return image;
}

void SNTextureCache::obRegister(OBRegistry& r) { r.def<SNTextureCache, OBObject>("SNTextureCache"); }
