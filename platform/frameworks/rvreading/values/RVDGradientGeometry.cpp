/*
 * Bounds the figures of a gradient's geometry one by one, each falling back to the default
 * geometry's figure in the same place.
 */
#include "platform/frameworks/rvreading/values/RVDGradientGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr GFFloat kLimit = 1000;

GFFloat held(GFFloat value, GFFloat fallback, GFFloat lowest = -kLimit) {
    // The finite test comes first because std::clamp lets NaN through: NaN and infinity take the
    // fallback, 1e9 becomes 1000.
    return std::isfinite(value) ? std::clamp(value, lowest, kLimit) : fallback;
}

GFPoint held(GFPoint point, GFPoint fallback) { return {held(point.x, fallback.x), held(point.y, fallback.y)}; }

}  // namespace

RVDGradientGeometry RVDGradientGeometry::heldInRange(RVDGradientGeometry geometry) {
    const RVDGradientGeometry plain;
    geometry.start = held(geometry.start, plain.start);
    geometry.end = held(geometry.end, plain.end);
    geometry.center = held(geometry.center, plain.center);
    // A radius of -2 becomes 0, not the default 0.5.
    geometry.radius = held(geometry.radius, plain.radius, 0);
    geometry.focus = held(geometry.focus, plain.focus);
    return geometry;
}
