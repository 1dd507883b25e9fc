#pragma once
// PNG files for tests, written row by row without ever holding the image, so a
// test can make one far larger than it could decode whole: an RGB image whose
// left half is one colour and right half another, every row alike (a huge one
// compresses to little, as a hostile file would).

#include "platform/core/OBData.h"

#include <cstddef>
#include <cstdint>

class OBTestPNG {
public:
    // Colours as 0xRRGGBB.
    static OBData twoHalves(size_t width, size_t height, uint32_t left, uint32_t right);
};
