/*
 * Keeps an outline as a bounded list of move, line, curve and close elements and answers geometric
 * questions about it. Building calls go through append, which enforces the element limit and
 * finite coordinates; decoding fills the list directly after checks of its own. Containment,
 * offsetting and the exterior work on flattenedSubpaths, where curves have become short chords,
 * while the rectangle, triangle and diamond tests read corners from vertices. The circular flag is
 * stored rather than measured: append clears it, so it has to be set after the last element is
 * added.
 */
#include "RVDBezierPath.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

OB_REGISTERS(RVDBezierPath);

namespace {

bool finitePoint(GFPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The kappa of a quarter circle drawn with one cubic curve.
constexpr GFFloat kKappa = 0.5522847498307936;

// The four weights sum to 1 for any t; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. At t = 0 the
// result is p0 and at t = 1 it is p3.
GFPoint cubicAt(GFPoint p0, GFPoint c1, GFPoint c2, GFPoint p3, GFFloat t) {
    GFFloat u = 1 - t;
    GFFloat a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

// The tolerance grows with the values but never drops below 1e-6: near 1000 it is about 0.002, so
// 1000 and 1000.001 count as equal.
bool near(GFFloat a, GFFloat b) { return std::fabs(a - b) < 1e-6 * std::max<GFFloat>(1, std::fabs(a) + std::fabs(b)); }

}  // namespace

Ref<RVDBezierPath> RVDBezierPath::make() { return adopt(new RVDBezierPath()); }

Ref<RVDBezierPath> RVDBezierPath::bezierPathWithRect(GFRect rect) {
    // Standardizing turns a negative width or height into the same area with a positive size, so
    // the corners are visited in the same order for any input.
    rect = GFRectStandardize(rect);
    Ref<RVDBezierPath> path = make();
    path->moveToPoint({GFRectGetMinX(rect), GFRectGetMinY(rect)});
    path->lineToPoint({GFRectGetMaxX(rect), GFRectGetMinY(rect)});
    path->lineToPoint({GFRectGetMaxX(rect), GFRectGetMaxY(rect)});
    path->lineToPoint({GFRectGetMinX(rect), GFRectGetMaxY(rect)});
    path->closePath();
    return path;
}

Ref<RVDBezierPath> RVDBezierPath::bezierPathWithOvalInRect(GFRect rect) {
    rect = GFRectStandardize(rect);
    Ref<RVDBezierPath> path = make();
    const GFFloat cx = GFRectGetMidX(rect), cy = GFRectGetMidY(rect);
    const GFFloat rx = rect.size.width / 2, ry = rect.size.height / 2;
    // Control points lie this far from the centre lines, along the tangents at the four extreme
    // points. For a width of 100, rx is 50 and kx about 27.6.
    const GFFloat kx = rx * kKappa, ky = ry * kKappa;
    path->moveToPoint({cx + rx, cy});
    path->curveToPoint_controlPoint1_controlPoint2({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    path->curveToPoint_controlPoint1_controlPoint2({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    path->curveToPoint_controlPoint1_controlPoint2({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    path->curveToPoint_controlPoint1_controlPoint2({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    path->closePath();
    // This must follow closePath, because each append resets the flag. An empty rectangle is not
    // circular even though its sides are equal.
    path->_circular = rect.size.width > 0 && near(rect.size.width, rect.size.height);
    return path;
}

// An empty list gives an empty path, not null. The closing element takes one place, so at most
// 65535 points fit.
Ref<RVDBezierPath> RVDBezierPath::makeWithPolygon(const std::vector<GFPoint>& points) {
    // Checked before anything is stored: the points, the closing element and the move.
    if (points.size() + 1 > kMaxElementCount) return nullptr;
    if (!std::all_of(points.begin(), points.end(), finitePoint)) return nullptr;
    Ref<RVDBezierPath> path = make();
    path->_elements.reserve(points.size() + 1);
    // The results of the move and line calls can be ignored: the checks above have ruled out both
    // reasons for append to refuse.
    for (size_t i = 0; i < points.size(); ++i) i == 0 ? path->moveToPoint(points[i]) : path->lineToPoint(points[i]);
    if (!points.empty()) path->closePath();
    return path;
}

// All three point slots are checked whatever the type; slots an element does not use are
// value-initialised by the callers and pass. A refused element leaves both the list and the
// circular flag as they were.
bool RVDBezierPath::append(Element element) {
    if (_elements.size() >= kMaxElementCount) return false;
    for (int i = 0; i < 3; ++i)
        if (!finitePoint(element.points[i])) return false;
    _elements.push_back(element);
    _circular = false;
    return true;
}

bool RVDBezierPath::moveToPoint(GFPoint p) { return append({RVDMoveTo, {{}, {}, p}}); }
bool RVDBezierPath::lineToPoint(GFPoint p) {
    // A line with nothing to start from becomes a move, so a path built through these calls begins
    // with a move.
    if (_elements.empty()) return moveToPoint(p);
    return append({RVDLineTo, {{}, {}, p}});
}
bool RVDBezierPath::curveToPoint_controlPoint1_controlPoint2(GFPoint end, GFPoint c1, GFPoint c2) {
    // On an empty path the curve starts at its own end point, so two elements are added.
    if (_elements.empty() && !moveToPoint(end)) return false;
    return append({RVDCurveTo, {c1, c2, end}});
}
bool RVDBezierPath::closePath() {
    if (_elements.empty()) return false;
    return append({RVDClosePath, {{}, {}, {}}});
}

// The caller's buffer needs room for three points unless the element is known not to be a curve.
// Passing null asks for the type alone.
int64_t RVDBezierPath::elementAtIndex_associatedPoints(uint64_t index, GFPoint* points) const {
    if (index >= _elements.size()) return -1;
    const Element& e = _elements[index];
    if (points && e.type == RVDCurveTo) std::copy(std::begin(e.points), std::end(e.points), points);
    else if (points && e.type != RVDClosePath) points[0] = e.points[2];
    return e.type;
}

GFRect RVDBezierPath::bounds() const {
    if (_elements.empty()) return GFRectNull;
    GFFloat minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    auto take = [&](GFPoint p) {
        minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
    };
    for (const Element& e : _elements) {
        // A close carries only placeholder points; taking them in would stretch the box of a
        // square at 10 to 20 down to the origin.
        if (e.type == RVDClosePath) continue;
        take(e.points[2]);
        if (e.type == RVDCurveTo) take(e.points[0]), take(e.points[1]);
    }
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

bool RVDBezierPath::isFlat() const {
    return std::none_of(_elements.begin(), _elements.end(), [](const Element& e) { return e.type == RVDCurveTo; });
}

// Exactly a move and a line: a further close, even one that adds no visible edge, makes the answer
// false.
bool RVDBezierPath::isLineSegment() const {
    return _elements.size() == 2 && _elements[0].type == RVDMoveTo && _elements[1].type == RVDLineTo;
}

// Reduces a flat path to its distinct corners, for the shape tests below. A point equal to its
// predecessor is skipped, and a last point equal to the first is removed, so a rectangle gives
// four corners whether it ends with a line back to its start or only with a close. An empty result
// makes all those tests answer false.
std::vector<GFPoint> RVDBezierPath::vertices() const {
    std::vector<GFPoint> out;
    if (!isFlat() || _elements.empty() || _elements[0].type != RVDMoveTo) return out;
    for (size_t i = 0; i < _elements.size(); ++i) {
        const Element& e = _elements[i];
        if (e.type == RVDMoveTo && i > 0) return {};  // several subpaths
        if (e.type == RVDClosePath) break;
        if (out.empty() || !GFPointEqualToPoint(out.back(), e.points[2])) out.push_back(e.points[2]);
    }
    if (out.size() > 1 && GFPointEqualToPoint(out.front(), out.back())) out.pop_back();
    return out;
}

bool RVDBezierPath::isRectangular() const {
    std::vector<GFPoint> v = vertices();
    if (v.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        // The modulo pairs the last corner with the first, so the closing edge is tested too.
        GFPoint a = v[i], b = v[(i + 1) % 4];
        if (!(near(a.x, b.x) || near(a.y, b.y))) return false;
    }
    // Four corners on one line, such as (0,0), (1,0), (2,0), (1,0), pass the edge test but have
    // bounds without height and are refused here.
    GFRect box = bounds();
    return box.size.width > 0 && box.size.height > 0;
}

bool RVDBezierPath::isTriangular() const { return vertices().size() == 3; }

// For corners (5,0), (10,5), (5,10), (0,5) the box runs from 0 to 10 with its middle at 5, and
// each corner has one coordinate on the middle and the other on a side of the box.
bool RVDBezierPath::isDiamond() const {
    std::vector<GFPoint> v = vertices();
    if (v.size() != 4) return false;
    GFRect box = bounds();
    const GFFloat midX = GFRectGetMidX(box), midY = GFRectGetMidY(box);
    for (const GFPoint& p : v) {
        bool onVertical = near(p.x, midX) && (near(p.y, GFRectGetMinY(box)) || near(p.y, GFRectGetMaxY(box)));
        bool onHorizontal = near(p.y, midY) && (near(p.x, GFRectGetMinX(box)) || near(p.x, GFRectGetMaxX(box)));
        if (!onVertical && !onHorizontal) return false;
    }
    return true;
}

bool RVDBezierPath::isCircular() const { return _circular; }

// The copy is built with append, so overflowed coordinates are caught, and the result is not
// marked circular even when the transform only moves a circle.
Ref<RVDBezierPath> RVDBezierPath::pathByApplyingTransform(GFAffineTransform transform) const {
    Ref<RVDBezierPath> path = make();
    path->_elements.reserve(_elements.size());
    for (Element e : _elements) {
        for (GFPoint& p : e.points) p = GFPointApplyAffineTransform(p, transform);
        if (!path->append(e)) return make();  // a transform that overflows leaves nothing
    }
    return path;
}

// When maxPoints is reached, the points gathered so far are returned, so a caller that needs the
// whole outline must pass a large enough limit.
std::vector<std::vector<GFPoint>> RVDBezierPath::flattenedSubpaths(size_t maxPoints) const {
    std::vector<std::vector<GFPoint>> out;
    size_t total = 0;
    GFPoint current{};
    auto add = [&](GFPoint p) {
        if (total >= maxPoints) return false;
        out.back().push_back(p);
        ++total;
        return true;
    };
    for (const Element& e : _elements) {
        switch (e.type) {
        case RVDMoveTo:
            out.emplace_back();
            if (!add(e.points[2])) return out;
            break;
        case RVDLineTo:
            if (!add(e.points[2])) return out;
            break;
        case RVDCurveTo:
            // Counting starts at 1 because t = 0 would repeat the current point, which the
            // previous element already added. The eighth step has t = 1 and lands on the curve's
            // end.
            for (int i = 1; i <= kCurveSegments; ++i)
                if (!add(cubicAt(current, e.points[0], e.points[1], e.points[2], GFFloat(i) / kCurveSegments))) return out;
            break;
        case RVDClosePath:
            break;
        }
        if (e.type != RVDClosePath) current = e.points[2];
    }
    return out;
}

bool RVDBezierPath::containsPoint(GFPoint point) const {
    // No element flattens to more than kCurveSegments points, so this limit never cuts an outline
    // short.
    return polygonsContainPoint(flattenedSubpaths(kMaxElementCount * kCurveSegments), point);
}

namespace {

// Twice the signed area of the triangle o, a, b: positive for a left turn with y up, zero when the
// points are in line. For (0,0), (1,0), (1,1) it is 1.
GFFloat cross(GFPoint o, GFPoint a, GFPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Andrew's monotone chain, counter-clockwise in a y-up reading (any orientation does for the sum below).
std::vector<GFPoint> convexHull(std::vector<GFPoint> points) {
    // Sorting by x, then y, puts equal points side by side, which std::unique needs, and gives the
    // chains below their left-to-right order.
    std::sort(points.begin(), points.end(), [](GFPoint a, GFPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end(), [](GFPoint a, GFPoint b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    // One or two distinct points are returned as they are, so callers must cope with a hull that
    // has no area.
    if (points.size() < 3) return points;
    std::vector<GFPoint> hull(2 * points.size());
    size_t k = 0;
    // Builds the lower chain from left to right, dropping the last point while it does not make a
    // left turn. The test is <= 0, so points in the middle of a straight edge go too.
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    // The upper chain runs back from right to left. Starting t at k + 1 keeps its removals from
    // eating into the finished lower chain.
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
        hull[k++] = points[i - 1];
    }
    // The upper chain ends on the leftmost point, which already opens the hull, so the repeated
    // last entry is cut off.
    hull.resize(k - 1);
    return hull;
}

}  // namespace

// Flattens all subpaths into one set of points, takes their hull and replaces each hull corner by
// an arc of radius offset, swept from the normal of the incoming edge to that of the outgoing one.
// Holes and hollows therefore vanish. The join style has no effect.
Ref<RVDBezierPath> RVDBezierPath::bezierPathByOffsettingPath_joinStyle_withThreshold(const RVDBezierPath* path,
                                                                                     GFFloat offset, int64_t,
                                                                                     GFFloat threshold) {
    if (!path || path->isEmpty()) return nullptr;
    std::vector<GFPoint> points;
    for (const auto& subpath : path->flattenedSubpaths(kMaxElementCount)) points.insert(points.end(), subpath.begin(), subpath.end());
    std::vector<GFPoint> hull = convexHull(std::move(points));
    if (hull.empty()) return nullptr;
    // Written as a negated comparison so that NaN is caught as well. Without a usable offset the
    // result is the plain hull, not the original outline.
    if (!(offset > 0) || !std::isfinite(offset)) return makeWithPolygon(hull);
    if (!(threshold > 0) || !std::isfinite(threshold)) threshold = 1;
    // The chord of an arc of radius r over angle s strays r(1 - cos(s/2)) from it.
    const GFFloat step = 2 * std::acos(std::max<GFFloat>(-1, 1 - std::min(threshold, offset) / offset));
    const GFFloat pi = std::acos(GFFloat(-1));
    std::vector<GFPoint> out;
    const size_t n = hull.size();
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i =
        // 0.
        const GFPoint prev = hull[(i + n - 1) % n], p = hull[i], next = hull[(i + 1) % n];
        // Outward normals of the edges in and out (the hull runs counter-clockwise, y up).
        GFFloat a0 = std::atan2(-(p.x - prev.x), p.y - prev.y), a1 = std::atan2(-(next.x - p.x), next.y - p.y);
        // A single point has no edges to take normals from, so it gets a full turn and becomes a
        // circle. Two points need no such case: the normals at each end are opposite, which gives
        // two half circles.
        if (n == 1) a0 = 0, a1 = 2 * pi;
        while (a1 < a0) a1 += 2 * pi;
        // With offset 10 and threshold 1, step is 2 · acos(0.9) ≈ 0.90 radians, so the quarter
        // turn at a square's corner (1.57) takes 2 segments and 3 points.
        const int segments = std::max(1, int(std::ceil((a1 - a0) / step)));
        // Both ends of the arc are emitted; the straight sides arise where one corner's last point
        // joins the next corner's first. The size check leaves room for the closing element,
        // without which makeWithPolygon would return null.
        for (int k = 0; k <= segments && out.size() + 2 < kMaxElementCount; ++k) {
            const GFFloat a = a0 + (a1 - a0) * k / segments;
            out.push_back({p.x + offset * std::cos(a), p.y + offset * std::sin(a)});
        }
    }
    return makeWithPolygon(out);
}

Ref<RVDBezierPath> RVDBezierPath::exteriorOfPath() const {
    const auto subpaths = flattenedSubpaths(kMaxElementCount);
    const std::vector<GFPoint>* outer = nullptr;
    // Starting below zero lets a subpath without area, such as a single line, be chosen when there
    // is nothing larger. Of equal boxes the first wins; a 10 × 10 outline (100) beats a 4 × 4 hole
    // (16).
    GFFloat largest = -1;
    for (const auto& subpath : subpaths) {
        if (subpath.empty()) continue;
        GFFloat minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (GFPoint q : subpath) minX = std::min(minX, q.x), minY = std::min(minY, q.y), maxX = std::max(maxX, q.x), maxY = std::max(maxY, q.y);
        if ((maxX - minX) * (maxY - minY) > largest) largest = (maxX - minX) * (maxY - minY), outer = &subpath;
    }
    return outer ? makeWithPolygon(*outer) : nullptr;
}

// Counts the edges crossed by a ray from the point towards larger x and flips the answer at each.
// All polygons share one flag, so a point inside both an outline and its hole comes out as
// outside.
bool RVDBezierPath::polygonsContainPoint(const std::vector<std::vector<GFPoint>>& polygons, GFPoint point) {
    if (!finitePoint(point)) return false;
    bool inside = false;
    for (const std::vector<GFPoint>& poly : polygons) {
        // j starts at the last point, so the edge that closes the polygon is included even when
        // the path was left open.
        for (size_t i = 0, j = poly.size() ? poly.size() - 1 : 0; i < poly.size(); j = i++) {
            const GFPoint a = poly[i], b = poly[j];
            // The strict test on one side only counts a corner lying exactly on the ray once, and
            // it skips horizontal edges, so the division never meets b.y equal to a.y.
            if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
    }
    return inside;
}

Ref<GFPath> RVDBezierPath::gfPath() const {
    Ref<GFPath> path = GFPath::make();
    for (const Element& e : _elements) {
        switch (e.type) {
        case RVDMoveTo: path->moveToPoint(e.points[2]); break;
        case RVDLineTo: path->addLineToPoint(e.points[2]); break;
        // GFPath takes the control points first and the end last, the order in which they are
        // stored, unlike this class's own curve call.
        case RVDCurveTo: path->addCurveToPoint(e.points[0], e.points[1], e.points[2]); break;
        case RVDClosePath: path->closeSubpath(); break;
        }
    }
    return path;
}

namespace {

// One element in the archive: its type, then six doubles (three points), little-endian as the machine keeps them.
constexpr size_t kArchivedElementSize = 1 + 6 * sizeof(double);


}  // namespace

double RVDBezierPath::yValueFromXValue(double x) const {
    GFPoint current = GFPointZero, start = GFPointZero, first = GFPointZero, last = GFPointZero;
    bool any = false;
    for (const Element& e : _elements) {
        // A close is read as a line back to the start of its subpath, since its own points are
        // placeholders.
        GFPoint end = e.type == RVDClosePath ? start : e.points[2];
        if (e.type == RVDMoveTo) {
            current = start = end;
            if (!any) first = end;
            any = true;
            last = end;
            continue;
        }
        if (!any) first = current, any = true;
        const double lo = std::min(current.x, end.x), hi = std::max(current.x, end.x);
        if (x >= lo && x <= hi) {
            if (e.type != RVDCurveTo) {
                // A vertical segment has no single y for its x; its end is chosen, which also
                // avoids dividing by zero below.
                if (hi == lo) return end.y;
                // From (0, 0) to (10, 20), x = 4 gives 20 × 4 / 10 = 8.
                return current.y + (end.y - current.y) * (x - current.x) / (end.x - current.x);
            }
            // x(t) taken as monotonic over the segment, as a timing curve's is.
            const bool rising = end.x >= current.x;
            double a = 0, b = 1;
            // Each pass halves the range of t, and sixty passes bring it to the limit of a
            // double's precision. Comparing with rising turns the search round for curves that run
            // towards smaller x.
            for (int i = 0; i < 60; ++i) {
                const double m = (a + b) / 2;
                const double mx = cubicAt(current, e.points[0], e.points[1], end, m).x;
                if ((mx < x) == rising) a = m;
                else b = m;
            }
            return cubicAt(current, e.points[0], e.points[1], end, (a + b) / 2).y;
        }
        current = last = end;
    }
    if (!any) return 0;
    // No segment spans x, so the nearer end in x decides; on a tie the first point is used.
    return std::abs(x - first.x) <= std::abs(x - last.x) ? first.y : last.y;
}

void RVDBezierPath::encodeWithCoder(OBCoder* coder) {
    // Every element takes 49 bytes, unused points included, so ten elements make 490 bytes and the
    // reader can find each record by its offset alone.
    std::vector<uint8_t> bytes(_elements.size() * kArchivedElementSize);
    uint8_t* out = bytes.data();
    for (const Element& e : _elements) {
        *out++ = uint8_t(e.type);
        for (const GFPoint& p : e.points) {
            const double v[2] = {double(p.x), double(p.y)};
            std::memcpy(out, v, sizeof v);
            out += sizeof v;
        }
    }
    coder->encodeBytes_length_forKey(bytes.data(), bytes.size(), "elements");
    coder->encodeBool_forKey(_circular, "circular");
}

bool RVDBezierPath::initWithCoder(OBCoder* coder) {
    size_t length = 0;
    const uint8_t* in = coder->decodeBytesForKey_returnedLength("elements", &length);
    if (coder->error()) return false;
    // Reports the reason to the coder and empties the path, so a failed decode does not leave half
    // of the elements behind.
    auto refuse = [&](const char* why) {
        coder->failWithError(obCoderError(4864, std::string("A bezier path cannot be read: ") + why));
        _elements.clear();
        return false;
    };
    // Length and count are checked before reserve, so the archive cannot ask for more memory than
    // the element limit allows. A length of 0 passes and gives an empty path.
    if (length % kArchivedElementSize) return refuse("its elements have the wrong length.");
    if (length / kArchivedElementSize > kMaxElementCount) return refuse("it has too many elements.");
    _elements.clear();
    _elements.reserve(length / kArchivedElementSize);
    for (size_t i = 0; i < length; i += kArchivedElementSize) {
        Element e{};
        // Relies on RVDClosePath being the enum's highest value; a type added after it would be
        // refused here.
        if (in[i] > RVDClosePath) return refuse("an element of an unknown type.");
        e.type = ElementType(in[i]);
        for (int k = 0; k < 3; ++k) {
            double v[2];
            // Point k starts 1 + 16k bytes into the record, which need not be aligned for a
            // double, so the bytes are copied instead of read through a pointer.
            std::memcpy(v, in + i + 1 + k * sizeof v, sizeof v);
            if (!std::isfinite(v[0]) || !std::isfinite(v[1])) return refuse("a point that is not finite.");
            e.points[k] = GFPointMake(v[0], v[1]);
        }
        _elements.push_back(e);
    }
    // Read after the elements and taken as stored; it is not worked out again from their shape.
    _circular = coder->decodeBoolForKey("circular");
    return coder->error() == nullptr;
}

// The strings are the names the methods are registered under and can differ from the C++ ones:
// exteriorOfPath goes by "exteriorOfBezierPath". The factory supplies an empty path.
void RVDBezierPath::obRegister(OBRegistry& r) {
    r.def<RVDBezierPath, OBObject>("RVDBezierPath")
        .factory([] { return Ref<OBObject>(RVDBezierPath::make()); })
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &RVDBezierPath::encodeWithCoder)
        .exposed("initWithCoder:", &RVDBezierPath::initWithCoder)
        .classMethod("supportsSecureCoding", &RVDBezierPath::supportsSecureCoding)
        .exposed("yValueFromXValue:", &RVDBezierPath::yValueFromXValue)
        .exposed("isCircular", &RVDBezierPath::isCircular)
        .exposed("exteriorOfBezierPath", &RVDBezierPath::exteriorOfPath)
        .exposed("isDiamond", &RVDBezierPath::isDiamond)
        .exposed("isLineSegment", &RVDBezierPath::isLineSegment)
        .exposed("isRectangular", &RVDBezierPath::isRectangular)
        .exposed("isTriangular", &RVDBezierPath::isTriangular)
        .exposed("elementCount", &RVDBezierPath::elementCount)
        .exposed("isFlat", &RVDBezierPath::isFlat)
        .exposed("elementAtIndex:", &RVDBezierPath::elementAtIndex)
        .exposed("elementAtIndex:associatedPoints:", &RVDBezierPath::elementAtIndex_associatedPoints)
        .exposed("bounds", &RVDBezierPath::bounds)
        .exposed("containsPoint:", &RVDBezierPath::containsPoint)
        .classMethod("tracedPathForImage:alphaThreshold:pointSpacing:",
                     &RVDBezierPath::tracedPathForImage_alphaThreshold_pointSpacing);
}
