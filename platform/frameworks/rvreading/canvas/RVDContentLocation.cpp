/*
 * An immutable pair of point and view scale, compared by value. The factory replaces unusable
 * numbers, and interpolation builds its result through it too, so the stored point is finite and
 * the stored scale finite and above zero.
 */
#include "RVDContentLocation.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <cmath>
#include <functional>

OB_REGISTERS(RVDContentLocation);

Ref<RVDContentLocation> RVDContentLocation::contentLocationWithUnscaledPoint_viewScale(GFPoint point, GFFloat viewScale) {
    // Written as a negated comparison so that NaN is caught along with zero and negatives.
    if (!(viewScale > 0) || !std::isfinite(viewScale)) viewScale = 1;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) point = {0, 0};
    return adopt(new RVDContentLocation(point, viewScale));
}

Ref<RVDContentLocation> RVDContentLocation::contentLocationByInterpolatingToContentLocation_fraction(
    const RVDContentLocation* to, double fraction) const {
    // Without a target or a finite fraction the result is a new location equal to this one.
    if (!to || !std::isfinite(fraction)) return contentLocationWithUnscaledPoint_viewScale(_point, _scale);
    const GFPoint p{_point.x + (to->_point.x - _point.x) * fraction, _point.y + (to->_point.y - _point.y) * fraction};
    // The scale moves by equal ratios, not equal steps: halfway from 1 to 4 is 2, where a straight
    // line would give 2.5. The logarithms rely on both scales being positive.
    const GFFloat scale = std::exp(std::log(_scale) + (std::log(to->_scale) - std::log(_scale)) * fraction);
    return contentLocationWithUnscaledPoint_viewScale(p, scale);
}

bool RVDContentLocation::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const RVDContentLocation*>(other);
    return o && GFPointEqualToPoint(o->_point, _point) && o->_scale == _scale;
}

// Shifts bind tighter than the exclusive or, so each part is shifted first; swapping x and y
// therefore usually changes the hash.
size_t RVDContentLocation::hash() const {
    std::hash<double> h;
    return h(_point.x) ^ h(_point.y) << 1 ^ h(_scale) << 2;
}

void RVDContentLocation::obRegister(OBRegistry& r) {
    r.def<RVDContentLocation, OBObject>("RVDContentLocation")
        .classMethod("contentLocationWithUnscaledPoint:viewScale:", &RVDContentLocation::contentLocationWithUnscaledPoint_viewScale)
        .exposed("unscaledPoint", &RVDContentLocation::unscaledPoint)
        .exposed("viewScale", &RVDContentLocation::viewScale)
        .exposed("contentLocationByInterpolatingToContentLocation:fraction:",
                 &RVDContentLocation::contentLocationByInterpolatingToContentLocation_fraction);
}
