/*
 * Builds a PNG in memory by deflating its pixels one row at a time into a single IDAT chunk. Only
 * two row buffers exist, the first row and the one that repeats it, so memory grows with the width
 * and the compressed size, not with width times height.
 */
#include "OBTestPNG.h"

#include <zlib.h>

#include <string>
#include <vector>

namespace {

void putU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The length counts the body alone, while the CRC covers the type and the body, so `start` is
// taken after the length is written.
void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
    putU32(out, uint32_t(body.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putU32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

OBData OBTestPNG::twoHalves(size_t width, size_t height, uint32_t left, uint32_t right) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putU32(header, uint32_t(width));
    putU32(header, uint32_t(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    putChunk(out, "IHDR", header);
    // The first row as it is; every later row filtered "up": all zeros.
    std::vector<uint8_t> first(1 + width * 3), later(1 + width * 3, 0);
    // With an odd width the right half gets the extra pixel: width 5 gives x 0 and 1 to the left,
    // 2 to 4 to the right.
    for (size_t x = 0; x < width; ++x) {
        uint32_t c = x < width / 2 ? left : right;
        first[1 + 3 * x] = uint8_t(c >> 16), first[2 + 3 * x] = uint8_t(c >> 8), first[3 + 3 * x] = uint8_t(c);
    }
    // Filter type 2 adds the byte above, so zeros repeat the previous row.
    later[0] = 2;
    z_stream z{};
    deflateInit(&z, 6);
    std::vector<uint8_t> idat, buffer(1 << 16);
    auto feed = [&](std::vector<uint8_t>& row, int flush) {
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        // A full output buffer means deflate may have more to give, so it is called again until it
        // leaves room.
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            idat.insert(idat.end(), buffer.data(), buffer.data() + (buffer.size() - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    };
    for (size_t y = 0; y < height; ++y) feed(y == 0 ? first : later, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
    deflateEnd(&z);
    putChunk(out, "IDAT", idat);
    putChunk(out, "IEND", {});
    return OBData(std::move(out));
}
