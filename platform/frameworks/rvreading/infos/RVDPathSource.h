#pragma once
// What a shape's outline is made from: a kind of shape at a natural size. The
// path is made again for each size, so a shape resized keeps its kind.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class OBRegistry;
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

class RVDPathSource : public OBObject {
public:
    enum ShapeType : int32_t {
        RVDShapeTypeRectangle = 0,
        RVDShapeTypeOval = 1,
        RVDShapeTypeTriangle = 2,
        RVDShapeTypeDiamond = 3,
    };

    // "pathSourceForShapeType:naturalSize:" (sent through the runtime, so a category may add to it); an
    // unknown type is a rectangle.
    static Ref<RVDPathSource> pathSourceForShapeType_naturalSize(int32_t type, GFSize naturalSize);
    static Ref<OBObject> impl_pathSourceForShapeType_naturalSize(int32_t type, GFSize naturalSize);

    int32_t type() const noexcept { return _type; }                      // "type"
    GFSize naturalSize() const noexcept { return _naturalSize; }          // "naturalSize"
    // The outline filling (0, 0, naturalSize); each kind of source makes its own.
    virtual Ref<RVDBezierPath> bezierPath() const;                        // "bezierPath"
    Ref<RVDPathSource> pathSourceWithNaturalSize(GFSize size) const;
    // "copyWithZone:" (sent through the runtime): an equal source of the same kind (the zone is not used).
    Ref<OBObject> copyWithZone(void* zone) const;
    Ref<OBObject> impl_copyWithZone(void* zone) const;
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

protected:
    RVDPathSource(int32_t type, GFSize size) : _type(type), _naturalSize(size) {}
    // The kinds copy their values (the object itself is never copied).
    RVDPathSource(const RVDPathSource& other) : OBObject(), _type(other._type), _naturalSize(other._naturalSize) {}
    // A new source of this kind with this one's values.
    virtual Ref<RVDPathSource> copySource() const { return adopt(new RVDPathSource(*this)); }
    // The kinds' own values; the base compares kind, type and size.
    virtual bool isEqualSource(const RVDPathSource&) const { return true; }
    void setType(int32_t type) noexcept { _type = type; }
    void setNaturalSize(GFSize size) noexcept { _naturalSize = size; }

private:
    int32_t _type;
    GFSize _naturalSize;
};
