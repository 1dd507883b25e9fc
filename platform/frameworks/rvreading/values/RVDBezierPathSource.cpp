/*
 * Holds a path unchanged and fits it to the natural size each time the outline is asked for.
 * Resizing therefore never builds on an already scaled path.
 */
#include "RVDBezierPathSource.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"

OB_REGISTERS(RVDBezierPathSource);

RVDBezierPathSource::RVDBezierPathSource(Ref<RVDBezierPath> path, GFSize size) : RVDPathSource(0, size), mPath(std::move(path)) {}

Ref<RVDBezierPathSource> RVDBezierPathSource::pathSourceWithBezierPath(RVDBezierPath* path) {
    if (!path || path->isEmpty()) return nullptr;
    // The natural size starts as the bounds' size, so the first scale is 1.
    return adopt(new RVDBezierPathSource(Ref<RVDBezierPath>(path), path->bounds().size));
}

Ref<RVDBezierPath> RVDBezierPathSource::path() const { return mPath; }

Ref<RVDBezierPath> RVDBezierPathSource::bezierPath() const {
    const GFRect bounds = mPath->bounds();
    const GFSize size = naturalSize();
    // A flat side (a line's height) keeps its own extent.
    const double sx = bounds.size.width > 0 ? size.width / bounds.size.width : 1;
    const double sy = bounds.size.height > 0 ? size.height / bounds.size.height : 1;
    // Moves the bounds' corner to the origin before scaling, so it stays there. With bounds 50 by
    // 40 at (10, 20) and a natural size of 100 by 40, the point (60, 60) goes to (50, 40), then
    // (100, 40).
    return mPath->pathByApplyingTransform(GFAffineTransformConcat(
        GFAffineTransformMakeTranslation(-bounds.origin.x, -bounds.origin.y), GFAffineTransformMakeScale(sx, sy)));
}

// The cast is unchecked: other must already be of this class.
bool RVDBezierPathSource::isEqualSource(const RVDPathSource& other) const {
    return rvdEqualParts(static_cast<const RVDBezierPathSource&>(other).mPath.get(), mPath.get());
}

void RVDBezierPathSource::obRegister(OBRegistry& r) {
    r.def<RVDBezierPathSource, RVDPathSource>("RVDBezierPathSource")
        .classMethod("pathSourceWithBezierPath:", &RVDBezierPathSource::pathSourceWithBezierPath)
        .exposed("path", &RVDBezierPathSource::path)
        .ivar("mPath", &RVDBezierPathSource::mPath);
}
