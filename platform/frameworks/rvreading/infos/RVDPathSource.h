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

    // "pathSourceForShapeType:naturalSize:"; an unknown type is a rectangle.
    static Ref<RVDPathSource> pathSourceForShapeType_naturalSize(int32_t type, GFSize naturalSize);

    int32_t type() const noexcept { return _type; }                      // "type"
    GFSize naturalSize() const noexcept { return _naturalSize; }          // "naturalSize"
    // The outline filling (0, 0, naturalSize).
    Ref<RVDBezierPath> bezierPath() const;                                // "bezierPath"
    Ref<RVDPathSource> pathSourceWithNaturalSize(GFSize size) const;

    static void obRegister(OBRegistry&);

private:
    RVDPathSource(int32_t type, GFSize size) : _type(type), _naturalSize(size) {}
    int32_t _type;
    GFSize _naturalSize;
};
