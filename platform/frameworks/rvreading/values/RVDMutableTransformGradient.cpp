/*
 * Turns a start point, an end point and a natural size, all in points, into the fractional
 * geometry of a radial gradient. Each setter bounds its figures, stores them and recomputes the
 * geometry from all three, so they may be called in any order.
 */
#include "RVDMutableTransformGradient.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDMutableTransformGradient);

namespace {
// Infinity and not-a-number become 0, and the limit of 1e6 either way keeps the later subtractions
// and the distance finite.
double heldFigure(double value) { return std::isfinite(value) ? std::clamp(value, -1e6, 1e6) : 0; }
}  // namespace

Ref<RVDMutableTransformGradient> RVDMutableTransformGradient::radialGradientWithGradientStops(
    std::vector<Ref<RVDGradientStop>> stops) {
    std::vector<Ref<RVDGradientStop>> ordered = orderedStops(std::move(stops), RVDGradientTypeRadial);
    // An empty list from orderedStops means the stops make no gradient, so no object is made.
    return ordered.empty() ? nullptr : adopt(new RVDMutableTransformGradient(std::move(ordered), RVDGradientTypeRadial));
}

void RVDMutableTransformGradient::setBaseNaturalSize(GFSize size) {
    // heldFigure must come first: rvdClampedFigure alone takes infinity to its upper bound, but
    // here it has to be 0. A side of 1e300 becomes 1e6, then 100000.
    _size = {rvdClampedFigure(heldFigure(size.width), 0, kMaxSide), rvdClampedFigure(heldFigure(size.height), 0, kMaxSide)};
    updateGeometry();
}

void RVDMutableTransformGradient::setStartPoint(GFPoint point) {
    _start = {heldFigure(point.x), heldFigure(point.y)};
    updateGeometry();
}

void RVDMutableTransformGradient::setEndPoint(GFPoint point) {
    _end = {heldFigure(point.x), heldFigure(point.y)};
    updateGeometry();
}

void RVDMutableTransformGradient::updateGeometry() {
    // With either side at 0 the geometry goes back to the default, which also keeps the divisions
    // below from dividing by zero.
    if (!(_size.width > 0 && _size.height > 0)) return setGeometry({});
    RVDGradientGeometry g;
    g.center = g.focus = {_start.x / _size.width, _start.y / _size.height};
    // From {50, 25} to {80, 65} in a size of 200 by 100 the distance is 50, so the radius is 50 /
    // 200 = 0.25 and the centre is {0.25, 0.25}.
    g.radius = std::hypot(_end.x - _start.x, _end.y - _start.y) / std::max(_size.width, _size.height);
    setGeometry(g);
}

bool RVDMutableTransformGradient::isEqual(const OBObject* other) const {
    const auto* g = dynamic_cast<const RVDMutableTransformGradient*>(other);
    // The stored points are compared besides the base values, since without a natural size
    // gradients with different points share one geometry.
    return g && RVDGradient::isEqual(other) && g->_size.width == _size.width && g->_size.height == _size.height &&
           g->_start.x == _start.x && g->_start.y == _start.y && g->_end.x == _end.x && g->_end.y == _end.y;
}

void RVDMutableTransformGradient::obRegister(OBRegistry& r) {
    r.def<RVDMutableTransformGradient, RVDGradient>("RVDMutableTransformGradient")
        .classMethod("radialGradientWithGradientStops:", &RVDMutableTransformGradient::radialGradientWithGradientStops)
        .exposed("setBaseNaturalSize:", &RVDMutableTransformGradient::setBaseNaturalSize)
        .exposed("setStartPoint:", &RVDMutableTransformGradient::setStartPoint)
        .exposed("setEndPoint:", &RVDMutableTransformGradient::setEndPoint)
        .exposed("baseNaturalSize", &RVDMutableTransformGradient::baseNaturalSize)
        .exposed("startPoint", &RVDMutableTransformGradient::startPoint)
        .exposed("endPoint", &RVDMutableTransformGradient::endPoint);
}
