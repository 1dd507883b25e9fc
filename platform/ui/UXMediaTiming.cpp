#include "platform/ui/UXMediaTiming.h"

#include <cmath>
#include <limits>

namespace {
constexpr double infinity = std::numeric_limits<double>::infinity();
bool fillsForwards(std::string_view mode) { return mode == UXFillModeForwards || mode == UXFillModeBoth; }
bool fillsBackwards(std::string_view mode) { return mode == UXFillModeBackwards || mode == UXFillModeBoth; }
}  // namespace

bool UXMediaTiming::isNumeric() const {
    return !std::isnan(beginTime) && !std::isnan(duration) && !std::isnan(speed) && !std::isnan(timeOffset) &&
           !std::isnan(repeatCount) && !std::isnan(repeatDuration);
}

double UXMediaTiming::activeDuration() const {
    double cycle = duration * (autoreverses ? 2 : 1);
    if (repeatDuration > 0) return repeatDuration;
    if (std::isinf(repeatCount)) return infinity;
    return cycle * (repeatCount > 0 ? repeatCount : 1);
}

double UXMediaTiming::endParentTime() const {
    double active = activeDuration();
    if (!isNumeric() || std::isinf(active) || speed == 0) return infinity;
    return beginTime + active / speed;
}

double UXMediaTiming::parentTimeForLocalTime(double localTime) const {
    if (speed == 0) return infinity;
    return (localTime - timeOffset) / speed + beginTime;
}

std::optional<UXMediaTiming::Place> UXMediaTiming::placeAtParentTime(double parentTime) const {
    if (!isNumeric() || std::isnan(parentTime)) return std::nullopt;
    // The span it is active in does not move with the offset: the offset moves where within its cycles it is
    // (an offset of one duration into a half repeat that reverses plays only the way back).
    double elapsed = (parentTime - beginTime) * speed;
    double active = activeDuration();
    if (elapsed < 0) {
        if (!fillsBackwards(fillMode)) return std::nullopt;
        elapsed = 0;
    }
    bool ended = elapsed >= active;
    if (ended) {
        if (!fillsForwards(fillMode)) return std::nullopt;
        elapsed = active;
    }
    double t = elapsed + timeOffset;
    if (duration <= 0 || std::isinf(duration)) return Place{t, 0};
    double cycle = duration * (autoreverses ? 2 : 1);
    double whole = std::floor(t / cycle);
    double within = t - whole * cycle;
    // The last moment of a whole number of cycles shows the cycle's end, not its start.
    if (within == 0 && t > 0 && ended) within = cycle, whole -= 1;
    double time = within <= duration ? within : cycle - within;
    return Place{time, int64_t(whole)};
}
