#pragma once
// The generic framed widget: one drawable on a stage (an image, a shape, a
// movie, a group), optionally a second one shown instead when the widget is
// expanded, and the title, caption and background of its adornment. The
// drawables are its own; each that shows panels itself gets the adornment as
// its panel content.

#include "app/textbook/widgets/HXWWidgetInfo.h"
#include "app/textbook/widgets/drawables/HXWExpandedOnlyHosting.h"

#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

class OBRegistry;

class HXWDrawablesWidgetInfo : public RVDDrawableInfo,
                               public RVDContainerInfo,
                               public HXWWidgetInfo,
                               public HXWExpandedOnlyHosting {
public:
    // "initWithContext:geometry:": wraps as one container from the start.
    static Ref<HXWDrawablesWidgetInfo> makeWithContext_geometry(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);
    ~HXWDrawablesWidgetInfo() override;

    RVDInfo* stageDrawable() const noexcept { return _stageDrawable.get(); }                  // "stageDrawable"
    void setStageDrawable(Ref<RVDInfo> drawable);                                             // "setStageDrawable:"
    RVDInfo* expandedStageDrawable() const noexcept { return _expandedStageDrawable.get(); }  // "expandedStageDrawable"
    void setExpandedStageDrawable(Ref<RVDInfo> drawable);                                     // "setExpandedStageDrawable:"
    HXWWidgetAdornmentInfo* adornmentInfo() const override { return _adornmentInfo.get(); }
    void setAdornmentInfo(Ref<HXWWidgetAdornmentInfo> adornment) override;
    bool isExpandedOnly() const override { return _expandedOnly; }
    void setExpandedOnly(bool expandedOnly) override { _expandedOnly = expandedOnly; }
    bool containerWrap() const noexcept { return _containerWrap; }  // "containerWrap"
    void setContainerWrap(bool wrap) { _containerWrap = wrap; }     // "setContainerWrap:"

    // The adornment's interleaving of the stage drawable (none without one).
    std::vector<Ref<OBObject>> childInfos() override;
    // "popUpInfo": the stage drawable's, when it owns a pop-up.
    OBObject* popUpInfo() const;

    static void obRegister(OBRegistry&);

private:
    HXWDrawablesWidgetInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry);
    void replaceDrawable(Ref<RVDInfo>& slot, Ref<RVDInfo> drawable);
    void handPanelContent(RVDInfo* drawable) const;
    OBClass* impl_layoutClass() { return classNamed("HXWDrawablesWidgetLayout"); }
    OBClass* impl_repClass() { return classNamed("HXWDrawablesWidgetRep"); }

    Ref<HXWWidgetAdornmentInfo> _adornmentInfo;
    Ref<RVDInfo> _stageDrawable;
    Ref<RVDInfo> _expandedStageDrawable;
    bool _expandedOnly = false;
    bool _containerWrap = true;
};
