#pragma once
// Transforms that map one rectangle onto another, for placing drawables and
// shapes. A zero-length source onto a nonzero length is reported and maps with
// the factor 1, so no infinite or NaN transform reaches a drawable.

#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <utility>

float getScaleFactorBetweenLengths(float from, float to);
// The horizontal and vertical factors (widths, heights).
std::pair<double, double> getScaleFactorsBetweenRects(const GFRect& from, const GFRect& to);
// p goes to centre(to) + factors × (p − centre(from)).
GFAffineTransform getAffineTransformMappingRectToRect(const GFRect& from, const GFRect& to);
