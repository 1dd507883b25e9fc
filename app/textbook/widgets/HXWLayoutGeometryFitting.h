#pragma once
// Fitting a child's geometry into a frame, for widget layouts that scale their
// stage into a box (a gutter box's left third, the expanded view's bounds).

#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

// The ratio that fits the size inside the target; 1 for a size without area or a target that is not finite.
GFFloat hxwScaleToFitSizeInSize(GFSize size, GFSize target);
// The geometry keeps its size and is centred in the frame, scaled by the given scale (1 when it is not
// finite or not above 0); none for none.
Ref<RVDLayoutGeometry> hxwFitLayoutGeometryInFrame(const RVDLayoutGeometry* geometry, GFRect frame, GFFloat scale);
// The same, scaled to fit the frame.
Ref<RVDLayoutGeometry> hxwFitLayoutGeometryInFrame(const RVDLayoutGeometry* geometry, GFRect frame);
