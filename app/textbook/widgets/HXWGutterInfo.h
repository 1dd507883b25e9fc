#pragma once
// A gutter item: a drawable in the page margin beside the body text (its stage,
// with an optional background and title shape) standing for another info, the
// associated info. The gutter storage orders its items by the associated
// info's place on the page, or by their gutter order. The layout and rep that
// show it come with the widget base.

#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"

#include <cstdint>

class OBRegistry;

class HXWGutterInfo : public RVDInfo, public RVDContainerInfo {
public:
    static Ref<HXWGutterInfo> makeWithContext(RVPObjectContext* context);
    ~HXWGutterInfo() override;

    RVDInfo* associatedInfo() const noexcept { return _associatedInfo.get(); }
    void setAssociatedInfo(Ref<RVDInfo> info) { _associatedInfo = std::move(info); }
    RVDInfo* expandedDrawableToPresent() const noexcept { return _expandedDrawableToPresent.get(); }
    void setExpandedDrawableToPresent(Ref<RVDInfo> info) { _expandedDrawableToPresent = std::move(info); }
    RVDInfo* stageInfo() const noexcept { return _stageInfo.get(); }
    void setStageInfo(Ref<RVDInfo> info);
    RVDInfo* backgroundShape() const noexcept { return _backgroundShape.get(); }
    void setBackgroundShape(Ref<RVDInfo> info);
    RVDInfo* titleShape() const noexcept { return _titleShape.get(); }
    void setTitleShape(Ref<RVDInfo> info);
    uint64_t gutterOrder() const noexcept { return _gutterOrder; }
    void setGutterOrder(uint64_t order) { _gutterOrder = order; }

    // "stageFrame": the stage's geometry as a rectangle on whole pixels of the main screen; the null
    // rectangle without a stage geometry (or one that is not finite).
    GFRect stageFrame() const;
    // "popUpInfo": the associated info's, when it owns a pop-up.
    OBObject* popUpInfo() const;

    // "gutterOrderCompare:": -1, 0 or 1 by ascending gutter order; 0 against anything but a gutter item.
    int64_t gutterOrderCompare(OBObject* other);
    // The background, the stage and the title, as they are drawn.
    std::vector<Ref<OBObject>> childInfos() override;

    static void obRegister(OBRegistry&);

private:
    explicit HXWGutterInfo(RVPObjectContext* context) : RVDInfo(context, nullptr) {}
    void adopt(RVDInfo* child);
    OBClass* impl_layoutClass() { return classNamed("HXWGutterLayout"); }
    OBClass* impl_repClass() { return classNamed("HXWGutterRep"); }

    Ref<RVDInfo> _associatedInfo;
    Ref<RVDInfo> _expandedDrawableToPresent;
    Ref<RVDInfo> _stageInfo;
    Ref<RVDInfo> _backgroundShape;
    Ref<RVDInfo> _titleShape;
    uint64_t _gutterOrder = 0;
};
