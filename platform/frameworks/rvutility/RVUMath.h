#pragma once
// The engine's small numeric helpers, used by animations and layout.

#include <algorithm>
#include <cmath>
#include <numbers>

// The value held within [minimum, maximum].
inline double RVUClamp(double value, double minimum, double maximum) {
    return std::min(std::max(value, minimum), maximum);
}
// The nearest whole number, halves away from zero.
inline double RVURound(double value) { return std::round(value); }
// a + (b − a) × t.
inline double RVUMix(double a, double b, double t) { return a + (b - a) * t; }
// A sine-shaped easing of x in 0…1: slow at both ends.
inline double RVUSineMap(double x) { return (1 - std::cos(std::numbers::pi * x)) / 2; }
// An easing of x in 0…1 that starts fast: 1 − (1 − x)².
inline double RVUReverseSquare(double x) { return 1 - (1 - x) * (1 - x); }
