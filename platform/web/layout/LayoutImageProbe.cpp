/*
 * Finds an image's size from the start of its data. sizeOfData asks GFImage first, then looks for
 * a GIF signature, then searches for an SVG root tag, and returns the first answer. Each path ends
 * in held, so a size that comes back is positive and bounded on both sides.
 */
#include "platform/web/layout/LayoutImageProbe.h"
#include "platform/core/OBData.h"
#include "platform/draw/GFImage.h"
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

std::optional<GFSize> held(double width, double height) {
    // Written as negations so that NaN is refused along with zero and negative sides.
    if (!(width > 0) || !(height > 0)) return std::nullopt;
    // Each side is capped on its own: 65536 × 100 becomes 32768 × 100.
    return GFSize{std::min(width, LayoutImageProbe::kMaximumSide), std::min(height, LayoutImageProbe::kMaximumSide)};
}

// The logical screen of a GIF: little-endian width and height after the signature.
std::optional<GFSize> gifSize(const OBData& data) {
    const uint8_t* b = data.bytes();
    if (data.size() < 10 || std::string(reinterpret_cast<const char*>(b), 3) != "GIF") return std::nullopt;
    // The low byte comes first: 44, 1 reads as 44 + 256 = 300.
    return held(b[6] | (b[7] << 8), b[8] | (b[9] << 8));
}

std::optional<std::string> attributeIn(const std::string& tag, const std::string& name) {
    for (size_t at = tag.find(name); at != std::string::npos; at = tag.find(name, at + 1)) {
        // Whitespace must precede the name, or "stroke-width" would answer for "width".
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        size_t i = at + name.size();
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        for (++i; i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]));) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const size_t end = tag.find(tag[i], i + 1);
        if (end == std::string::npos) return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

// Lengths in px or without a unit count; percentages and other units leave the side to the viewBox.
double svgLength(const std::optional<std::string>& value) {
    // Zero means "not given", which svgSize then tries to fill from the viewBox: "80px" gives 80,
    // "50%" gives 0.
    if (!value) return 0;
    char* end = nullptr;
    const double n = std::strtod(value->c_str(), &end);
    const std::string unit(end);
    return unit.empty() || unit == "px" ? n : 0;
}

std::optional<GFSize> svgSize(const OBData& data) {
    const std::string head(reinterpret_cast<const char*>(data.bytes()), std::min(data.size(), LayoutImageProbe::kSVGHeaderLimit));
    size_t start = head.find("<svg");
    if (start == std::string::npos) return std::nullopt;
    const size_t end = head.find('>', start);
    if (end == std::string::npos) return std::nullopt;
    const std::string tag = head.substr(start, end - start);
    double width = svgLength(attributeIn(tag, "width")), height = svgLength(attributeIn(tag, "height"));
    if (auto box = attributeIn(tag, "viewBox"); box && (width <= 0 || height <= 0)) {
        std::replace(box->begin(), box->end(), ',', ' ');
        double v[4] = {};
        const char* p = box->c_str();
        // Where strtod finds no number it gives 0 and does not advance, so a viewBox with too few
        // numbers leaves a side at 0 and is ignored below.
        for (double& x : v) {
            char* next = nullptr;
            x = std::strtod(p, &next);
            p = next;
        }
        if (v[2] > 0 && v[3] > 0) {
            // A single given side keeps the viewBox's ratio: width 60 with a 300 × 150 box gives
            // 60 × 150 / 300 = 30.
            if (width > 0) height = width * v[3] / v[2];
            else if (height > 0) width = height * v[2] / v[3];
            else width = v[2], height = v[3];
        }
    }
    // A side that is still unknown is 0 here, which held turns into no size.
    return held(width, height);
}

}  // namespace

std::optional<GFSize> LayoutImageProbe::sizeOfData(const OBData& data) {
    size_t width = 0, height = 0;
    if (GFImage::pixelSizeOfData(data, &width, &height)) return held(double(width), double(height));
    // The signature check goes before SVG, whose search accepts "<svg" anywhere in the head.
    if (auto gif = gifSize(data)) return gif;
    return svgSize(data);
}

