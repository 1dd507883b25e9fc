#pragma once
// A slide-show widget's model: the show (its bundle folder), whether the book
// asks for a transport bar under it, its adornment (title, caption,
// background) and whether it autoplays. The importer makes it.

#include "app/textbook/slideshows/HXWShowdeckShowInfo.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetInfo.h"

#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

class OBRegistry;

class HXWShowdeckInfo : public RVDDrawableInfo, public RVDContainerInfo, public HXWWidgetInfo {
public:
    // "initWithContext:geometry:style:showInfo:adornmentInfo:showTransportControls:autoPlayConfig:" (the style is not kept)
    static Ref<HXWShowdeckInfo> makeWithContext_geometry_style_showInfo_adornmentInfo_showTransportControls_autoPlayConfig(
        RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, OBObject* style, Ref<HXWShowdeckShowInfo> showInfo,
        Ref<HXWWidgetAdornmentInfo> adornmentInfo, bool showTransportControls, Ref<HXWAutoplayConfig> autoplayConfig);
    ~HXWShowdeckInfo() override;

    bool showTransportControls() const noexcept { return _showTransportControls; }
    void setShowTransportControls(bool show) { _showTransportControls = show; }
    HXWWidgetAdornmentInfo* adornmentInfo() const override { return _adornmentInfo.get(); }
    void setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) override { _adornmentInfo = std::move(adornment); }
    HXWShowdeckShowInfo* showInfo() const noexcept { return _showInfo.get(); }
    void setShowInfo(Ref<HXWShowdeckShowInfo> show) { _showInfo = std::move(show); }
    HXWAutoplayConfig* autoplayConfig() const noexcept { return _autoplayConfig.get(); }
    void setAutoplayConfig(Ref<HXWAutoplayConfig> config) { _autoplayConfig = std::move(config); }

    // Background, title, caption and show in the adornment's order.
    std::vector<Ref<OBObject>> childInfos() override;
    std::vector<Ref<OBObject>> childEnumerator() { return childInfos(); }

    static void obRegister(OBRegistry&);

private:
    HXWShowdeckInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry) : RVDDrawableInfo(context, std::move(geometry)) {}
    OBClass* impl_layoutClass() { return classNamed("HXWShowdeckLayout"); }
    OBClass* impl_repClass() { return classNamed("HXWShowdeckRep"); }

    bool _showTransportControls = false;
    Ref<HXWWidgetAdornmentInfo> _adornmentInfo;
    Ref<HXWShowdeckShowInfo> _showInfo;
    Ref<HXWAutoplayConfig> _autoplayConfig;
};
