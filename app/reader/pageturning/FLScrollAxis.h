#pragma once
// Geometry along and across a scroll axis: y when vertical, x when horizontal.

#include "platform/draw/geometry/GFGeometry.h"

namespace flscrollaxis {
inline GFFloat along(GFPoint p, bool vertical) { return vertical ? p.y : p.x; }
inline GFFloat along(GFSize s, bool vertical) { return vertical ? s.height : s.width; }
inline GFFloat minAlong(GFRect r, bool vertical) { return vertical ? r.origin.y : r.origin.x; }
inline GFFloat maxAlong(GFRect r, bool vertical) { return minAlong(r, vertical) + along(r.size, vertical); }
inline GFPoint withAlong(GFPoint p, GFFloat value, bool vertical) { return vertical ? GFPoint{p.x, value} : GFPoint{value, p.y}; }
// A rectangle of the size at a position along the axis, at 0 across.
inline GFRect placedAlong(GFFloat position, GFSize size, bool vertical) {
    return vertical ? GFRect{{0, position}, size} : GFRect{{position, 0}, size};
}
}  // namespace flscrollaxis
