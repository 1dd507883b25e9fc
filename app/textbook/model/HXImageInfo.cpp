/*
 * Creates textbook pictures, stores their pop-up and registers both accessor pairs together with
 * the layout and rep classes, which are looked up by name when asked for.
 */
#include "HXImageInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXImageInfo);

Ref<HXImageInfo> HXImageInfo::makeWithContext_geometry_imageData(RVPObjectContext* context,
                                                                 Ref<RVDInfoGeometry> geometry, Ref<RVPData> imageData) {
    return adopt(new HXImageInfo(context, std::move(geometry), std::move(imageData)));
}

void HXImageInfo::setPopUpInfo(OBObject* info) {
    // Setting the object already held, or null when there is none, changes nothing. Otherwise the
    // new reference replaces the old one, and null just lets it go.
    if (info == _popUpInfo.get()) return;
    _popUpInfo = Ref<OBObject>(info);
}

void HXImageInfo::obRegister(OBRegistry& r) {
    r.def<HXImageInfo, RVDImageInfo>("HXImageInfo")
        .adopts("RVWPopUpOwner")
        .exposed("popUpInfo", &HXImageInfo::popUpInfo)
        .exposed("setPopUpInfo:", &HXImageInfo::setPopUpInfo)
        .exposed("panelContentProvider", &HXImageInfo::panelContentProvider)
        .exposed("setPanelContentProvider:", &HXImageInfo::setPanelContentProvider)
        .dispatched("layoutClass", &HXImageInfo::impl_layoutClass)
        .dispatched("repClass", &HXImageInfo::impl_repClass);
}
