#pragma once
// A range of positions (characters in UTF-16 code units, indexes, bytes):
// a location and a length. OBNotFound, the largest signed 64-bit value, means
// "none"; OBInvalidRange has it as its location.

#include "platform/core/OBTypeEncoding.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

inline constexpr uint64_t OBNotFound = uint64_t(std::numeric_limits<int64_t>::max());

struct OBRange {
    uint64_t location = 0;
    uint64_t length = 0;

    constexpr uint64_t end() const noexcept { return location + length; }  // the platform's "max"
    constexpr bool isNotFound() const noexcept { return location == OBNotFound; }
    constexpr bool contains(uint64_t position) const noexcept { return position >= location && position - location < length; }
    constexpr bool operator==(const OBRange&) const = default;
};
OB_STRUCT_ENCODING(OBRange, "{_OBRange=QQ}");

inline constexpr OBRange OBInvalidRange{OBNotFound, 0};

constexpr OBRange OBMakeRange(uint64_t location, uint64_t length) noexcept { return {location, length}; }
constexpr uint64_t OBMaxRange(OBRange r) noexcept { return r.end(); }
constexpr bool OBLocationInRange(uint64_t position, OBRange r) noexcept { return r.contains(position); }
constexpr bool OBEqualRanges(OBRange a, OBRange b) noexcept { return a == b; }

// The overlap of two ranges; {0, 0} when they do not overlap.
constexpr OBRange OBIntersectionRange(OBRange a, OBRange b) noexcept {
    uint64_t start = a.location > b.location ? a.location : b.location;
    uint64_t end = a.end() < b.end() ? a.end() : b.end();
    return end > start ? OBRange{start, end - start} : OBRange{0, 0};
}
// The smallest range holding both.
constexpr OBRange OBUnionRange(OBRange a, OBRange b) noexcept {
    uint64_t start = a.location < b.location ? a.location : b.location;
    uint64_t end = a.end() > b.end() ? a.end() : b.end();
    return {start, end - start};
}

// "{location, length}", and back; a text without two numbers reads as {0, 0}.
std::string OBStringFromRange(OBRange range);
OBRange OBRangeFromString(std::string_view text);
