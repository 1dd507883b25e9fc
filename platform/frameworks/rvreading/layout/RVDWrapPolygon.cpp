/*
 * Builds the polygon for a drawable from its outline or its box, grown by the wrap's margin and
 * then moved by a transform. Both ways of making one, and the copy into another space, end in
 * makeWithPoints, which bounds the count and drops points that are not finite. A polygon may
 * therefore hold no points, and callers must allow for that.
 */
#include "RVDWrapPolygon.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVDWrapPolygon);

namespace {

// Each point moved away from the centre by the margin: the outline grown, near enough for wrapping.
std::vector<GFPoint> grown(std::vector<GFPoint> points, GFFloat margin) {
    // The early return for no points also keeps the division by the count below away from zero.
    if (margin <= 0 || points.empty()) return points;
    // The centre is the mean of the vertices, not of the area, so a side with many points pulls it
    // closer.
    GFPoint c{0, 0};
    for (const GFPoint& p : points) c.x += p.x, c.y += p.y;
    c.x /= GFFloat(points.size()), c.y /= GFFloat(points.size());
    for (GFPoint& p : points) {
        const GFFloat dx = p.x - c.x, dy = p.y - c.y, d = std::hypot(dx, dy);
        // A square from (0,0) to (10,10) with margin 2 has its centre at (5,5); its corner (0,0)
        // moves 2 times the root of 2 along the diagonal, to (-2,-2), just where a box grown by 2
        // has it. A point on the centre has no direction and stays, as dividing by d would give
        // NaN.
        if (d > 0) p = {p.x + dx / d * margin * std::sqrt(2.0), p.y + dy / d * margin * std::sqrt(2.0)};
    }
    return points;
}

std::vector<GFPoint> box(GFRect r) {
    return {{GFRectGetMinX(r), GFRectGetMinY(r)}, {GFRectGetMaxX(r), GFRectGetMinY(r)},
            {GFRectGetMaxX(r), GFRectGetMaxY(r)}, {GFRectGetMinX(r), GFRectGetMaxY(r)}};
}

}  // namespace

Ref<RVDWrapPolygon> RVDWrapPolygon::makeWithPoints(std::vector<GFPoint> points, int32_t type, int32_t direction) {
    // The cut comes before the filter, so points past the bound do not fill the places of dropped
    // ones.
    if (points.size() > kMaxPoints) points.resize(kMaxPoints);
    points.erase(std::remove_if(points.begin(), points.end(), [](GFPoint p) { return !RVDIsFinitePoint(p); }),
                 points.end());
    return adopt(new RVDWrapPolygon(std::move(points), type, direction));
}

Ref<RVDWrapPolygon> RVDWrapPolygon::makeWithPath_size_transform_wrap(const RVDBezierPath* path, GFSize size,
                                                                     GFAffineTransform transform,
                                                                     const RVDExteriorTextWrap* wrap) {
    const GFFloat margin = wrap ? wrap->margin() : 0;
    const bool contour = wrap && wrap->fitType() == RVDExteriorTextWrap::RVDWrapFitContour && path && !path->isEmpty();
    std::vector<GFPoint> points;
    if (contour) {
        // The first subpath alone becomes the polygon; holes and separate pieces after it are left
        // out.
        auto subpaths = path->flattenedSubpaths(kMaxPoints);
        if (!subpaths.empty()) points = grown(subpaths.front(), margin);
    } else {
        // A negative inset grows the box: size 100 by 50 with margin 10 runs from (-10,-10) to
        // (110,60).
        points = box(GFRectInset({{0, 0}, size}, -margin, -margin));
    }
    // The margin is already in the points, so a transform that scales the drawable scales its
    // margin too.
    for (GFPoint& p : points) p = GFPointApplyAffineTransform(p, transform);
    return makeWithPoints(std::move(points), wrap ? wrap->type() : RVDExteriorTextWrap::RVDWrapTypeAround,
                          wrap ? wrap->direction() : RVDExteriorTextWrap::RVDWrapDirectionBoth);
}

GFRect RVDWrapPolygon::bounds() const {
    // Without this the infinities below would be returned as the rect's origin and size.
    if (_points.empty()) return GFRectNull;
    GFFloat minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const GFPoint& p : _points)
        minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

Ref<RVDWrapPolygon> RVDWrapPolygon::polygonByApplyingTransform(GFAffineTransform transform) const {
    std::vector<GFPoint> points = _points;
    for (GFPoint& p : points) p = GFPointApplyAffineTransform(p, transform);
    // The new polygon starts with the flag's default of true, so the source's value has to be
    // copied over.
    Ref<RVDWrapPolygon> moved = makeWithPoints(std::move(points), _type, _direction);
    moved->_intersectsSelf = _intersectsSelf;
    return moved;
}

void RVDWrapPolygon::obRegister(OBRegistry& r) {
    r.def<RVDWrapPolygon, OBObject>("RVDWrapPolygon")
        .exposed("points", &RVDWrapPolygon::points)
        .exposed("bounds", &RVDWrapPolygon::bounds)
        .exposed("intersectsSelf", &RVDWrapPolygon::intersectsSelf)
        .exposed("setIntersectsSelf:", &RVDWrapPolygon::setIntersectsSelf);
}
