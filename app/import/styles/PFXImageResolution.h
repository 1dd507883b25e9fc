#pragma once
// An image file's pixel size and the resolution it records (a PNG's pHYs chunk
// in pixels a metre, a JPEG's JFIF density in dots an inch or a centimetre),
// read from its header without decoding it. Plain C++.

#include "platform/core/OBData.h"

#include <cstddef>
#include <optional>

struct PFXImageResolution {
    size_t width = 0, height = 0;
    double dpi = 72;  // the horizontal resolution; 72 when the file records none

    // None for data that is neither a PNG nor a JPEG.
    static std::optional<PFXImageResolution> ofData(const OBData& data);
};
