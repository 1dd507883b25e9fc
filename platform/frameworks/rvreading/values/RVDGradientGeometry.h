#pragma once
// Where a gradient runs in the box it fills, in fractions of the box (0 to 1
// across): a linear one from its start to its end point, a radial one out from
// its focus to the circle of its centre and radius. The defaults are the plain
// gradient's: left to right, and from the middle to the box's half width.

#include "platform/draw/geometry/GFGeometry.h"

struct RVDGradientGeometry {
    GFPoint start{0, 0};
    GFPoint end{1, 0};
    GFPoint center{0.5, 0.5};
    GFFloat radius = 0.5;
    GFPoint focus{0.5, 0.5};
    bool operator==(const RVDGradientGeometry&) const = default;

    // Figures that are no number take the default's; a radius is not below 0, and no figure passes
    // 1,000 boxes either way.
    static RVDGradientGeometry heldInRange(RVDGradientGeometry geometry);
};
