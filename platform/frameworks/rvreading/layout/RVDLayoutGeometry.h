#pragma once
// Where a layout stands in its parent: a size, and the transform from the
// layout's own coordinates (origin top left) to the parent's. Immutable.

#include "platform/core/OBObject.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class RVDInfoGeometry;

class RVDLayoutGeometry : public OBObject {
public:
    static Ref<RVDLayoutGeometry> makeWithSize_transform(GFSize size, GFAffineTransform transform);  // "initWithSize:transform:"
    static Ref<RVDLayoutGeometry> makeWithFrame(GFRect frame);                                       // "initWithFrame:"
    static Ref<RVDLayoutGeometry> makeWithInfoGeometry(const RVDInfoGeometry* geometry);             // "initWithInfoGeometry:"
    // Nothing at the origin: what hostile geometry lays out as.
    static Ref<RVDLayoutGeometry> empty() { return makeWithSize_transform({0, 0}, GFAffineTransformIdentity); }

    GFSize size() const noexcept { return _size; }                    // "size"
    GFAffineTransform transform() const noexcept { return _transform; }  // "transform"
    // The box of the transformed bounds, in the parent's coordinates.
    GFRect frame() const;                                             // "frame"
    bool isEmpty() const noexcept { return !(_size.width > 0 && _size.height > 0); }

    // Followed by another transform (this one first).
    Ref<RVDLayoutGeometry> geometryByAppendingTransform(GFAffineTransform transform) const;
    Ref<RVDLayoutGeometry> geometryByTranslating(GFFloat dx, GFFloat dy) const;
    // "differsInMoreThanTranslationFrom:": another size, or another scale, rotation or skew; none differs.
    bool differsInMoreThanTranslationFrom(const RVDLayoutGeometry* other) const;

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    RVDLayoutGeometry(GFSize size, GFAffineTransform transform) : _size(size), _transform(transform) {}
    GFSize _size;
    GFAffineTransform _transform;
};
