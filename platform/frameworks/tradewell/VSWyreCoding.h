#pragma once
// The wire form of the inter-process messages: length-prefixed frames, each
// holding one dictionary of typed values (64-bit integer, boolean, double,
// string, data, array, dictionary, endpoint) and the serial numbers that match
// a reply to its request. Endpoints travel as descriptors beside the bytes.
//
//   u32 length of the rest (little-endian, at most VSWyreMaximumFrameLength)
//   u64 serial · u64 serial of the request this replies to (0: none) · u8 flags (1: wants a reply)
//   u16 descriptors that came with the frame · the value
// A value is a tag byte: 0 null, 1 false, 2 true, 3 int64, 4 double, 5 string,
// 6 data (u32 length and bytes), 7 array (u32 count, values), 8 dictionary
// (u32 count, then u32 key length, key, value), 9 endpoint (u32 index).
// VSWyreValueWriter writes values; a VSWyreEncodedValue in a frame is copied in as it is.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint32_t VSWyreMaximumFrameLength = 16u << 20;
inline constexpr int VSWyreMaximumDepth = 64;
// The descriptors (endpoints) one frame may carry.
inline constexpr size_t VSWyreMaximumFrameDescriptors = 16;

struct VSWyreFrame {
    uint64_t serial = 0;
    uint64_t replyTo = 0;
    bool wantsReply = false;
    OBValue dictionary;
};

class VSWyreCoding {
public:
    // The whole frame with its length prefix, and the descriptors of its endpoints in order;
    // nothing when a value cannot travel (a date, an object that is no endpoint, a
    // structure, nesting too deep, or a frame too long).
    static std::optional<std::string> encode(const VSWyreFrame& frame, std::vector<int>& descriptors);

    enum class Result { Complete, NeedMore, Malformed };
    // Reads one frame from the front of `bytes` (consumed bytes go to *used); it takes its
    // descriptors from the front of `descriptors`. Malformed: an oversized length, a value
    // that does not decode, a top level that is no dictionary, or descriptors that are missing.
    static Result decode(std::string_view bytes, size_t* used, std::deque<int>& descriptors, VSWyreFrame& frame);

    // One value alone (no frame around it, no endpoints in it), as a VSWyreValueWriter wrote it;
    // nothing when the bytes are not exactly one whole value.
    static std::optional<OBValue> decodeValue(std::string_view bytes);

    // The length prefix and header that begin a frame (`length` counts what follows the prefix).
    static std::string header(uint32_t length, uint64_t serial, uint64_t replyTo, bool wantsReply, uint16_t descriptors);

    // What the front of `bytes` announces of the frame it begins, before the frame is all there:
    // its length after the prefix (0 until the prefix is in), and the descriptors it carries
    // (nothing until its header is in).
    static uint32_t announcedLength(std::string_view bytes);
    static std::optional<uint16_t> announcedDescriptors(std::string_view bytes);
};
