#pragma once
// The media timing that animations and layers share: a span of its parent's
// time mapped into its own, by begin time, speed and offset, repeated by count
// or for a duration, optionally there and back, held before and after by the
// fill mode. A plain value; the classes that adopt it keep one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view UXFillModeRemoved = "removed";
inline constexpr std::string_view UXFillModeForwards = "forwards";
inline constexpr std::string_view UXFillModeBackwards = "backwards";
inline constexpr std::string_view UXFillModeBoth = "both";

struct UXMediaTiming {
    double beginTime = 0;
    double duration = 0;
    double speed = 1;
    double timeOffset = 0;
    // HUGE_VALF repeats for ever.
    float repeatCount = 0;
    double repeatDuration = 0;
    bool autoreverses = false;
    std::string fillMode{UXFillModeRemoved};

    // Where a parent time falls: the time within the current pass (0 to the duration,
    // running back in the second half of an autoreversing cycle) and which repeat it is.
    struct Place {
        double time;
        int64_t iteration;
    };

    // From the start to the end in its own time; +infinity when it repeats for ever.
    double activeDuration() const;
    // None before the start or after the end unless the fill mode holds it there, and
    // none for timing that is not a number (a NaN duration shows and fires nothing).
    std::optional<Place> placeAtParentTime(double parentTime) const;
    // The parent time at which it ends; +infinity when never.
    double endParentTime() const;
    // Own time to parent time by begin time, speed and offset alone (the first pass).
    double parentTimeForLocalTime(double localTime) const;
    bool isNumeric() const;
};
