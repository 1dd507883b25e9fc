#pragma once
// Test support: a pixel of a context or an image checked against the one
// expected, with both shown when they differ.

#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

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
