#pragma once
// Splits a line around a polygon: the parts of the line's rectangle the polygon
// leaves free within the line's height, left to right. Wrap types: 0 none (the
// whole line), 1 around (both sides), 2 above and below (no part: the line moves
// below the polygon), 3 the larger side only. With no part free, the skip hint is
// how far down the line must move to clear the polygon, at least a point.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <vector>

class OBRegistry;

class RVWPTextWrapper : public OBObject {
public:
    static constexpr uint64_t kMaxSegments = 128;
    // "splitLine:lineSegmentRects:polygon:type:skipHint:": the segments into the buffer (at most
    // kMaxSegments); their count. Points that are not finite make the polygon none.
    static uint64_t splitLine_lineSegmentRects_polygon_type_skipHint(GFRect line, GFRect* segments,
                                                                     const std::vector<GFPoint>& polygon, int32_t type,
                                                                     double* skipHint);
    // The polygon's horizontal extent inside the band of y; false when it does not reach into it.
    static bool extentInBand(const std::vector<GFPoint>& polygon, double top, double bottom, double* minX, double* maxX);
    static void obRegister(OBRegistry&);
};
