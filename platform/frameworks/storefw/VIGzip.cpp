/*
 * Packs and unpacks gzip data with zlib, wholly in memory. Packing makes a single deflate call
 * into a buffer sized beforehand, while unpacking grows its output chunk by chunk, since the final
 * size is not known. Both answer nullopt on failure.
 */
#include "platform/frameworks/storefw/VIGzip.h"

#include <zlib.h>

#include <climits>

namespace {
constexpr int kGzipWindowBits = 15 + 16;  // zlib's window, with the gzip wrapper
}

std::optional<OBData> VICopyGzippedDataForData(const OBData& data) {
    // zlib counts input in a uInt, so a longer length would be cut by the casts below.
    if (data.length() > UINT_MAX) return std::nullopt;
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
    // deflateBound() gives the worst-case size, which lets one call with Z_FINISH reach the end of
    // the stream.
    std::string buffer(deflateBound(&stream, uLong(data.length())), '\0');
    stream.next_in = const_cast<Bytef*>(data.bytes());
    stream.avail_in = uInt(data.length());
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = uInt(buffer.size());
    int status = deflate(&stream, Z_FINISH);
    size_t written = buffer.size() - stream.avail_out;
    deflateEnd(&stream);
    // Sent only when it saves bytes: the compressed body is never larger than the plain one.
    if (status != Z_STREAM_END || written >= data.length()) return std::nullopt;
    return OBData(buffer.data(), written);
}

std::optional<OBData> VICopyGunzippedDataForData(const OBData& data, size_t maximumLength) {
    if (data.length() > UINT_MAX) return std::nullopt;
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(data.bytes());
    stream.avail_in = uInt(data.length());
    std::string out;
    char chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.append(chunk, sizeof(chunk) - stream.avail_out);
        // Checked after each chunk, so the output overshoots the bound by at most one chunk of
        // 16384 bytes. Input used up with room left in the chunk means the member ended early; a
        // full chunk may still have output pending.
        if (out.size() > maximumLength) status = Z_BUF_ERROR;
        else if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) status = Z_DATA_ERROR;  // cut short
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    return OBData::fromString(out);
}
