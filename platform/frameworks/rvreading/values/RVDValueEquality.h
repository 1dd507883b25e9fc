#pragma once
// Equality of the values' parts: both absent, or equal by the part's own test.

#include "platform/core/OBObject.h"

#include <cmath>

inline bool rvdEqualParts(const OBObject* a, const OBObject* b) { return a == b || (a && b && a->isEqual(b)); }

// A figure from a book: not a number becomes the fallback, anything else is held inside [low, high].
inline double rvdClampedFigure(double value, double low, double high, double fallback = 0) {
    return std::isnan(value) ? fallback : std::fmin(std::fmax(value, low), high);
}
