/*
 * Scales and centres a layout geometry in a frame by extending its transform, leaving its own size
 * as it was.
 */
#include "app/textbook/widgets/HXWLayoutGeometryFitting.h"

#include <algorithm>
#include <cmath>

// The smaller ratio wins, so both sides fit: 200 x 100 into 100 x 100 gives 0.5. An empty or NaN
// size gives 1.
GFFloat hxwScaleToFitSizeInSize(GFSize size, GFSize target) {
    if (!(size.width > 0 && size.height > 0)) return 1;
    const GFFloat scale = std::min(target.width / size.width, target.height / size.height);
    return std::isfinite(scale) ? scale : 1;
}

// The order matters: the geometry's centre goes to the origin, is scaled there, then moves to the
// frame's centre. Scaling first would shift the centre too. A scale that isn't finite and positive
// counts as 1.
Ref<RVDLayoutGeometry> hxwFitLayoutGeometryInFrame(const RVDLayoutGeometry* geometry, GFRect frame, GFFloat scale) {
    if (!geometry) return nullptr;
    if (!std::isfinite(scale) || !(scale > 0)) scale = 1;
    const GFRect f = geometry->frame();
    GFAffineTransform t = geometry->transform();
    t = GFAffineTransformConcat(t, GFAffineTransformMakeTranslation(-GFRectGetMidX(f), -GFRectGetMidY(f)));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeScale(scale, scale));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeTranslation(GFRectGetMidX(frame), GFRectGetMidY(frame)));
    return RVDLayoutGeometry::makeWithSize_transform(geometry->size(), t);
}

Ref<RVDLayoutGeometry> hxwFitLayoutGeometryInFrame(const RVDLayoutGeometry* geometry, GFRect frame) {
    return hxwFitLayoutGeometryInFrame(geometry, frame, geometry ? hxwScaleToFitSizeInSize(geometry->frame().size, frame.size) : 1);
}
