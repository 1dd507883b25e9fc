#pragma once
// A rational media time: value / timescale seconds, with the flags that say
// whether it is a number at all (invalid, indefinite and infinite times are not).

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
};
