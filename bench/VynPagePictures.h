#pragma once
// Page pictures for the image-cache benchmarks: a tinted background with
// text-like bars, different for each n.

#include "platform/draw/GFImage.h"

#include <cstdint>
#include <vector>

inline Ref<GFImage> vynPagePicture(int n, size_t width, size_t height) {
    std::vector<uint32_t> pixels(width * height);
    for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x) {
            bool ink = (y / 12) % 2 == 0 && (x * 7 + y * 3 + size_t(n) * 13) % 23 < 15;
            uint32_t paper = 0xfff8f0e0u - uint32_t(n) * 0x00040404u;
            pixels[y * width + x] = ink ? 0xff202020u : paper;
        }
    return GFImage::makeWithPixels(width, height, GFBitmapFormat::RGB, reinterpret_cast<const uint8_t*>(pixels.data()),
                                   width * 4);
}
