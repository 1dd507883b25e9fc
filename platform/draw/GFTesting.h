#pragma once
// Test support: a pixel of a context or an image checked against the one
// expected, with both shown when they differ.

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

template <class Bitmap>
::testing::AssertionResult gfPixelNear(const Bitmap& bitmap, size_t x, size_t y, GFPixel expected, int tolerance = 2) {
    GFPixel p = bitmap.pixelAt(x, y);
    if (p.isNear(expected, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p.red) << " " << int(p.green)
                                         << " " << int(p.blue) << " " << int(p.alpha) << ", expected "
                                         << int(expected.red) << " " << int(expected.green) << " "
                                         << int(expected.blue) << " " << int(expected.alpha);
}

// Our own JPEG with an Exif block recording the orientation, as cameras write it.
inline OBData gfJPEGWithExifOrientation(const OBData& jpeg, uint16_t orientation) {
    const uint8_t exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E',  'x',  'i',  'f',  0,    0,    'M',  'M',
                            0x00, 0x2A, 0x00, 0x00, 0x00, 0x08, 0x00, 0x01, 0x01, 0x12, 0x00, 0x03,
                            0x00, 0x00, 0x00, 0x01, 0x00, uint8_t(orientation), 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    OBData out(jpeg.bytes(), 2);
    out.append(exif, sizeof exif);
    out.append(jpeg.bytes() + 2, jpeg.size() - 2);
    return out;
}

// A GIF of one image: colours red, blue, green, white; each index written after a clear code, so
// codes stay three bits and the table never grows.
inline OBData gfTestGIF(size_t screenW, size_t screenH, size_t left, size_t top, size_t w, size_t h, const std::vector<uint8_t>& indices,
               int transparent = -1) {
    std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a', uint8_t(screenW), uint8_t(screenW >> 8), uint8_t(screenH), uint8_t(screenH >> 8),
                              0x81, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255};
    if (transparent >= 0) b.insert(b.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(transparent), 0});
    b.insert(b.end(), {0x2C, uint8_t(left), 0, uint8_t(top), 0, uint8_t(w), 0, uint8_t(h), 0, 0, 2});
    std::vector<uint8_t> data;
    uint32_t bits = 0;
    size_t count = 0;
    auto put = [&](uint32_t code) {
        bits |= code << count, count += 3;
        while (count >= 8) data.push_back(uint8_t(bits)), bits >>= 8, count -= 8;
    };
    for (uint8_t index : indices) put(4), put(index);
    put(5);
    if (count) data.push_back(uint8_t(bits));
    for (size_t i = 0; i < data.size(); i += 255) {
        const size_t n = std::min<size_t>(255, data.size() - i);
        b.push_back(uint8_t(n));
        b.insert(b.end(), data.begin() + ptrdiff_t(i), data.begin() + ptrdiff_t(i + n));
    }
    b.insert(b.end(), {0, 0x3B});
    return OBData(b.data(), b.size());
}
