#pragma once
// What crops a picture: an outline from a path source, placed by its geometry in
// the picture's own space. Only what lies inside the outline shows.

#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"

class RVDMaskInfo : public RVDDrawableInfo {
public:
    // "initWithContext:geometry:pathSource:"; a source is needed.
    static Ref<RVDMaskInfo> makeWithContext_geometry_pathSource(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry,
                                                                Ref<RVDPathSource> pathSource);

    RVDPathSource* pathSource() const noexcept { return _pathSource.get(); }  // "pathSource"
    // The outline in the picture's space: the source's path at the geometry's size, moved to its position
    // (the source's natural size without a geometry); null when the figures are not finite.
    Ref<RVDBezierPath> maskPath() const;
    // The outline placed at a frame of the picture's space that its placer chose; null when not finite.
    Ref<RVDBezierPath> maskPathInFrame(GFRect frame) const;

    static void obRegister(OBRegistry&);

private:
    RVDMaskInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVDPathSource> source)
        : RVDDrawableInfo(context, std::move(geometry)), _pathSource(std::move(source)) {}
    Ref<RVDPathSource> _pathSource;
};
