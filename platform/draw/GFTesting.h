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
