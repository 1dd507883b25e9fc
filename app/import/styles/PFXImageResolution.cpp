/*
 * Reads an image's pixel size and resolution from its header bytes. The pixel size comes first,
 * and data it can't be found for gives no result at all. The resolution is looked for afterwards,
 * by the PNG or the JPEG route, and failing to find one leaves the default in place.
 */
#include "app/import/styles/PFXImageResolution.h"

#include "platform/draw/GFImage.h"

#include <cstring>

namespace {

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t bigEndian16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

// A PNG's pHYs, looked for among the chunks before the image data.
std::optional<double> pngDpi(const uint8_t* bytes, size_t length) {
    // Skips the eight-byte PNG signature. Each chunk then takes 12 bytes besides its data: length,
    // type and checksum.
    size_t at = 8;
    while (at + 12 <= length) {
        const uint32_t size = bigEndian32(bytes + at);
        const uint8_t* type = bytes + at + 4;
        // The loop condition keeps length - at - 12 from wrapping below zero, so an oversized
        // chunk length is caught before it moves `at`.
        if (std::memcmp(type, "IDAT", 4) == 0 || size > length - at - 12) return std::nullopt;
        // Unit 1 means pixels a metre: 2835 * 0.0254 gives about 72 dpi.
        if (std::memcmp(type, "pHYs", 4) == 0 && size == 9 && bytes[at + 16] == 1)
            return bigEndian32(bytes + at + 8) * 0.0254;
        at += 12 + size_t(size);
    }
    return std::nullopt;
}

// A JPEG's JFIF segment, which comes first after the start marker.
std::optional<double> jpegDpi(const uint8_t* bytes, size_t length) {
    if (length < 18 || bytes[2] != 0xFF || bytes[3] != 0xE0 || std::memcmp(bytes + 6, "JFIF\0", 5) != 0) return std::nullopt;
    const double density = bigEndian16(bytes + 14);
    if (bytes[13] == 1) return density;
    if (bytes[13] == 2) return density * 2.54;
    return std::nullopt;
}

}  // namespace

std::optional<PFXImageResolution> PFXImageResolution::ofData(const OBData& data) {
    PFXImageResolution image;
    if (!GFImage::pixelSizeOfData(data, &image.width, &image.height)) return std::nullopt;
    const uint8_t* bytes = data.bytes();
    const size_t length = data.length();
    const bool png = length >= 8 && std::memcmp(bytes, "\x89PNG", 4) == 0;
    const std::optional<double> dpi = png ? pngDpi(bytes, length) : jpegDpi(bytes, length);
    // A recorded density of zero keeps the 72.
    if (dpi && *dpi > 0) image.dpi = *dpi;
    return image;
}
