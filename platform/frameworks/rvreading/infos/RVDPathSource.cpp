#include "RVDPathSource.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

OB_REGISTERS(RVDPathSource);

Ref<RVDPathSource> RVDPathSource::pathSourceForShapeType_naturalSize(int32_t type, GFSize naturalSize) {
    if (type < RVDShapeTypeRectangle || type > RVDShapeTypeDiamond) type = RVDShapeTypeRectangle;
    return adopt(new RVDPathSource(type, naturalSize));
}

Ref<RVDBezierPath> RVDPathSource::bezierPath() const {
    const GFFloat w = _naturalSize.width, h = _naturalSize.height;
    switch (_type) {
    case RVDShapeTypeOval: return RVDBezierPath::bezierPathWithOvalInRect({{0, 0}, _naturalSize});
    case RVDShapeTypeTriangle: return RVDBezierPath::makeWithPolygon({{w / 2, 0}, {w, h}, {0, h}});
    case RVDShapeTypeDiamond: return RVDBezierPath::makeWithPolygon({{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}});
    default: return RVDBezierPath::bezierPathWithRect({{0, 0}, _naturalSize});
    }
}

Ref<RVDPathSource> RVDPathSource::pathSourceWithNaturalSize(GFSize size) const {
    return pathSourceForShapeType_naturalSize(_type, size);
}

void RVDPathSource::obRegister(OBRegistry& r) {
    r.def<RVDPathSource, OBObject>("RVDPathSource")
        .classMethod("pathSourceForShapeType:naturalSize:", &RVDPathSource::pathSourceForShapeType_naturalSize)
        .exposed("type", &RVDPathSource::type)
        .exposed("naturalSize", &RVDPathSource::naturalSize)
        .exposed("bezierPath", &RVDPathSource::bezierPath);
}
