#pragma once
// How animations move between values: numbers, the geometry structures,
// transforms (taken apart, so a rotation turns rather than shrinks) and
// colours interpolate; anything else switches at the half-way point.

#include "platform/core/OBValue.h"

// The value a fraction f of the way from a to b (f may overshoot 0…1).
OBValue UXInterpolateValues(const OBValue& a, const OBValue& b, double f);
// a + b and a − b for the kinds that add (numbers, points, sizes, rectangles,
// translations of transforms); otherwise b, and a, respectively.
OBValue UXAddValues(const OBValue& a, const OBValue& b);
OBValue UXSubtractValues(const OBValue& a, const OBValue& b);
