/*
 * Builds vector paths as a list of move, line, curve and close elements, and answers questions
 * about their shape. The drawing methods reach the list through append, which also moves the
 * current point; moveToPoint and closeSubpath keep the subpath's start in step with it.
 * Rectangles, ellipses and arcs are reduced to these basic elements, with round parts stored as
 * cubics. Hit testing goes through flattened, which turns the elements into polygons, and then
 * counts edge crossings. The bounding boxes and isRect read the elements directly.
 */
#include "GFPath.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OB_REGISTERS(GFPath);

namespace {

constexpr GFFloat kTwoPi = 2 * std::numbers::pi;

GFPoint lerp(GFPoint a, GFPoint b, GFFloat t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// At t = 1 the first three weights are exactly zero and the last is one, so the result is p3
// itself without rounding.
GFPoint cubicAt(GFPoint p0, GFPoint p1, GFPoint p2, GFPoint p3, GFFloat t) {
    GFFloat u = 1 - t;
    GFFloat a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

// A quadratic curve as the cubic with the same shape.
void quadToCubic(GFPoint p0, GFPoint q, GFPoint p2, GFPoint& c1, GFPoint& c2) {
    // Each cubic control point lies two thirds of the way from an end to the quadratic's control
    // point. From 0 to 6 with control 3, the controls are 2 and 4.
    c1 = lerp(p0, q, 2.0 / 3);
    c2 = lerp(p2, q, 2.0 / 3);
}

// Parameters in (0, 1) where one coordinate of a cubic has a turning point.
void cubicExtremes(GFFloat p0, GFFloat p1, GFFloat p2, GFFloat p3, std::vector<GFFloat>& out) {
    // These are the coefficients of the derivative a*t*t + b*t + c, divided by 3, which leaves its
    // roots alone. For coordinates 0, 1, 1, 0 they are a = 0, b = -2, c = 1, giving t = 0.5, where
    // the curve reaches 0.75 although its control points reach 1.
    GFFloat a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    auto keep = [&](GFFloat t) {
        if (t > 0 && t < 1) out.push_back(t);
    };
    // With no square term the quadratic formula would divide by zero, so the linear equation is
    // solved instead. If b vanishes too, the coordinate changes evenly or not at all and has no
    // turning point.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) keep(-c / b);
        return;
    }
    GFFloat disc = b * b - 4 * a * c;
    if (disc < 0) return;
    GFFloat root = std::sqrt(disc);
    keep((-b + root) / (2 * a));
    keep((-b - root) / (2 * a));
}

// One instance gathers the crossings of all polygons of a path, so an inner subpath can cancel or
// add to an outer one.
struct Crossings {
    int winding = 0;  // signed, for the non-zero rule
    int count = 0;    // unsigned, for the even-odd rule
};

// A ray from p towards +x against each edge of the closed polygon.
void addCrossings(const GFPath::Polygon& polygon, GFPoint p, Crossings& c) {
    const auto& pts = polygon.points;
    for (size_t i = 0; i < pts.size(); ++i) {
        // The modulo joins the last point back to the first, so an open subpath is tested as if it
        // were closed.
        GFPoint a = pts[i], b = pts[(i + 1) % pts.size()];
        // The sign tells which side of the edge p is on. For the edge (1,0) to (1,1) and p =
        // (0.5,0.5) it is 0.5: the edge rises and crosses the ray to the right of p, so winding
        // goes up by one.
        GFFloat side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        // Each edge includes its lower end and excludes its upper one. A ray through a vertex
        // between two rising edges therefore counts once, and horizontal edges never count.
        if (a.y <= p.y && b.y > p.y && side > 0) {
            ++c.winding;
            ++c.count;
        } else if (a.y > p.y && b.y <= p.y && side < 0) {
            --c.winding;
            ++c.count;
        }
    }
}

}  // namespace

int GFPathElement::pointCount() const noexcept {
    switch (type) {
        case GFPathElementType::MoveToPoint:
        case GFPathElementType::AddLineToPoint: return 1;
        case GFPathElementType::AddQuadCurveToPoint: return 2;
        case GFPathElementType::AddCurveToPoint: return 3;
        case GFPathElementType::CloseSubpath: return 0;
    }
    return 0;
}

Ref<GFPath> GFPath::make() { return adopt(new GFPath()); }

Ref<GFPath> GFPath::makeWithRect(GFRect rect) {
    Ref<GFPath> path = make();
    path->addRect(rect);
    return path;
}

Ref<GFPath> GFPath::makeWithRoundedRect(GFRect rect, GFFloat cornerWidth, GFFloat cornerHeight) {
    Ref<GFPath> path = make();
    path->addRoundedRect(rect, cornerWidth, cornerHeight);
    return path;
}

Ref<GFPath> GFPath::makeWithEllipseInRect(GFRect rect) {
    Ref<GFPath> path = make();
    path->addEllipseInRect(rect);
    return path;
}

// The current point and subpath start are copied too, so drawing can go on in the copy just where
// this path stands.
Ref<GFPath> GFPath::copy() const {
    Ref<GFPath> path = make();
    path->_elements = _elements;
    path->_current = _current;
    path->_subpathStart = _subpathStart;
    path->_hasCurrent = _hasCurrent;
    return path;
}

void GFPath::append(GFPathElementType type, std::initializer_list<GFPoint> points) {
    GFPathElement e{type, {}};
    std::copy(points.begin(), points.end(), e.points);
    _elements.push_back(e);
    // A close brings no points and leaves the current point alone here; closeSubpath sets it
    // afterwards.
    if (points.size()) _current = *(points.end() - 1);
}

void GFPath::ensureStart(GFPoint p) {
    // A segment added to an empty path first moves to its own first point. A line to (5,5) thus
    // becomes a move to (5,5) and a line of no length, and a curve starts at its first control
    // point.
    if (!_hasCurrent) moveToPoint(p);
}

void GFPath::moveToPoint(GFPoint p) {
    append(GFPathElementType::MoveToPoint, {p});
    _subpathStart = p;
    _hasCurrent = true;
}

void GFPath::addLineToPoint(GFPoint p) {
    ensureStart(p);
    append(GFPathElementType::AddLineToPoint, {p});
}

void GFPath::addQuadCurveToPoint(GFPoint control, GFPoint end) {
    ensureStart(control);
    append(GFPathElementType::AddQuadCurveToPoint, {control, end});
}

void GFPath::addCurveToPoint(GFPoint control1, GFPoint control2, GFPoint end) {
    ensureStart(control1);
    append(GFPathElementType::AddCurveToPoint, {control1, control2, end});
}

void GFPath::closeSubpath() {
    if (!_hasCurrent) return;
    append(GFPathElementType::CloseSubpath, {});
    // The current point returns to the subpath's start but still exists, so a line added next,
    // without a move, begins there.
    _current = _subpathStart;
}

void GFPath::addRect(GFRect rect) {
    // Standardizing first makes width and height non-negative, so the corners are visited in the
    // same order whatever the signs of the size given. A null rectangle adds nothing.
    rect = GFRectStandardize(rect);
    if (GFRectIsNull(rect)) return;
    GFFloat x0 = rect.origin.x, y0 = rect.origin.y, x1 = GFRectGetMaxX(rect), y1 = GFRectGetMaxY(rect);
    moveToPoint({x0, y0});
    addLineToPoint({x1, y0});
    addLineToPoint({x1, y1});
    addLineToPoint({x0, y1});
    closeSubpath();
}

void GFPath::addRects(const std::vector<GFRect>& rects) {
    for (const GFRect& r : rects) addRect(r);
}

void GFPath::addRoundedRect(GFRect rect, GFFloat cornerWidth, GFFloat cornerHeight) {
    rect = GFRectStandardize(rect);
    if (GFRectIsNull(rect)) return;
    // Each radius is limited to half its side on its own. For a rectangle 100 wide and 20 high
    // with both radii 15, rx stays 15 and ry becomes 10, so the corners turn elliptical and the
    // vertical sides shrink to lines of no length. Negative radii become 0 and give a plain
    // rectangle.
    GFFloat rx = std::clamp(cornerWidth, GFFloat(0), rect.size.width / 2);
    GFFloat ry = std::clamp(cornerHeight, GFFloat(0), rect.size.height / 2);
    if (rx == 0 || ry == 0) return addRect(rect);
    // Quarter ellipses as cubics; k places the control points.
    const GFFloat k = 0.5522847498307936;
    GFFloat x0 = rect.origin.x, y0 = rect.origin.y, x1 = GFRectGetMaxX(rect), y1 = GFRectGetMaxY(rect);
    moveToPoint({x0 + rx, y0});
    addLineToPoint({x1 - rx, y0});
    addCurveToPoint({x1 - rx + k * rx, y0}, {x1, y0 + ry - k * ry}, {x1, y0 + ry});
    addLineToPoint({x1, y1 - ry});
    addCurveToPoint({x1, y1 - ry + k * ry}, {x1 - rx + k * rx, y1}, {x1 - rx, y1});
    addLineToPoint({x0 + rx, y1});
    addCurveToPoint({x0 + rx - k * rx, y1}, {x0, y1 - ry + k * ry}, {x0, y1 - ry});
    addLineToPoint({x0, y0 + ry});
    addCurveToPoint({x0, y0 + ry - k * ry}, {x0 + rx - k * rx, y0}, {x0 + rx, y0});
    closeSubpath();
}

void GFPath::addEllipseInRect(GFRect rect) {
    rect = GFRectStandardize(rect);
    if (GFRectIsNull(rect)) return;
    // The unit circle is built in a separate path because addArc on this one would draw a line
    // from the current point to the arc. Through addPath the ellipse starts with its own move. The
    // transform scales by half the sides and shifts to the middle: for a rectangle at the origin,
    // 10 wide and 4 high, the start (1,0) lands on (10,2).
    Ref<GFPath> circle = make();
    circle->moveToPoint({1, 0});
    circle->addArc({0, 0}, 1, 0, kTwoPi, false);
    circle->closeSubpath();
    addPath(*circle, GFAffineTransformMake(rect.size.width / 2, 0, 0, rect.size.height / 2, GFRectGetMidX(rect),
                                           GFRectGetMidY(rect)));
}

void GFPath::addArc(GFPoint center, GFFloat radius, GFFloat startAngle, GFFloat endAngle, bool clockwise) {
    GFFloat sweep = endAngle - startAngle;
    // A sweep against the asked direction is wrapped the other way round. From 0 to -pi/2 with
    // clockwise false, it becomes 3*pi/2. A sweep already in the asked direction is only cut to
    // one full turn below.
    if (!clockwise && sweep < 0) sweep = std::fmod(sweep, kTwoPi) + kTwoPi;
    if (clockwise && sweep > 0) sweep = std::fmod(sweep, kTwoPi) - kTwoPi;
    sweep = std::clamp(sweep, -kTwoPi, kTwoPi);
    GFPoint start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    // An arc continues an existing subpath with a line to its start. The line is left out when the
    // current point is exactly there.
    if (!_hasCurrent)
        moveToPoint(start);
    else if (!(_current == start))
        addLineToPoint(start);
    // A segment spans at most a quarter turn, where a cubic follows a circle closely. The small
    // subtraction keeps rounding from adding a segment, so a full turn gives 4 rather than 5; a
    // sweep of zero still gives one.
    int segments = std::max(1, int(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    GFFloat step = sweep / segments;
    // This is the length of the control arms along the tangents, as a fraction of the radius. It
    // is negative for a negative step, which turns the arms round for clockwise arcs, so the loop
    // needs no second case.
    GFFloat k = 4.0 / 3 * std::tan(step / 4);
    GFFloat angle = startAngle;
    for (int i = 0; i < segments; ++i) {
        GFFloat a0 = angle, a1 = angle + step;
        GFPoint p0{center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)};
        GFPoint p3{center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)};
        GFPoint c1{p0.x - k * radius * std::sin(a0), p0.y + k * radius * std::cos(a0)};
        GFPoint c2{p3.x + k * radius * std::sin(a1), p3.y - k * radius * std::cos(a1)};
        addCurveToPoint(c1, c2, p3);
        angle = a1;
    }
}

void GFPath::addArcToPoint(GFPoint p1, GFPoint p2, GFFloat radius) {
    // Without a current point the path starts at p1. The first side then has no length, and the
    // test below ends with a line to p1.
    if (!_hasCurrent) moveToPoint(p1);
    GFPoint p0 = _current;
    GFFloat v1x = p0.x - p1.x, v1y = p0.y - p1.y, v2x = p2.x - p1.x, v2y = p2.y - p1.y;
    GFFloat l1 = std::hypot(v1x, v1y), l2 = std::hypot(v2x, v2y);
    // The cross product is near zero when the two sides lie on one line, where no circle touches
    // both at a single corner. Scaling the limit by both lengths makes the test depend on the
    // angle, not on the size. It also keeps the divisions by tan, sin and bl away from zero.
    GFFloat cross = v1x * v2y - v1y * v2x;
    if (radius <= 0 || l1 == 0 || l2 == 0 || std::fabs(cross) < 1e-12 * l1 * l2) {
        addLineToPoint(p1);
        return;
    }
    v1x /= l1, v1y /= l1, v2x /= l2, v2y /= l2;
    GFFloat cosTheta = std::clamp(v1x * v2x + v1y * v2y, -1.0, 1.0);
    GFFloat half = std::acos(cosTheta) / 2;
    // With the current point (0,0), p1 = (10,0), p2 = (10,10) and radius 2, the half angle is pi/4
    // and this distance is 2. The tangent points are (8,0) and (10,2), and the center, found along
    // the bisector, is (8,2). The addArc call then supplies the line from (0,0) to (8,0) as well
    // as the arc.
    GFFloat tangentDistance = radius / std::tan(half);
    GFPoint t1{p1.x + v1x * tangentDistance, p1.y + v1y * tangentDistance};
    GFPoint t2{p1.x + v2x * tangentDistance, p1.y + v2y * tangentDistance};
    GFFloat bx = v1x + v2x, by = v1y + v2y, bl = std::hypot(bx, by);
    GFFloat centerDistance = radius / std::sin(half);
    GFPoint center{p1.x + bx / bl * centerDistance, p1.y + by / bl * centerDistance};
    GFFloat a0 = std::atan2(t1.y - center.y, t1.x - center.x);
    GFFloat a1 = std::atan2(t2.y - center.y, t2.x - center.x);
    // The turn from the first line to the second decides the arc's direction.
    addArc(center, radius, a0, a1, cross > 0);
}

// Elements are added again through the drawing methods, not copied, so that this path's current
// point and subpath start follow along.
void GFPath::addPath(const GFPath& other, GFAffineTransform t) {
    for (const GFPathElement& e : other._elements) {
        GFPoint p[3];
        for (int i = 0; i < e.pointCount(); ++i) p[i] = GFPointApplyAffineTransform(e.points[i], t);
        switch (e.type) {
            case GFPathElementType::MoveToPoint: moveToPoint(p[0]); break;
            case GFPathElementType::AddLineToPoint: addLineToPoint(p[0]); break;
            case GFPathElementType::AddQuadCurveToPoint: addQuadCurveToPoint(p[0], p[1]); break;
            case GFPathElementType::AddCurveToPoint: addCurveToPoint(p[0], p[1], p[2]); break;
            case GFPathElementType::CloseSubpath: closeSubpath(); break;
        }
    }
}

void GFPath::applyTransform(GFAffineTransform t) {
    for (GFPathElement& e : _elements)
        for (int i = 0; i < e.pointCount(); ++i) e.points[i] = GFPointApplyAffineTransform(e.points[i], t);
    // These two points must move with the elements, or the next segment or close would start from
    // the old position.
    _current = GFPointApplyAffineTransform(_current, t);
    _subpathStart = GFPointApplyAffineTransform(_subpathStart, t);
}

GFPoint GFPath::currentPoint() const noexcept { return _hasCurrent ? _current : GFPoint{}; }

// Control points are included, so the box can be larger than the curve itself. An empty path gives
// the null rectangle.
GFRect GFPath::boundingBox() const {
    GFRect box = GFRectNull;
    for (const GFPathElement& e : _elements)
        for (int i = 0; i < e.pointCount(); ++i) box = GFRectUnion(box, GFRectMake(e.points[i].x, e.points[i].y, 0, 0));
    return box;
}

GFRect GFPath::pathBoundingBox() const {
    GFRect box = GFRectNull;
    auto add = [&](GFPoint p) { box = GFRectUnion(box, GFRectMake(p.x, p.y, 0, 0)); };
    GFPoint last{};
    for (const GFPathElement& e : _elements) {
        GFPoint c1 = e.points[0], c2 = e.points[1], end = e.points[e.pointCount() ? e.pointCount() - 1 : 0];
        switch (e.type) {
            case GFPathElementType::CloseSubpath: continue;
            case GFPathElementType::MoveToPoint:
            case GFPathElementType::AddLineToPoint: break;
            case GFPathElementType::AddQuadCurveToPoint: quadToCubic(last, e.points[0], e.points[1], c1, c2); [[fallthrough]];
            case GFPathElementType::AddCurveToPoint: {
                std::vector<GFFloat> ts;
                cubicExtremes(last.x, c1.x, c2.x, end.x, ts);
                cubicExtremes(last.y, c1.y, c2.y, end.y, ts);
                // A curve's reach in x or y is greatest at an end or at a turning point, so adding
                // these points and the end covers it without its control points.
                for (GFFloat t : ts) add(cubicAt(last, c1, c2, end, t));
                break;
            }
        }
        add(end);
        last = end;
    }
    return box;
}

// Turns each subpath into a polygon whose curves are replaced by short lines. A polygon is marked
// closed only by a close element; the final point is not repeated.
std::vector<GFPath::Polygon> GFPath::flattened(GFFloat tolerance) const {
    std::vector<Polygon> out;
    GFPoint last{};
    auto current = [&]() -> Polygon& {
        // A segment that follows a close without a move needs a new polygon, which starts at the
        // point the close returned to.
        if (out.empty() || out.back().closed) out.push_back({{last}, false});
        return out.back();
    };
    for (const GFPathElement& e : _elements) {
        switch (e.type) {
            case GFPathElementType::MoveToPoint:
                out.push_back({{e.points[0]}, false});
                last = e.points[0];
                break;
            case GFPathElementType::AddLineToPoint:
                current().points.push_back(e.points[0]);
                last = e.points[0];
                break;
            case GFPathElementType::AddQuadCurveToPoint:
            case GFPathElementType::AddCurveToPoint: {
                GFPoint c1 = e.points[0], c2 = e.points[1], end = e.points[2];
                if (e.type == GFPathElementType::AddQuadCurveToPoint) {
                    end = e.points[1];
                    quadToCubic(last, e.points[0], e.points[1], c1, c2);
                }
                // Enough steps that the chord error stays within the tolerance.
                GFFloat dd = std::max(std::hypot(last.x - 2 * c1.x + c2.x, last.y - 2 * c1.y + c2.y),
                                      std::hypot(c1.x - 2 * c2.x + end.x, c1.y - 2 * c2.y + end.y));
                // The step count grows with the square root of bend over tolerance. For (0,0),
                // (0,10), (10,10), (10,0) the bend dd is about 14.14, and a tolerance of 0.01
                // gives 33 steps. The lower limit on the tolerance avoids dividing by zero, and
                // the cap of 1000 bounds the number of points.
                int steps = std::clamp(int(std::ceil(std::sqrt(0.75 * dd / std::max(tolerance, 1e-6)))), 1, 1000);
                Polygon& polygon = current();
                for (int i = 1; i <= steps; ++i) polygon.points.push_back(cubicAt(last, c1, c2, end, GFFloat(i) / steps));
                // This must come after the loop, since both current and cubicAt use last as the
                // curve's start.
                last = end;
                break;
            }
            case GFPathElementType::CloseSubpath:
                if (!out.empty() && !out.back().closed) {
                    out.back().closed = true;
                    last = out.back().points.front();
                }
                break;
        }
    }
    return out;
}

// Curves are tested as polygons, so the answer close to a curved edge is approximate. For a point
// inside two nested rectangles drawn in the same direction, winding and count are both 2: inside
// by the non-zero rule, outside by the even-odd rule.
bool GFPath::containsPoint(GFPoint p, bool evenOdd) const {
    Crossings c;
    for (const Polygon& polygon : flattened(0.01)) addCrossings(polygon, p, c);
    return evenOdd ? c.count % 2 == 1 : c.winding != 0;
}

bool GFPath::isRect(GFRect* rect) const {
    GFRect box = boundingBox();
    // Four elements are a move and three lines; a line back to the start and a close may each add
    // one more.
    if (_elements.size() < 4 || _elements.size() > 6 || GFRectIsNull(box)) return false;
    if (_elements[0].type != GFPathElementType::MoveToPoint) return false;
    std::vector<GFPoint> corners;
    for (size_t i = 0; i < _elements.size(); ++i) {
        const GFPathElement& e = _elements[i];
        if (e.type == GFPathElementType::CloseSubpath) {
            if (i + 1 != _elements.size()) return false;
            continue;
        }
        if (i > 0 && e.type != GFPathElementType::AddLineToPoint) return false;
        corners.push_back(e.points[0]);
    }
    if (corners.size() == 5 && corners.back() == corners.front()) corners.pop_back();
    if (corners.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        GFPoint a = corners[i], b = corners[(i + 1) % 4];
        bool onBoxX = a.x == box.origin.x || a.x == GFRectGetMaxX(box);
        bool onBoxY = a.y == box.origin.y || a.y == GFRectGetMaxY(box);
        // Each corner must lie exactly on a corner of the box, and neighbours must share an x or a
        // y. This rejects rotated rectangles and outlines that cross along a diagonal.
        if (!onBoxX || !onBoxY || (a.x != b.x && a.y != b.y)) return false;
    }
    // The caller's rectangle is written only on success, and may be null when just the answer is
    // wanted.
    if (rect) *rect = box;
    return true;
}

// Paths are equal when their elements match in order and exact points, not when they merely cover
// the same area: one rectangle begun at two different corners gives unequal paths. Only the points
// an element's type uses are compared.
bool GFPath::isEqual(const OBObject* other) const {
    auto* path = dynamic_cast<const GFPath*>(other);
    if (!path || path->_elements.size() != _elements.size()) return false;
    for (size_t i = 0; i < _elements.size(); ++i) {
        const GFPathElement &a = _elements[i], &b = path->_elements[i];
        if (a.type != b.type || !std::equal(a.points, a.points + a.pointCount(), b.points)) return false;
    }
    return true;
}

void GFPath::obRegister(OBRegistry& r) {
    r.def<GFPath, OBObject>("GFPath")
        .exposed("isEmpty", &GFPath::isEmpty)
        .exposed("boundingBox", &GFPath::boundingBox);
}
