#pragma once
// The factor that fits one size inside another keeping its shape (1 for an empty size): the animators
// scale covers, pages and artwork onto each other with it.

#include "platform/draw/GFGeometry.h"

#include <algorithm>

inline double flAspectFitScale(GFSize size, GFSize into) {
    if (!(size.width > 0) || !(size.height > 0)) return 1;
    return std::min(into.width / size.width, into.height / size.height);
}

inline GFPoint flCentreOf(GFRect r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }
