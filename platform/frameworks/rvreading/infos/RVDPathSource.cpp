/*
 * Builds shape outlines on demand from a kind number and a natural size, and gives resized or zone
 * copies of a source. Making a source and copying it by zone are sent through the runtime and land
 * in the impl_ methods registered at the end, while resizing calls copySource directly. No path is
 * kept: bezierPath works it out again from the two fields at each call.
 */
#include "RVDPathSource.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

#include <typeinfo>

OB_REGISTERS(RVDPathSource);

Ref<RVDPathSource> RVDPathSource::pathSourceForShapeType_naturalSize(int32_t type, GFSize naturalSize) {
    static const OBSel sel = obSel("pathSourceForShapeType:naturalSize:");
    return obCast<RVDPathSource>(obSend<Ref<OBObject>>(obClassOf<RVDPathSource>(), sel, type, naturalSize));
}

Ref<OBObject> RVDPathSource::impl_pathSourceForShapeType_naturalSize(int32_t type, GFSize naturalSize) {
    // The test relies on the rectangle being the lowest kind and the diamond the highest, so -1
    // and 4 both become 0.
    if (type < RVDShapeTypeRectangle || type > RVDShapeTypeDiamond) type = RVDShapeTypeRectangle;
    return Ref<OBObject>(adopt(new RVDPathSource(type, naturalSize)));
}

Ref<RVDBezierPath> RVDPathSource::bezierPath() const {
    const GFFloat w = _naturalSize.width, h = _naturalSize.height;
    switch (_type) {
    case RVDShapeTypeOval: return RVDBezierPath::bezierPathWithOvalInRect({{0, 0}, _naturalSize});
    // Corners start at the top middle: a size of 100 by 50 gives (50, 0), (100, 50), (0, 50).
    case RVDShapeTypeTriangle: return RVDBezierPath::makeWithPolygon({{w / 2, 0}, {w, h}, {0, h}});
    case RVDShapeTypeDiamond: return RVDBezierPath::makeWithPolygon({{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}});
    // Takes the rectangle and also any number put in by setType, which does not check its range.
    default: return RVDBezierPath::bezierPathWithRect({{0, 0}, _naturalSize});
    }
}

Ref<RVDPathSource> RVDPathSource::pathSourceWithNaturalSize(GFSize size) const {
    // copySource is virtual, so a kind that overrides it keeps its own values here. The size is
    // written to the copy, and this source stays as it was.
    Ref<RVDPathSource> resized = copySource();
    resized->_naturalSize = size;
    return resized;
}

Ref<OBObject> RVDPathSource::copyWithZone(void* zone) const {
    static const OBSel sel = obSel("copyWithZone:");
    return obSend<Ref<OBObject>>(this, sel, zone);
}

Ref<OBObject> RVDPathSource::impl_copyWithZone(void*) const { return copySource(); }

bool RVDPathSource::isEqual(const OBObject* other) const {
    if (other == this) return true;
    const auto* source = dynamic_cast<const RVDPathSource*>(other);
    // The exact class must match before isEqualSource is asked. Otherwise a base source could
    // equal a derived one but not the other way round, since the base's isEqualSource answers
    // true.
    return source && typeid(*source) == typeid(*this) && source->_type == _type &&
           source->_naturalSize.width == _naturalSize.width && source->_naturalSize.height == _naturalSize.height &&
           isEqualSource(*source);
}

void RVDPathSource::obRegister(OBRegistry& r) {
    r.def<RVDPathSource, OBObject>("RVDPathSource")
        .classDispatched("pathSourceForShapeType:naturalSize:", &RVDPathSource::impl_pathSourceForShapeType_naturalSize)
        .exposed("type", &RVDPathSource::type)
        .exposed("naturalSize", &RVDPathSource::naturalSize)
        .dispatched("copyWithZone:", &RVDPathSource::impl_copyWithZone)
        .exposed("bezierPath", &RVDPathSource::bezierPath);
}
