/*
 * Reads the first image of a GIF into 32-bit pixels the size of the logical screen. Reader hands
 * out bytes with bounds checks and turns running out into zeros and a flag, so the parsing code
 * tests the flag instead of every read. decode walks the blocks, decompress expands the image's
 * LZW codes to colour indices, and the indices are then looked up and placed on the screen. decode
 * skips the signature without looking at it, so isGIF is the check to make beforehand.
 */
#include "platform/draw/GFGIFDecoder.h"
#include "platform/core/OBError.h"
#include "platform/draw/GFImage.h"
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kMaxSide = 32767;
// At four bytes a pixel this bounds the screen's buffer to 1 GiB.
constexpr uint64_t kMaxPixels = uint64_t(1) << 28;
// Codes grow to 12 bits at most, which gives 4096 table entries.
constexpr size_t kMaxCodes = 4096;

Ref<GFImage> fail(Ref<OBError>* error, int64_t code, const std::string& message) {
    obSetError(error, OBError::make(std::string(GFImageErrorDomain), code, message));
    return nullptr;
}

// Bytes read in order; reading past the end gives zeros and marks the reader short.
struct Reader {
    // Borrowed: the data must outlive the reader.
    const uint8_t* p;
    size_t size, at = 0;
    bool shortRead = false;
    uint8_t byte() {
        if (at >= size) return shortRead = true, 0;
        return p[at++];
    }
    uint16_t word() {
        const uint16_t lo = byte();
        return uint16_t(lo | (byte() << 8));
    }
    void skip(size_t n) {
        // Compares with what is left rather than adding to the position, so a large n cannot wrap;
        // the position never passes size.
        if (size - at < n) shortRead = true, at = size;
        else at += n;
    }
    // Data sub-blocks up to the terminator, appended to out (when given).
    void subBlocks(std::vector<uint8_t>* out) {
        // A length of zero ends the list, and byte() also gives zero at the end of the data, so
        // cut-off input stops the loop. A block that claims more than remains adds just the bytes
        // that exist.
        for (uint8_t n; (n = byte()) != 0 && !shortRead;) {
            if (out) out->insert(out->end(), p + at, p + at + std::min<size_t>(n, size - at));
            skip(n);
        }
    }
};

// The LZW codes of one image as colour indices, at most `count` of them.
std::vector<uint8_t> decompress(const std::vector<uint8_t>& data, int minimumCodeSize, size_t count) {
    std::vector<uint8_t> out;
    out.reserve(count);
    // With a minimum size of 2, colours are codes 0 to 3, clear is 4, end is 5, the first free
    // entry is 6 and codes start 3 bits wide.
    const size_t clear = size_t(1) << minimumCodeSize, end = clear + 1;
    std::vector<uint16_t> prefix(kMaxCodes);
    std::vector<uint8_t> suffix(kMaxCodes), stack;
    for (size_t i = 0; i < clear; ++i) suffix[i] = uint8_t(i);
    size_t codeSize = size_t(minimumCodeSize) + 1, next = clear + 2;
    int64_t previous = -1;
    uint8_t first = 0;
    // Holds fewer than 12 bits before each refill byte, so 32 bits are ample.
    uint32_t bits = 0;
    size_t bitCount = 0;
    for (size_t i = 0; out.size() < count;) {
        while (bitCount < codeSize && i < data.size()) bits |= uint32_t(data[i++]) << bitCount, bitCount += 8;
        if (bitCount < codeSize) break;
        const size_t code = bits & ((1u << codeSize) - 1);
        bits >>= codeSize, bitCount -= codeSize;
        if (code == clear) {
            codeSize = size_t(minimumCodeSize) + 1, next = clear + 2, previous = -1;
            continue;
        }
        if (code == end) break;
        if (previous < 0) {
            if (code >= clear) break;  // the first code after a clear must be a colour
            out.push_back(first = uint8_t(code));
            previous = int64_t(code);
            continue;
        }
        size_t walk = code;
        if (code > next || (code == next && next >= kMaxCodes)) break;  // corrupt
        // The code may name the entry about to be made: the previous string plus its own first
        // colour. After code 1, code 6 with next at 6 stacks colour 1, then walks code 1, and so
        // puts out 1, 1. The walk ends because a prefix is always a smaller code than its entry.
        if (code == next) stack.push_back(first), walk = size_t(previous);
        while (walk >= clear) stack.push_back(suffix[walk]), walk = prefix[walk];
        stack.push_back(first = suffix[walk]);
        while (!stack.empty() && out.size() < count) out.push_back(stack.back()), stack.pop_back();
        stack.clear();
        // A full table takes no more entries, and codes stay 12 bits wide until a clear.
        if (next < kMaxCodes) {
            prefix[next] = uint16_t(previous), suffix[next] = first, ++next;
            // Starting from 3 bits, adding entries 6 and 7 brings next to 8, and the following
            // code is read with 4 bits.
            if (next == (size_t(1) << codeSize) && codeSize < 12) ++codeSize;
        }
        previous = int64_t(code);
    }
    return out;
}

// Alpha is full, so the colours need no scaling; pure red becomes 0xFFFF0000.
uint32_t premultiplied(const uint8_t* rgb) { return 0xFF000000u | (uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2]; }

}  // namespace

bool GFGIFDecoder::isGIF(const OBData& data) {
    return data.size() >= 6 && (std::memcmp(data.bytes(), "GIF87a", 6) == 0 || std::memcmp(data.bytes(), "GIF89a", 6) == 0);
}

bool GFGIFDecoder::screenSize(const OBData& data, size_t* width, size_t* height) {
    // The outputs are left untouched on failure.
    if (!isGIF(data) || data.size() < 10) return false;
    *width = size_t(data.bytes()[6] | (data.bytes()[7] << 8));
    *height = size_t(data.bytes()[8] | (data.bytes()[9] << 8));
    return true;
}

Ref<GFImage> GFGIFDecoder::decode(const OBData& data, Ref<OBError>* error) {
    Reader r{data.bytes(), data.size()};
    r.skip(6);
    const size_t width = r.word(), height = r.word();
    const uint8_t flags = r.byte();
    r.skip(2);  // background colour and aspect
    if (r.shortRead) return fail(error, GFImageErrorCorruptData, "The GIF header is short.");
    // The side limit alone is not enough: 20000 by 20000 passes it but is 400 million pixels, over
    // the pixel limit.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || uint64_t(width) * height > kMaxPixels)
        return fail(error, GFImageErrorTooLarge, "The GIF image is too large.");
    std::vector<uint8_t> globalColors;
    if (flags & 0x80) {
        // The low three bits give the table's length: 0 means 2 colours in 6 bytes, 7 means 256
        // colours in 768.
        const size_t n = size_t(3) << ((flags & 7) + 1);
        if (r.size - r.at < n) return fail(error, GFImageErrorCorruptData, "The GIF colour table is short.");
        globalColors.assign(r.p + r.at, r.p + r.at + n);
        r.skip(n);
    }
    int transparent = -1;
    std::vector<uint32_t> pixels(width * height, 0);
    while (!r.shortRead) {
        const uint8_t kind = r.byte();
        if (kind == 0x3B) break;  // trailer: no image
        if (kind == 0x21) {
            const uint8_t label = r.byte();
            if (label == 0xF9) {
                std::vector<uint8_t> control;
                r.subBlocks(&control);
                // Bit 0 of the first byte says whether the index in the fourth byte counts.
                if (control.size() >= 4 && (control[0] & 1)) transparent = control[3];
            } else {
                r.subBlocks(nullptr);
            }
            continue;
        }
        if (kind != 0x2C) return fail(error, GFImageErrorCorruptData, "The GIF data holds an unknown block.");
        const size_t left = r.word(), top = r.word(), w = r.word(), h = r.word();
        const uint8_t imageFlags = r.byte();
        std::vector<uint8_t> colors = globalColors;
        if (imageFlags & 0x80) {
            const size_t n = size_t(3) << ((imageFlags & 7) + 1);
            if (r.size - r.at < n) return fail(error, GFImageErrorCorruptData, "The GIF colour table is short.");
            colors.assign(r.p + r.at, r.p + r.at + n);
            r.skip(n);
        }
        const int minimumCodeSize = r.byte();
        // Within this range the clear code is at most 256, so every colour index fits a byte.
        if (minimumCodeSize < 2 || minimumCodeSize > 8 || colors.empty())
            return fail(error, GFImageErrorCorruptData, "The GIF image data is not valid.");
        std::vector<uint8_t> compressed;
        r.subBlocks(&compressed);
        const std::vector<uint8_t> indices = decompress(compressed, minimumCodeSize, w * h);
        // Interlaced rows come in four passes.
        std::vector<size_t> rows;
        if (imageFlags & 0x40) {
            // For eight rows the order is 0, 4, 2, 6, 1, 3, 5, 7.
            for (const auto& [start, step] : std::array<std::pair<size_t, size_t>, 4>{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}})
                for (size_t y = start; y < h; y += step) rows.push_back(y);
        } else {
            for (size_t y = 0; y < h; ++y) rows.push_back(y);
        }
        // An image with a zero side gives no indices, so the division by w is never reached;
        // otherwise i / w stays below h.
        for (size_t i = 0; i < indices.size(); ++i) {
            const size_t x = left + i % w, y = top + rows[i / w];
            const size_t index = indices[i];
            // Skipped pixels stay clear: those off the screen, those of the transparent index and
            // those past the end of the colour table.
            if (x >= width || y >= height || int(index) == transparent || 3 * index + 2 >= colors.size()) continue;
            pixels[y * width + x] = premultiplied(&colors[3 * index]);
        }
        break;  // the first image only
    }
    return GFImage::makeWithPixels(width, height, GFBitmapFormat::RGBA, reinterpret_cast<const uint8_t*>(pixels.data()), width * 4);
}
