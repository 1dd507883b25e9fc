/*
 * Builds the path that joins two drawables from three points, which the factory checks once so
 * that the other methods can use them as they are. bezierPath picks between a straight segment and
 * a cubic each time it is asked and keeps no path. Equality compares the points alone here.
 */
#include "RVDConnectionLinePathSource.h"

#include "platform/core/OBRegistry.h"

#include <cmath>

OB_REGISTERS(RVDConnectionLinePathSource);

Ref<RVDConnectionLinePathSource> RVDConnectionLinePathSource::pathSourceWithStart_control_end_naturalSize(
    GFPoint start, GFPoint control, GFPoint end, GFSize size) {
    // A NaN would also break isEqualSource, as it compares unequal even to itself.
    for (GFPoint p : {start, control, end})
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return nullptr;
    return adopt(new RVDConnectionLinePathSource(start, control, end, size));
}

Ref<RVDBezierPath> RVDConnectionLinePathSource::bezierPath() const {
    const auto [s, c, e] = _points;
    Ref<RVDBezierPath> path = RVDBezierPath::make();
    path->moveToPoint(s);
    // The curve through the control point as a cubic: its control points two thirds of the way to it.
    const double cross = (c.x - s.x) * (e.y - s.y) - (c.y - s.y) * (e.x - s.x);
    // With s (0,0), c (3,3), e (6,0) the cross product is -18 and the cubic gets control points
    // (2,2) and (4,2); with c (3,0) it is 0 and a line is enough.
    if (cross == 0) path->lineToPoint(e);
    else
        path->curveToPoint_controlPoint1_controlPoint2(e, {s.x + 2 * (c.x - s.x) / 3, s.y + 2 * (c.y - s.y) / 3},
                                                       {e.x + 2 * (c.x - e.x) / 3, e.y + 2 * (c.y - e.y) / 3});
    return path;
}

bool RVDConnectionLinePathSource::isEqualSource(const RVDPathSource& other) const {
    // The cast is unchecked: the caller must pass a source of this same class.
    const auto& source = static_cast<const RVDConnectionLinePathSource&>(other);
    for (int i = 0; i < 3; ++i)
        if (source._points[i].x != _points[i].x || source._points[i].y != _points[i].y) return false;
    return true;
}

void RVDConnectionLinePathSource::obRegister(OBRegistry& r) {
    r.def<RVDConnectionLinePathSource, RVDPathSource>("RVDConnectionLinePathSource")
        .classMethod("pathSourceWithStart:control:end:naturalSize:",
                     &RVDConnectionLinePathSource::pathSourceWithStart_control_end_naturalSize)
        .exposed("startPoint", &RVDConnectionLinePathSource::startPoint)
        .exposed("controlPoint", &RVDConnectionLinePathSource::controlPoint)
        .exposed("endPoint", &RVDConnectionLinePathSource::endPoint);
}
