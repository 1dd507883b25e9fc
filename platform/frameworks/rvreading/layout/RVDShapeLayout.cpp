/*
 * Turns a shape info's path source into an outline at the laid-out size and keeps it until that
 * size changes. Text wrapping gets the same outline, since wrapPath answers with path().
 */
#include "RVDShapeLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

OB_REGISTERS(RVDShapeLayout);

Ref<RVDShapeLayout> RVDShapeLayout::makeWithInfo(RVDInfo* info) {
    Ref<RVDShapeLayout> layout = adopt(new RVDShapeLayout());
    layout->initWithInfo(info);
    return layout;
}

// Null when the layout has no info, as after the registered factory, or an info of another kind;
// path() then gives an empty outline.
RVDShapeInfo* RVDShapeLayout::shapeInfo() const { return dynamic_cast<RVDShapeInfo*>(info()); }
RVDInfoGeometry* RVDShapeLayout::layoutInfoGeometry() const { return inspectorGeometry(); }

Ref<RVDBezierPath> RVDShapeLayout::path() {
    const GFSize size = geometry()->size();
    if (!_path || !GFSizeEqualToSize(size, _pathSize)) {
        _pathSize = size;
        RVDShapeInfo* shape = shapeInfo();
        RVDPathSource* source = shape ? shape->pathSource() : nullptr;
        _path = source && !geometry()->isEmpty() ? source->pathSourceWithNaturalSize(size)->bezierPath() : nullptr;
        // An empty path stands in for a missing source, an empty geometry or a source that gave
        // nothing. Callers therefore get an object, not null, and the next call at the same size
        // does not ask the source again.
        if (!_path) _path = RVDBezierPath::make();
    }
    return _path;
}

void RVDShapeLayout::obRegister(OBRegistry& r) {
    r.def<RVDShapeLayout, RVDLayout>("RVDShapeLayout")
        .factory([] { return Ref<OBObject>(adopt(new RVDShapeLayout())); })
        .exposed("shapeInfo", &RVDShapeLayout::shapeInfo)
        .exposed("layoutInfoGeometry", &RVDShapeLayout::layoutInfoGeometry)
        .exposed("path", &RVDShapeLayout::path)
        .dispatched("wrapPath", &RVDShapeLayout::impl_wrapPath);
}
