/*
 * Makes, combines and compares placements of a layout in its parent. Every way of making one
 * passes through makeWithSize_transform, which turns an unusable size or transform into the empty
 * geometry, so callers get an object and not null. Appending and translating return new objects
 * and leave the receiver as it was.
 */
#include "RVDLayoutGeometry.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"

#include <functional>
#include <sstream>

OB_REGISTERS(RVDLayoutGeometry);

Ref<RVDLayoutGeometry> RVDLayoutGeometry::makeWithSize_transform(GFSize size, GFAffineTransform transform) {
    // empty() calls this function too, so both checks must accept a zero size and the identity
    // transform; otherwise the two would call each other without end.
    if (!RVDIsSaneSize(size) || !RVDIsSaneTransform(transform)) return empty();
    return adopt(new RVDLayoutGeometry(size, transform));
}

Ref<RVDLayoutGeometry> RVDLayoutGeometry::makeWithFrame(GFRect frame) {
    // Makes a negative extent positive by moving the origin: x 10 with width -4 becomes x 6 with
    // width 4.
    frame = GFRectStandardize(frame);
    return makeWithSize_transform(frame.size, GFAffineTransformMakeTranslation(frame.origin.x, frame.origin.y));
}

Ref<RVDLayoutGeometry> RVDLayoutGeometry::makeWithInfoGeometry(const RVDInfoGeometry* geometry) {
    // Has to come before the first read of the geometry's values.
    if (!RVDIsSaneInfoGeometry(geometry)) return empty();
    return makeWithSize_transform(geometry->size(), geometry->transform());
}

GFRect RVDLayoutGeometry::frame() const { return GFRectApplyAffineTransform({{0, 0}, _size}, _transform); }

Ref<RVDLayoutGeometry> RVDLayoutGeometry::geometryByAppendingTransform(GFAffineTransform transform) const {
    // Only the transform changes; halving a 40 by 20 layout halves its frame and leaves its size.
    // An unusable product gives the empty geometry.
    return makeWithSize_transform(_size, GFAffineTransformConcat(_transform, transform));
}

Ref<RVDLayoutGeometry> RVDLayoutGeometry::geometryByTranslating(GFFloat dx, GFFloat dy) const {
    return geometryByAppendingTransform(GFAffineTransformMakeTranslation(dx, dy));
}

bool RVDLayoutGeometry::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const RVDLayoutGeometry*>(other);
    return o && GFSizeEqualToSize(o->_size, _size) && GFAffineTransformEqualToTransform(o->_transform, _transform);
}

bool RVDLayoutGeometry::differsInMoreThanTranslationFrom(const RVDLayoutGeometry* other) const {
    if (!other) return true;
    const GFAffineTransform& a = _transform;
    const GFAffineTransform& b = other->_transform;
    // Exact comparison, with tx and ty left out, so a mere move returns false.
    return !GFSizeEqualToSize(_size, other->_size) || a.a != b.a || a.b != b.b || a.c != b.c || a.d != b.d;
}

size_t RVDLayoutGeometry::hash() const {
    std::hash<double> h;
    // Shifts bind tighter than ^, so each hash is shifted before mixing. Geometries differing only
    // in scale or rotation share a hash, and isEqual tells them apart.
    return h(_size.width) ^ h(_size.height) << 1 ^ h(_transform.tx) << 2 ^ h(_transform.ty) << 3;
}

std::string RVDLayoutGeometry::description() const {
    std::ostringstream s;
    s << "<RVDLayoutGeometry size " << _size.width << "x" << _size.height << " transform [" << _transform.a << " "
      << _transform.b << " " << _transform.c << " " << _transform.d << " " << _transform.tx << " " << _transform.ty << "]>";
    return s.str();
}

void RVDLayoutGeometry::obRegister(OBRegistry& r) {
    r.def<RVDLayoutGeometry, OBObject>("RVDLayoutGeometry")
        .classMethod("initWithSize:transform:", &RVDLayoutGeometry::makeWithSize_transform)
        .classMethod("initWithFrame:", &RVDLayoutGeometry::makeWithFrame)
        .exposed("size", &RVDLayoutGeometry::size)
        .exposed("transform", &RVDLayoutGeometry::transform)
        .exposed("frame", &RVDLayoutGeometry::frame)
        .exposed("differsInMoreThanTranslationFrom:", &RVDLayoutGeometry::differsInMoreThanTranslationFrom);
}
