#pragma once
// The model of an interactive image's transport strip (previous, the options,
// next): a geometry and the widget's info, which it does not hold.

#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

class OBClass;
class OBRegistry;
class HXWInteractiveImageWidgetInfo;

class HXWInteractiveImageRadioPanelInfo : public RVDDrawableInfo, public RVDContainerInfo {
public:
    // "initWithGeometry:widgetInfo:"
    static Ref<HXWInteractiveImageRadioPanelInfo> makeWithGeometry_widgetInfo(Ref<RVDInfoGeometry> geometry,
                                                                              HXWInteractiveImageWidgetInfo* widgetInfo);

    HXWInteractiveImageWidgetInfo* widgetInfo() const;                  // "widgetInfo"
    void setWidgetInfo(HXWInteractiveImageWidgetInfo* widgetInfo);      // "setWidgetInfo:"
    std::vector<Ref<OBObject>> childInfos() override { return {}; }     // "childInfos"

    static void obRegister(OBRegistry&);

private:
    HXWInteractiveImageRadioPanelInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);
    OBClass* impl_layoutClass() { return classNamed("HXWInteractiveImageRadioPanelLayout"); }
    OBClass* impl_repClass() { return classNamed("HXWInteractiveImageRadioPanelRep"); }

    Weak<OBObject> _widgetInfo;
};
