/*
 * Draws arrows, stars and pluses as polygons from a type, one point of figures and a natural size.
 * The type is checked when it is stored, but the point is kept as given and bounded each time an
 * outline is made, because its limits depend on the size and the type. The helpers return corners
 * in the box's own coordinates, with y growing down, and bezierPath picks the helper.
 */
#include "RVDPointPathSource.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OB_REGISTERS(RVDPointPathSource);

namespace {

std::vector<GFPoint> arrow(GFSize size, GFPoint point, bool twoHeads) {
    const double w = size.width, h = size.height;
    // Two heads may take half the width each, so they meet at most in the middle. In 80 by 40 with
    // {20, 0.5} the head is 20 long and the shaft 20 high, from y 10 to y 30.
    const double head = rvdClampedFigure(point.x, 0, twoHeads ? w / 2 : w), shaft = rvdClampedFigure(point.y, 0, 1) * h;
    const double top = (h - shaft) / 2, bottom = (h + shaft) / 2;
    if (!twoHeads)
        return {{0, top}, {w - head, top}, {w - head, 0}, {w, h / 2}, {w - head, h}, {w - head, bottom}, {0, bottom}};
    // Starts at the left tip and goes clockwise, along the top to the right tip and back along the
    // bottom.
    return {{0, h / 2},          {head, 0},      {head, top},    {w - head, top}, {w - head, 0},
            {w, h / 2},          {w - head, h},  {w - head, bottom}, {head, bottom}, {head, h}};
}

std::vector<GFPoint> star(GFSize size, GFPoint point) {
    // Bounded before rounding, so the count is a whole number from 3 to kMaxStarPoints and the
    // division by it below cannot be by zero.
    const int points = int(std::round(rvdClampedFigure(point.x, 3, RVDPointPathSource::kMaxStarPoints, 5)));
    const double inner = rvdClampedFigure(point.y, 0.05, 1, 0.4);
    std::vector<GFPoint> corners;
    for (int i = 0; i < 2 * points; ++i) {
        // Even corners are tips at full reach, odd ones lie at the inner share. The first is at
        // angle 0, the top middle, and five points step by 36 degrees clockwise.
        const double angle = std::numbers::pi * i / points, reach = i % 2 ? inner : 1;
        corners.push_back({size.width / 2 * (1 + reach * std::sin(angle)), size.height / 2 * (1 - reach * std::cos(angle))});
    }
    return corners;
}

std::vector<GFPoint> plus(GFSize size, GFPoint point) {
    // Bars no thicker than the shorter side keep every corner in the box. In 80 by 40 a thickness
    // of 10 gives l 35, r 45, u 15 and d 25.
    const double w = size.width, h = size.height, t = rvdClampedFigure(point.x, 0, std::min(w, h));
    const double l = (w - t) / 2, r = (w + t) / 2, u = (h - t) / 2, d = (h + t) / 2;
    return {{l, 0}, {r, 0}, {r, u}, {w, u}, {w, d}, {r, d}, {r, h}, {l, h}, {l, d}, {0, d}, {0, u}, {l, u}};
}

}  // namespace

// Both ways of setting the type go through here, so the right arrow, though not listed, is what
// any other number becomes.
int32_t RVDPointPathSource::knownType(int32_t type) {
    switch (type) {
    case RVDPointPathSourceLeftArrow:
    case RVDPointPathSourceDoubleArrow:
    case RVDPointPathSourceStar:
    case RVDPointPathSourcePlus: return type;
    default: return RVDPointPathSourceRightArrow;
    }
}

Ref<RVDPointPathSource> RVDPointPathSource::pathSourceWithType_point_naturalSize(int32_t type, GFPoint point, GFSize size) {
    return adopt(new RVDPointPathSource(knownType(type), point, size));
}

Ref<OBObject> RVDPointPathSource::initWithType_point_naturalSize(int32_t type, GFPoint point, GFSize size) {
    static const OBSel sel = obSel("initWithType:point:naturalSize:");
    // The selector is looked up once; the send reaches the impl_ method that obRegister ties to
    // it.
    return obSend<Ref<OBObject>>(this, sel, type, point, size);
}

Ref<OBObject> RVDPointPathSource::impl_initWithType_point_naturalSize(int32_t type, GFPoint point, GFSize size) {
    // Rewrites the receiver in place, so whoever else holds this object sees the new shape too.
    setType(knownType(type));
    setNaturalSize(size);
    _point = point;
    return Ref<OBObject>(this);
}

Ref<RVDBezierPath> RVDPointPathSource::bezierPath() const {
    const GFSize size = naturalSize();
    switch (type()) {
    case RVDPointPathSourceLeftArrow: {
        std::vector<GFPoint> points = arrow(size, _point, false);
        // Mirrors the right arrow: in a width of 80 the tip moves from x 80 to 0. This also
        // reverses the direction in which the corners run.
        for (GFPoint& p : points) p.x = size.width - p.x;
        return RVDBezierPath::makeWithPolygon(points);
    }
    case RVDPointPathSourceDoubleArrow: return RVDBezierPath::makeWithPolygon(arrow(size, _point, true));
    case RVDPointPathSourceStar: return RVDBezierPath::makeWithPolygon(star(size, _point));
    case RVDPointPathSourcePlus: return RVDBezierPath::makeWithPolygon(plus(size, _point));
    default: return RVDBezierPath::makeWithPolygon(arrow(size, _point, false));
    }
}

bool RVDPointPathSource::isEqualSource(const RVDPathSource& other) const {
    // The cast is unchecked, so the caller must already know that other is of this class. Just the
    // point is compared here, not the type or size.
    const GFPoint p = static_cast<const RVDPointPathSource&>(other)._point;
    return p.x == _point.x && p.y == _point.y;
}

void RVDPointPathSource::obRegister(OBRegistry& r) {
    r.def<RVDPointPathSource, RVDPathSource>("RVDPointPathSource")
        .factory([] { return Ref<OBObject>(pathSourceWithType_point_naturalSize(RVDPointPathSourceRightArrow, {}, {})); })
        .classMethod("pathSourceWithType:point:naturalSize:", &RVDPointPathSource::pathSourceWithType_point_naturalSize)
        .dispatched("initWithType:point:naturalSize:", &RVDPointPathSource::impl_initWithType_point_naturalSize)
        .exposed("point", &RVDPointPathSource::point);
}
