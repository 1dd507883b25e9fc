/*
 * Draws a rounded rectangle or a regular polygon from one figure and a natural size. The factory
 * settles the type and bounds the figure to suit it, so bezierPath can use the stored figure
 * without checking again, apart from fitting a corner radius to the box.
 */
#include "RVDScalarPathSource.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OB_REGISTERS(RVDScalarPathSource);

namespace {

// The curve of a quarter circle as a cubic: control points this far along the tangents.
constexpr double kQuarterCircle = 0.5522847498;

Ref<RVDBezierPath> roundedRectangle(GFSize size, double radius) {
    // The radius is cut to half the shorter side so that neighbouring corners cannot overlap: 50
    // in a box of 80 by 40 becomes 20, which makes both ends half circles.
    const double w = size.width, h = size.height, r = std::min({radius, w / 2, h / 2});
    // Covers a radius of 0 and a box with an empty side.
    if (!(r > 0)) return RVDBezierPath::bezierPathWithRect({{0, 0}, size});
    const double k = r * kQuarterCircle;
    Ref<RVDBezierPath> path = RVDBezierPath::make();
    // Goes clockwise from the end of the top left corner. With a radius of 10, k is about 5.52, so
    // each control point lies about 4.48 from the box's corner.
    path->moveToPoint({r, 0});
    path->lineToPoint({w - r, 0});
    path->curveToPoint_controlPoint1_controlPoint2({w, r}, {w - r + k, 0}, {w, r - k});
    path->lineToPoint({w, h - r});
    path->curveToPoint_controlPoint1_controlPoint2({w - r, h}, {w, h - r + k}, {w - r + k, h});
    path->lineToPoint({r, h});
    path->curveToPoint_controlPoint1_controlPoint2({0, h - r}, {r - k, h}, {0, h - r + k});
    path->lineToPoint({0, r});
    path->curveToPoint_controlPoint1_controlPoint2({r, 0}, {0, r - k}, {r - k, 0});
    path->closePath();
    return path;
}

// The first corner at the top middle, the others clockwise, stretched to fill the box.
Ref<RVDBezierPath> regularPolygon(GFSize size, int sides) {
    std::vector<GFPoint> points;
    // Seeded at the opposite extremes so that the corners replace them. The top needs no tracking,
    // since the first corner is always at y -1.
    double left = 1, right = -1, bottom = -1;
    for (int i = 0; i < sides; ++i) {
        const double angle = 2 * std::numbers::pi * i / sides;
        points.push_back({std::sin(angle), -std::cos(angle)});
        left = std::min(left, points.back().x), right = std::max(right, points.back().x);
        bottom = std::max(bottom, points.back().y);
    }
    // A triangle on the unit circle reaches down only to y 0.5, so its height of 1.5 is divided
    // out to fill the box. With three sides or more neither divisor is 0.
    for (GFPoint& p : points)
        p = {(p.x - left) / (right - left) * size.width, (p.y + 1) / (bottom + 1) * size.height};
    return RVDBezierPath::makeWithPolygon(points);
}

}  // namespace

Ref<RVDScalarPathSource> RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(int32_t type, double scalar, GFSize size) {
    if (type != RVDScalarPathSourceRegularPolygon) type = RVDScalarPathSourceRoundedRectangle;
    // The type must be settled before this line, as it chooses the range. Rounding after the clamp
    // stays in range because both limits are whole: 6.2 becomes 6.
    const double held = type == RVDScalarPathSourceRegularPolygon ? std::round(rvdClampedFigure(scalar, kMinSides, kMaxSides, 5))
                                                                  : rvdClampedFigure(scalar, 0, 1e6);
    return adopt(new RVDScalarPathSource(type, held, size));
}

Ref<RVDBezierPath> RVDScalarPathSource::bezierPath() const {
    // The polygon's figure was rounded when stored, so the cast to int loses nothing.
    return type() == RVDScalarPathSourceRegularPolygon ? regularPolygon(naturalSize(), int(_scalar))
                                                       : roundedRectangle(naturalSize(), _scalar);
}

bool RVDScalarPathSource::isEqualSource(const RVDPathSource& other) const {
    // Unchecked cast: other must be of this class. The type and size are not compared here.
    return static_cast<const RVDScalarPathSource&>(other)._scalar == _scalar;
}

void RVDScalarPathSource::obRegister(OBRegistry& r) {
    r.def<RVDScalarPathSource, RVDPathSource>("RVDScalarPathSource")
        .classMethod("pathSourceWithType:scalar:naturalSize:", &RVDScalarPathSource::pathSourceWithType_scalar_naturalSize)
        .exposed("scalar", &RVDScalarPathSource::scalar);
}
