#pragma once
// A rational media time: value / timescale seconds, with the flags that say
// whether it is a number at all (invalid, indefinite and infinite times are not).

#include "platform/core/OBTypeEncoding.h"

#include <cmath>
#include <cstdint>
#include <limits>

enum OBMediaTimeFlags : uint32_t {
    OBMediaTimeFlagsValid = 1,
    OBMediaTimeFlagsHasBeenRounded = 2,
    OBMediaTimeFlagsPositiveInfinity = 4,
    OBMediaTimeFlagsNegativeInfinity = 8,
    OBMediaTimeFlagsIndefinite = 16,
};

struct OBMediaTime {
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;  // zero: the invalid time
    int64_t epoch = 0;

    static constexpr OBMediaTime make(int64_t value, int32_t timescale) {
        return timescale > 0 ? OBMediaTime{value, timescale, OBMediaTimeFlagsValid, 0} : OBMediaTime{};
    }

    // Seconds at a time scale (10^9 unless given), rounded to the nearest unit.
    static OBMediaTime makeWithSeconds(double seconds, int32_t timescale = 1000000000) {
        if (std::isnan(seconds) || timescale <= 0) return OBMediaTime{};
        if (std::isinf(seconds)) return seconds > 0 ? positiveInfinity() : negativeInfinity();
        return make(int64_t(std::llround(seconds * double(timescale))), timescale);
    }
    static constexpr OBMediaTime zero() { return make(0, 1); }
    static constexpr OBMediaTime positiveInfinity() {
        return OBMediaTime{0, 0, OBMediaTimeFlagsValid | OBMediaTimeFlagsPositiveInfinity, 0};
    }
    static constexpr OBMediaTime negativeInfinity() {
        return OBMediaTime{0, 0, OBMediaTimeFlagsValid | OBMediaTimeFlagsNegativeInfinity, 0};
    }
    static constexpr OBMediaTime indefinite() { return OBMediaTime{0, 0, OBMediaTimeFlagsValid | OBMediaTimeFlagsIndefinite, 0}; }

    bool isValid() const noexcept { return flags & OBMediaTimeFlagsValid; }
    bool isNumeric() const noexcept {
        constexpr uint32_t notANumber = OBMediaTimeFlagsPositiveInfinity | OBMediaTimeFlagsNegativeInfinity | OBMediaTimeFlagsIndefinite;
        return isValid() && !(flags & notANumber) && timescale > 0;
    }
    // Seconds; infinities as infinities, anything else that is no number as NaN.
    double seconds() const noexcept {
        if (isValid() && (flags & OBMediaTimeFlagsPositiveInfinity)) return std::numeric_limits<double>::infinity();
        if (isValid() && (flags & OBMediaTimeFlagsNegativeInfinity)) return -std::numeric_limits<double>::infinity();
        if (!isNumeric()) return std::numeric_limits<double>::quiet_NaN();
        return double(value) / double(timescale);
    }
    bool isPositiveInfinity() const noexcept { return isValid() && (flags & OBMediaTimeFlagsPositiveInfinity); }
    // Times compare by the moment they stand for, whatever their scales.
    bool operator==(const OBMediaTime& o) const noexcept {
        if (isNumeric() && o.isNumeric()) return __int128(value) * o.timescale == __int128(o.value) * timescale;
        return flags == o.flags && !isNumeric() && !o.isNumeric();
    }
};

// A span of media time.
struct OBMediaTimeRange {
    OBMediaTime start;
    OBMediaTime duration;
    double endSeconds() const noexcept { return start.seconds() + duration.seconds(); }
    bool operator==(const OBMediaTimeRange&) const = default;
};

OB_STRUCT_ENCODING(OBMediaTime, "{OBMediaTime=qiIq}");
OB_STRUCT_ENCODING(OBMediaTimeRange, "{OBMediaTimeRange={OBMediaTime=qiIq}{OBMediaTime=qiIq}}");
