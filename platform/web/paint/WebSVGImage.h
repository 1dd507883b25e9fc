#pragma once
// SVG images and inline SVG roots drawn through librsvg into a bitmap of the
// box's size: from memory only, with no base file, so no external reference
// (file, network) is ever loaded; documents past kMaximumBytes, and bitmaps
// past kMaximumPixels, are refused. A failure answers null with its reason.
#include "platform/core/OBData.h"
#include "platform/draw/GFImage.h"
#include <string>

class WebSVGImage {
public:
    static constexpr size_t kMaximumBytes = size_t(16) << 20;
    static constexpr uint64_t kMaximumPixels = uint64_t(1) << 24;

    // Whether the bytes open as an SVG document (after white space, an XML declaration or comments).
    static bool isSVG(const OBData& bytes);
    // The document fitted to a box of `size` points at `scale` pixels a point.
    static Ref<GFImage> render(const OBData& bytes, GFSize size, double scale, std::string* failure);

private:
    WebSVGImage() = delete;
};
