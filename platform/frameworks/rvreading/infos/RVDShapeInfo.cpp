/*
 * Makes a shape info from a geometry, a style and a path source, and lets the last two be replaced
 * later. Both setters call willModify before they touch their field, while the constructor fills
 * the fields without it. The layout and rep classes are answered through the runtime by the impl_
 * methods.
 */
#include "RVDShapeInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"

OB_REGISTERS(RVDShapeInfo);

RVDShapeInfo::RVDShapeInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVDShapeStyle> style,
                           Ref<RVDPathSource> pathSource)
    : RVDDrawableInfo(context, std::move(geometry)), _style(std::move(style)), _pathSource(std::move(pathSource)) {}

Ref<RVDShapeInfo> RVDShapeInfo::makeWithContext_geometry_style_pathSource(RVPObjectContext* context,
                                                                          Ref<RVDInfoGeometry> geometry,
                                                                          Ref<RVDShapeStyle> style,
                                                                          Ref<RVDPathSource> pathSource) {
    // A null style or path source is stored as given, so callers of the two getters have to expect
    // null.
    return adopt(new RVDShapeInfo(context, std::move(geometry), std::move(style), std::move(pathSource)));
}

void RVDShapeInfo::setPathSource(Ref<RVDPathSource> source) {
    // Comes before the assignment, so the old source is still in place while it runs.
    willModify();
    _pathSource = std::move(source);
}

void RVDShapeInfo::setShapeStyle(Ref<RVDShapeStyle> style) {
    // The new style is not compared with the present one, so setting the same style again still
    // counts as a change.
    willModify();
    _style = std::move(style);
}

void RVDShapeInfo::obRegister(OBRegistry& r) {
    r.def<RVDShapeInfo, RVDDrawableInfo>("RVDShapeInfo")
        .exposed("pathSource", &RVDShapeInfo::pathSource)
        .exposed("shapeStyle", &RVDShapeInfo::shapeStyle)
        .dispatched("layoutClass", &RVDShapeInfo::impl_layoutClass)
        .dispatched("repClass", &RVDShapeInfo::impl_repClass);
}
