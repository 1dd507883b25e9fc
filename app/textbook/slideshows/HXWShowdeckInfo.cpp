/*
 * Builds the widget's model and lists its children for whoever walks the document. The adornment,
 * when there is one, decides where the show falls among the title, caption and background. The
 * registration ties the model to its layout and rep classes, which are looked up by name.
 */
#include "app/textbook/slideshows/HXWShowdeckInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

OB_REGISTERS(HXWShowdeckInfo);

Ref<HXWShowdeckInfo> HXWShowdeckInfo::makeWithContext_geometry_style_showInfo_adornmentInfo_showTransportControls_autoPlayConfig(
    RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, OBObject*, Ref<HXWShowdeckShowInfo> showInfo,
    Ref<HXWWidgetAdornmentInfo> adornmentInfo, bool showTransportControls, Ref<HXWAutoplayConfig> autoplayConfig) {
    // The drawable base gets a fresh geometry when the caller passes null.
    Ref<HXWShowdeckInfo> info = adopt(new HXWShowdeckInfo(context, geometry ? std::move(geometry) : RVDInfoGeometry::make()));
    info->_showInfo = std::move(showInfo);
    info->_adornmentInfo = std::move(adornmentInfo);
    info->_showTransportControls = showTransportControls;
    info->_autoplayConfig = std::move(autoplayConfig);
    // The adornment needs a way back to the widget, so it is given this info once the other
    // members are in place.
    if (info->_adornmentInfo) info->_adornmentInfo->updateParentInfo(info.get());
    return info;
}

HXWShowdeckInfo::~HXWShowdeckInfo() = default;

std::vector<Ref<OBObject>> HXWShowdeckInfo::childInfos() {
    std::vector<Ref<OBObject>> show;
    if (_showInfo) show.emplace_back(_showInfo);
    // Without an adornment the list holds the show alone, or nothing if the show is missing too.
    return _adornmentInfo ? _adornmentInfo->interleavedInfosWithInfos(show) : show;
}

void HXWShowdeckInfo::obRegister(OBRegistry& r) {
    using C = HXWShowdeckInfo;
    // The two dispatched entries answer through the runtime, so a sender that knows only the
    // drawable base still reaches this class's layout and rep.
    r.def<C, RVDDrawableInfo>("HXWShowdeckInfo")
        .factory({})
        .adopts("RVDContainerInfo")
        .adopts("HXWWidgetInfo")
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass)
        .exposed("showTransportControls", &C::showTransportControls)
        .exposed("setShowTransportControls:", &C::setShowTransportControls)
        .exposed("adornmentInfo", &C::adornmentInfo)
        .exposed("setAdornmentInfo:", &C::setAdornmentInfo)
        .exposed("showInfo", &C::showInfo)
        .exposed("setShowInfo:", &C::setShowInfo)
        .exposed("autoplayConfig", &C::autoplayConfig)
        .exposed("setAutoplayConfig:", &C::setAutoplayConfig)
        .exposed("childInfos", &C::childInfos)
        .exposed("childEnumerator", &C::childEnumerator);
}
