/*
 * Ties the transport strip's model to the widget it belongs to and names, through its registered
 * methods, the layout and rep classes that show it. The widget is reached through a weak
 * reference, so the strip never keeps it alive.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageRadioPanelInfo.h"

#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

OB_REGISTERS(HXWInteractiveImageRadioPanelInfo);

HXWInteractiveImageRadioPanelInfo::HXWInteractiveImageRadioPanelInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry)
    : RVDDrawableInfo(context, std::move(geometry)) {}

// A null geometry is replaced by a fresh one, so the base class gets one either way. Without a
// widget the info is made with a null context and widgetInfo() returns null.
Ref<HXWInteractiveImageRadioPanelInfo> HXWInteractiveImageRadioPanelInfo::makeWithGeometry_widgetInfo(
    Ref<RVDInfoGeometry> geometry, HXWInteractiveImageWidgetInfo* widgetInfo) {
    Ref<HXWInteractiveImageRadioPanelInfo> info = adopt(new HXWInteractiveImageRadioPanelInfo(
        widgetInfo ? widgetInfo->context() : nullptr, geometry ? std::move(geometry) : RVDInfoGeometry::make()));
    info->setWidgetInfo(widgetInfo);
    return info;
}

// Null once the widget's info is gone. The cast is unchecked because setWidgetInfo, the one place
// that fills the reference, accepts only this type. The caller gets a plain pointer and must not
// store it.
HXWInteractiveImageWidgetInfo* HXWInteractiveImageRadioPanelInfo::widgetInfo() const {
    return static_cast<HXWInteractiveImageWidgetInfo*>(_widgetInfo.lock().get());
}

void HXWInteractiveImageRadioPanelInfo::setWidgetInfo(HXWInteractiveImageWidgetInfo* widgetInfo) {
    _widgetInfo = Weak<OBObject>(widgetInfo);
}

void HXWInteractiveImageRadioPanelInfo::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageRadioPanelInfo;
    r.def<C, RVDDrawableInfo>("HXWInteractiveImageRadioPanelInfo")
        .adopts("RVDContainerInfo")
        .classMethod("initWithGeometry:widgetInfo:", &C::makeWithGeometry_widgetInfo)
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass)
        .exposed("childInfos", &C::childInfos)
        .exposed("widgetInfo", &C::widgetInfo)
        .exposed("setWidgetInfo:", &C::setWidgetInfo);
}
