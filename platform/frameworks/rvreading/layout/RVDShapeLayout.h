#pragma once
// A shape's layout: the info's geometry, and the outline from its path source at
// the laid-out size.

#include "platform/frameworks/rvreading/layout/RVDLayout.h"

#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
class RVDShapeInfo;

class RVDShapeLayout : public RVDLayout {
public:
    static Ref<RVDShapeLayout> makeWithInfo(RVDInfo* info);

    RVDShapeInfo* shapeInfo() const;                 // "shapeInfo"
    // The geometry the shape is laid out from: the info's.
    RVDInfoGeometry* layoutInfoGeometry() const;     // "layoutInfoGeometry"
    // The outline in the layout's own coordinates; empty when the geometry is not usable.
    Ref<RVDBezierPath> path();                       // "path"

    static void obRegister(OBRegistry&);

protected:
    RVDShapeLayout() = default;

private:
    Ref<RVDBezierPath> impl_wrapPath() { return path(); }
    Ref<RVDBezierPath> _path;  // for _pathSize
    GFSize _pathSize{};
};
