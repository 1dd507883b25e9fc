#pragma once
// The duration a build's counts and timings are worked out from: a show file's duration that is not a
// number above the build's shortest counts as that shortest, so no count, speed or edge divides by nothing.

#include <cmath>

inline double SWBuildDurationAtLeast(double duration, double shortest) {
    return std::isfinite(duration) && duration > shortest ? duration : shortest;
}
