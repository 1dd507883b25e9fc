#pragma once
// The engine's layer additions: the transform that scales a layer about one of
// its points after moving it, whatever its anchor point. Views of the textbook
// zoom pages and figures with them.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXTransform3D.h"

class UXLayer;

// "transformToScale:aroundBoundsPoint:afterOffset:": the layer is moved by the
// offset, then scaled by the factor about the point, given in its bounds.
UXTransform3D transformToScale_aroundBoundsPoint_afterOffset(const UXLayer* layer, GFFloat scale, GFPoint point,
                                                             GFPoint offset);
// "transformToScale:aroundAnchorPoint:afterOffset:": the same about a point given
// as an anchor point (0 to 1 across the bounds).
UXTransform3D transformToScale_aroundAnchorPoint_afterOffset(const UXLayer* layer, GFFloat scale, GFPoint anchorPoint,
                                                             GFPoint offset);
