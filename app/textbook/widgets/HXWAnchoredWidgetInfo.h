#pragma once
// A widget standing inline in body text: the importer wraps the widget's info
// in one, puts it in a drawable attachment and the attachment in the body
// storage. It holds the widget (and is its parent info); it has no child infos
// of its own: its layout stacks the widget with its title and caption.

#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

class HXWAnchoredWidgetInfo : public RVDDrawableInfo, public RVDContainerInfo {
public:
    // "initWithContext:widgetInfo:"
    static Ref<HXWAnchoredWidgetInfo> makeWithContext_widgetInfo(RVPObjectContext* context, Ref<RVDInfo> widgetInfo);
    ~HXWAnchoredWidgetInfo() override;

    RVDInfo* widgetInfo() const noexcept { return _widgetInfo.get(); }  // "widgetInfo"
    std::vector<Ref<OBObject>> childInfos() override { return {}; }      // "childInfos": none
    static void obRegister(OBRegistry&);

private:
    explicit HXWAnchoredWidgetInfo(RVPObjectContext* context);
    OBClass* impl_layoutClass() { return classNamed("HXWAnchoredWidgetLayout"); }
    OBClass* impl_repClass() { return classNamed("HXWAnchoredWidgetRep"); }
    Ref<RVDInfo> _widgetInfo;
};
