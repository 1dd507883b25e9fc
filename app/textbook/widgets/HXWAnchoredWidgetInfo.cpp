/*
 * Makes an info that holds a widget's info and stands as its parent. The link is set on creation
 * and undone on destruction, unless the widget has been given another parent by then.
 */
#include "app/textbook/widgets/HXWAnchoredWidgetInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

OB_REGISTERS(HXWAnchoredWidgetInfo);

HXWAnchoredWidgetInfo::HXWAnchoredWidgetInfo(RVPObjectContext* context)
    : RVDDrawableInfo(context, RVDInfoGeometry::make()) {}

Ref<HXWAnchoredWidgetInfo> HXWAnchoredWidgetInfo::makeWithContext_widgetInfo(RVPObjectContext* context,
                                                                             Ref<RVDInfo> widgetInfo) {
    Ref<HXWAnchoredWidgetInfo> info = adopt(new HXWAnchoredWidgetInfo(context));
    info->_widgetInfo = std::move(widgetInfo);
    // A null widget info is accepted and leaves the wrapper empty.
    if (info->_widgetInfo) info->_widgetInfo->setParentInfo(info.get());
    return info;
}

HXWAnchoredWidgetInfo::~HXWAnchoredWidgetInfo() {
    // The widget's info is reference counted and may outlive this one; a parent set by someone
    // else in the meantime is kept.
    if (_widgetInfo && _widgetInfo->parentInfo() == this) _widgetInfo->setParentInfo(nullptr);
}

void HXWAnchoredWidgetInfo::obRegister(OBRegistry& r) {
    using C = HXWAnchoredWidgetInfo;
    r.def<C, RVDDrawableInfo>("HXWAnchoredWidgetInfo")
        .adopts("RVDContainerInfo")
        .classMethod("initWithContext:widgetInfo:", &C::makeWithContext_widgetInfo)
        .exposed("widgetInfo", &C::widgetInfo)
        .exposed("childInfos", &C::childInfos)
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass);
}
