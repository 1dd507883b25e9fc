/*
 * Creates the info and registers its class as a kind of RVDShapeInfo that overrides one answer,
 * the rep class; geometry, style and path are handled by the base.
 */
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"

OB_REGISTERS(HXWWidgetBackgroundInfo);

Ref<HXWWidgetBackgroundInfo> HXWWidgetBackgroundInfo::makeWithContext_geometry_style_pathSource(
    RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVDShapeStyle> style, Ref<RVDPathSource> pathSource) {
    return adopt(new HXWWidgetBackgroundInfo(context, std::move(geometry), std::move(style), std::move(pathSource)));
}

void HXWWidgetBackgroundInfo::obRegister(OBRegistry& r) {
    // Dispatching repClass lets code that only knows an RVDShapeInfo still reach this class's
    // answer.
    r.def<HXWWidgetBackgroundInfo, RVDShapeInfo>("HXWWidgetBackgroundInfo")
        .dispatched("repClass", &HXWWidgetBackgroundInfo::impl_repClass);
}
