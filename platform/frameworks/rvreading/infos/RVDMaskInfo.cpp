/*
 * Turns a path source into a crop outline in the picture's space. maskPath picks a frame from the
 * geometry, or from the source's natural size, and hands it to maskPathInFrame, which checks the
 * figures, sizes the path and moves it.
 */
#include "RVDMaskInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <cmath>

OB_REGISTERS(RVDMaskInfo);

Ref<RVDMaskInfo> RVDMaskInfo::makeWithContext_geometry_pathSource(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                                  Ref<RVDPathSource> pathSource) {
    // With a null source refused here, the methods below use _pathSource without a check.
    if (!pathSource) return nullptr;
    return adopt(new RVDMaskInfo(context, std::move(geometry), std::move(pathSource)));
}

Ref<RVDBezierPath> RVDMaskInfo::maskPath() const {
    RVDInfoGeometry* g = geometry();
    return maskPathInFrame({g ? g->position() : GFPoint{0, 0}, g ? g->size() : _pathSource->naturalSize()});
}

Ref<RVDBezierPath> RVDMaskInfo::maskPathInFrame(GFRect frame) const {
    const GFSize size = frame.size;
    const GFPoint at = frame.origin;
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || !std::isfinite(at.x) || !std::isfinite(at.y))
        return nullptr;
    // The path is made at the wanted size first and moved after, so the translation isn't scaled:
    // a rectangle of {30, 40} placed at {10, 20} has its bounds start at exactly 10, 20.
    Ref<RVDBezierPath> path = _pathSource->pathSourceWithNaturalSize(size)->bezierPath();
    return path ? path->pathByApplyingTransform(GFAffineTransformMakeTranslation(at.x, at.y)) : nullptr;
}

void RVDMaskInfo::obRegister(OBRegistry& r) {
    r.def<RVDMaskInfo, RVDDrawableInfo>("RVDMaskInfo")
        .classMethod("initWithContext:geometry:pathSource:", &RVDMaskInfo::makeWithContext_geometry_pathSource)
        .exposed("pathSource", &RVDMaskInfo::pathSource);
}
