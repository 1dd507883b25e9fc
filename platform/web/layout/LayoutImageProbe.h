#pragma once
// An image's size from its header alone (PNG, JPEG, GIF, SVG), for layout to
// size replaced content before, or without, any decoding. Sizes are held to
// kMaximumSide on each side.
#include <cstdint>
#include "platform/draw/GFGeometry.h"
#include <optional>

class OBData;

class LayoutImageProbe {
public:
    static constexpr double kMaximumSide = 32768;
    // An SVG's size is read from its root element's start, within this many bytes.
    static constexpr size_t kSVGHeaderLimit = 64 * 1024;

    static std::optional<GFSize> sizeOfData(const OBData& data);


private:
    LayoutImageProbe() = delete;
};
