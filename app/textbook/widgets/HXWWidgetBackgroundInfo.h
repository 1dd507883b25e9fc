/*
 * Swaps one thing in RVDShapeInfo, the rep class, and names it by string so that the info needs no
 * include of the rep.
 */
#pragma once
// A widget's background: a plain shape whose rep is the widget background rep.

#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"

class HXWWidgetBackgroundInfo : public RVDShapeInfo {
public:
    static Ref<HXWWidgetBackgroundInfo> makeWithContext_geometry_style_pathSource(RVPObjectContext* context,
                                                                                 Ref<RVDInfoGeometry> geometry,
                                                                                 Ref<RVDShapeStyle> style,
                                                                                 Ref<RVDPathSource> pathSource);
    static void obRegister(OBRegistry&);

private:
    using RVDShapeInfo::RVDShapeInfo;
    // Null when no class of that name is registered, so callers check the result before using it.
    OBClass* impl_repClass() { return classNamed("HXWWidgetBackgroundRep"); }
};
