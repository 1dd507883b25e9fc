/*
 * Implements the rectangle algebra of the drawing layer as functions on plain values, with no
 * state beyond a few constants. Most operations first settle the null and infinite cases, then
 * standardise, then work on minimum and maximum edges and rebuild a rectangle from them. The null
 * rectangle carries "no result" from one operation to the next, so the overlap test is just an
 * intersection checked for null, and containment is a union compared with the outer rectangle.
 */
#include "platform/draw/geometry/GFGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

const GFPoint GFPointZero{};
const GFSize GFSizeZero{};
const GFRect GFRectZero{};
const GFRect GFRectNull{{std::numeric_limits<GFFloat>::infinity(), std::numeric_limits<GFFloat>::infinity()}, {0, 0}};
// The values are finite: starting at -DBL_MAX / 2 with a width of DBL_MAX puts the maximum edge at
// DBL_MAX / 2, so edge sums do not overflow.
const GFRect GFRectInfinite{{-DBL_MAX / 2, -DBL_MAX / 2}, {DBL_MAX, DBL_MAX}};
const GFEdgeInsets GFEdgeInsetsZero{};

bool GFPointEqualToPoint(GFPoint a, GFPoint b) { return a == b; }
bool GFSizeEqualToSize(GFSize a, GFSize b) { return a == b; }
bool GFEdgeInsetsEqualToEdgeInsets(GFEdgeInsets a, GFEdgeInsets b) { return a == b; }

// One infinite coordinate of either sign is enough, and the size is ignored. Several different
// field values therefore count as null.
bool GFRectIsNull(GFRect r) { return std::isinf(r.origin.x) || std::isinf(r.origin.y); }

bool GFRectIsInfinite(GFRect r) { return GFRectStandardize(r) == GFRectInfinite; }

bool GFRectIsEmpty(GFRect r) { return GFRectIsNull(r) || r.size.width == 0 || r.size.height == 0; }

// Moves the origin to the minimum corner when a size is negative: {40, 60, -30, -40} becomes {10,
// 20, 30, 40}. Each form of null turns into GFRectNull, which lets callers compare the result
// field by field.
GFRect GFRectStandardize(GFRect r) {
    if (GFRectIsNull(r)) return GFRectNull;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

GFFloat GFRectGetMinX(GFRect r) { return GFRectStandardize(r).origin.x; }
GFFloat GFRectGetMinY(GFRect r) { return GFRectStandardize(r).origin.y; }
GFFloat GFRectGetWidth(GFRect r) { return std::fabs(r.size.width); }
GFFloat GFRectGetHeight(GFRect r) { return std::fabs(r.size.height); }
GFFloat GFRectGetMaxX(GFRect r) { return GFRectGetMinX(r) + GFRectGetWidth(r); }
GFFloat GFRectGetMaxY(GFRect r) { return GFRectGetMinY(r) + GFRectGetHeight(r); }
GFFloat GFRectGetMidX(GFRect r) { return GFRectGetMinX(r) + GFRectGetWidth(r) / 2; }
GFFloat GFRectGetMidY(GFRect r) { return GFRectGetMinY(r) + GFRectGetHeight(r) / 2; }

bool GFRectEqualToRect(GFRect a, GFRect b) {
    if (GFRectIsNull(a) || GFRectIsNull(b)) return GFRectIsNull(a) && GFRectIsNull(b);
    return GFRectStandardize(a) == GFRectStandardize(b);
}

GFRect GFRectInset(GFRect r, GFFloat dx, GFFloat dy) {
    if (GFRectIsNull(r)) return GFRectNull;
    r = GFRectStandardize(r);
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    // Only a negative size gives null. A width of 30 inset by 15 leaves a zero-width rectangle,
    // while 16 would leave -2 and gives null.
    if (r.size.width < 0 || r.size.height < 0) return GFRectNull;
    return r;
}

GFRect GFRectOffset(GFRect r, GFFloat dx, GFFloat dy) {
    // The infinite rectangle is recognised by exact field values, so a large enough shift would
    // stop it from being recognised.
    if (GFRectIsNull(r) || GFRectIsInfinite(r)) return r;
    r = GFRectStandardize(r);
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

GFRect GFRectUnion(GFRect a, GFRect b) {
    // Only null is neutral here. An empty rectangle with a finite origin still stretches the
    // result to its position.
    if (GFRectIsNull(a)) return GFRectStandardize(b);
    if (GFRectIsNull(b)) return GFRectStandardize(a);
    if (GFRectIsInfinite(a) || GFRectIsInfinite(b)) return GFRectInfinite;
    GFFloat minX = std::min(GFRectGetMinX(a), GFRectGetMinX(b));
    GFFloat minY = std::min(GFRectGetMinY(a), GFRectGetMinY(b));
    GFFloat maxX = std::max(GFRectGetMaxX(a), GFRectGetMaxX(b));
    GFFloat maxY = std::max(GFRectGetMaxY(a), GFRectGetMaxY(b));
    return GFRectMake(minX, minY, maxX - minX, maxY - minY);
}

GFRect GFRectIntersection(GFRect a, GFRect b) {
    if (GFRectIsNull(a) || GFRectIsNull(b)) return GFRectNull;
    if (GFRectIsInfinite(a)) return GFRectStandardize(b);
    if (GFRectIsInfinite(b)) return GFRectStandardize(a);
    a = GFRectStandardize(a);
    b = GFRectStandardize(b);
    // The comparison with <= rejects shared edges. A zero-width line strictly inside still passes:
    // {15, 0, 0, 100} against {10, 20, 30, 40} gives {15, 20, 0, 40}.
    if (GFRectGetMaxX(a) <= b.origin.x || GFRectGetMaxX(b) <= a.origin.x || GFRectGetMaxY(a) <= b.origin.y ||
        GFRectGetMaxY(b) <= a.origin.y)
        return GFRectNull;
    GFFloat minX = std::max(a.origin.x, b.origin.x);
    GFFloat minY = std::max(a.origin.y, b.origin.y);
    GFFloat maxX = std::min(GFRectGetMaxX(a), GFRectGetMaxX(b));
    GFFloat maxY = std::min(GFRectGetMaxY(a), GFRectGetMaxY(b));
    return GFRectMake(minX, minY, maxX - minX, maxY - minY);
}

bool GFRectIntersectsRect(GFRect a, GFRect b) { return !GFRectIsNull(GFRectIntersection(a, b)); }

bool GFRectContainsPoint(GFRect r, GFPoint p) {
    if (GFRectIsNull(r)) return false;
    r = GFRectStandardize(r);
    return p.x >= r.origin.x && p.x < GFRectGetMaxX(r) && p.y >= r.origin.y && p.y < GFRectGetMaxY(r);
}

bool GFRectContainsRect(GFRect outer, GFRect inner) {
    if (GFRectIsNull(outer)) return false;
    // If inner adds nothing to the union, it lies within outer. A null inner therefore counts as
    // contained.
    return GFRectEqualToRect(GFRectUnion(outer, inner), outer);
}

void GFRectDivide(GFRect r, GFRect* slice, GFRect* remainder, GFFloat amount, GFRectEdge edge) {
    GFRect s = GFRectNull, rest = GFRectNull;
    if (!GFRectIsNull(r)) {
        r = GFRectStandardize(r);
        s = rest = r;
        bool horizontal = edge == GFRectMinXEdge || edge == GFRectMaxXEdge;
        GFFloat extent = horizontal ? r.size.width : r.size.height;
        // Standardising first guarantees extent is not negative, which std::clamp needs because
        // its lower bound must not exceed its upper one.
        amount = std::clamp(amount, GFFloat(0), extent);
        // Member pointers let the same arithmetic serve both axes. For {10, 20, 30, 40} cut by 12
        // from the maximum y edge, the slice starts at 20 + 28 = 48 and the remainder keeps y 20
        // with height 28.
        GFFloat GFPoint::*axis = horizontal ? &GFPoint::x : &GFPoint::y;
        GFFloat GFSize::*length = horizontal ? &GFSize::width : &GFSize::height;
        s.size.*length = amount;
        rest.size.*length = extent - amount;
        if (edge == GFRectMinXEdge || edge == GFRectMinYEdge)
            rest.origin.*axis += amount;
        else
            s.origin.*axis += extent - amount;
    }
    // Either result may be left out by passing a null pointer.
    if (slice) *slice = s;
    if (remainder) *remainder = rest;
}

GFRect GFRectIntegral(GFRect r) {
    if (GFRectIsNull(r) || GFRectIsInfinite(r)) return r;
    r = GFRectStandardize(r);
    GFFloat minX = std::floor(r.origin.x), minY = std::floor(r.origin.y);
    // Rounding the edges, not the size, keeps the whole area covered: x 0.5 with width 1.2 ends at
    // 1.7, so it becomes 0 to 2.
    GFFloat maxX = std::ceil(GFRectGetMaxX(r)), maxY = std::ceil(GFRectGetMaxY(r));
    return GFRectMake(minX, minY, maxX - minX, maxY - minY);
}

GFRect GFEdgeInsetsInsetRect(GFRect r, GFEdgeInsets insets) {
    // Works on the fields as given, so insets larger than the rectangle leave a negative size, not
    // null.
    r.origin.x += insets.left;
    r.origin.y += insets.top;
    r.size.width -= insets.left + insets.right;
    r.size.height -= insets.top + insets.bottom;
    return r;
}
