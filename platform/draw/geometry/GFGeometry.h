#pragma once
// Points, sizes, rectangles and edge insets of the 2-D drawing layer, with the
// platform's rectangle operations. Rectangles may have negative sizes; the
// operations standardise them first. The null rectangle (origin at infinity)
// stands for "no rectangle" and the infinite rectangle for "everywhere".

#include "platform/core/OBTypeEncoding.h"

#include <cstdint>

using GFFloat = double;

struct GFPoint {
    GFFloat x = 0;
    GFFloat y = 0;
    bool operator==(const GFPoint&) const = default;
};

struct GFSize {
    GFFloat width = 0;
    GFFloat height = 0;
    bool operator==(const GFSize&) const = default;
};

struct GFRect {
    GFPoint origin;
    GFSize size;
    // Exact field equality; GFRectEqualToRect compares standardised rectangles.
    bool operator==(const GFRect&) const = default;
};

struct GFEdgeInsets {
    GFFloat top = 0;
    GFFloat left = 0;
    GFFloat bottom = 0;
    GFFloat right = 0;
    bool operator==(const GFEdgeInsets&) const = default;
};

OB_STRUCT_ENCODING(GFPoint, "{GFPoint=dd}");
OB_STRUCT_ENCODING(GFSize, "{GFSize=dd}");
OB_STRUCT_ENCODING(GFRect, "{GFRect={GFPoint=dd}{GFSize=dd}}");
OB_STRUCT_ENCODING(GFEdgeInsets, "{GFEdgeInsets=dddd}");

// The edge a division starts from.
enum GFRectEdge : uint32_t {
    GFRectMinXEdge = 0,
    GFRectMinYEdge = 1,
    GFRectMaxXEdge = 2,
    GFRectMaxYEdge = 3,
};

extern const GFPoint GFPointZero;
extern const GFSize GFSizeZero;
extern const GFRect GFRectZero;
extern const GFRect GFRectNull;
extern const GFRect GFRectInfinite;
extern const GFEdgeInsets GFEdgeInsetsZero;

inline GFPoint GFPointMake(GFFloat x, GFFloat y) { return {x, y}; }
inline GFSize GFSizeMake(GFFloat width, GFFloat height) { return {width, height}; }
inline GFRect GFRectMake(GFFloat x, GFFloat y, GFFloat width, GFFloat height) { return {{x, y}, {width, height}}; }
inline GFEdgeInsets GFEdgeInsetsMake(GFFloat top, GFFloat left, GFFloat bottom, GFFloat right) {
    return {top, left, bottom, right};
}

bool GFPointEqualToPoint(GFPoint a, GFPoint b);
bool GFSizeEqualToSize(GFSize a, GFSize b);
bool GFEdgeInsetsEqualToEdgeInsets(GFEdgeInsets a, GFEdgeInsets b);

// Edge values of the standardised rectangle.
GFFloat GFRectGetMinX(GFRect r);
GFFloat GFRectGetMidX(GFRect r);
GFFloat GFRectGetMaxX(GFRect r);
GFFloat GFRectGetMinY(GFRect r);
GFFloat GFRectGetMidY(GFRect r);
GFFloat GFRectGetMaxY(GFRect r);
GFFloat GFRectGetWidth(GFRect r);
GFFloat GFRectGetHeight(GFRect r);

bool GFRectIsNull(GFRect r);
bool GFRectIsInfinite(GFRect r);
// Null, or without area.
bool GFRectIsEmpty(GFRect r);
bool GFRectEqualToRect(GFRect a, GFRect b);

// Non-negative width and height, same area; the null rectangle stays null.
GFRect GFRectStandardize(GFRect r);
// Moved in by dx on the left and right, dy at top and bottom; null when nothing is left.
GFRect GFRectInset(GFRect r, GFFloat dx, GFFloat dy);
GFRect GFRectOffset(GFRect r, GFFloat dx, GFFloat dy);
// The smallest rectangle holding both; a null rectangle adds nothing.
GFRect GFRectUnion(GFRect a, GFRect b);
// The common part; null when the rectangles do not overlap (touching edges do not).
GFRect GFRectIntersection(GFRect a, GFRect b);
bool GFRectIntersectsRect(GFRect a, GFRect b);
// Half-open: the minimum edges belong to the rectangle, the maximum edges do not.
bool GFRectContainsPoint(GFRect r, GFPoint p);
bool GFRectContainsRect(GFRect outer, GFRect inner);
// Cuts a slice of the amount (clamped to the rectangle) from the edge; the rest is the remainder.
void GFRectDivide(GFRect r, GFRect* slice, GFRect* remainder, GFFloat amount, GFRectEdge edge);
// The smallest rectangle of whole numbers that holds the rectangle.
GFRect GFRectIntegral(GFRect r);

GFRect GFEdgeInsetsInsetRect(GFRect r, GFEdgeInsets insets);
