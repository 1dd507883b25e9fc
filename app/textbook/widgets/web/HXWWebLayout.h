#pragma once
// The layout of a web widget: the stage (the page's area) for the mode it is
// laid out in, the page's frame inside it (its natural size shrunk to fit,
// centred), the natural-size frame, and the invisible start button over the
// stage until the reader starts the widget.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWWidgetStackLayout.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

class HXWWebInfo;

class HXWWebLayout : public HXWContainerLayout, public HXWWidgetStackLayout, public RVDLayoutGeometryProvider {
public:
    static Ref<HXWWebLayout> makeWithInfo(RVDInfo* info);  // "initWithInfo:"
    ~HXWWebLayout() override;

    HXWWebInfo* webInfo() const;
    int64_t mode() const;  // the delegate's widget layout mode; 0 without one

    GFRect stageFrame();
    GFRect stageFrameInRoot() { return rectInRoot(stageFrame()); }
    GFSize webSizeInStageSize(GFSize stage);  // "webSizeInStageSize:": the natural size shrunk to fit, never enlarged
    GFRect webFrame();
    GFRect webFrameInRoot() { return rectInRoot(webFrame()); }
    GFRect idealWebFrame();
    GFRect idealWebFrameInRoot() { return rectInRoot(idealWebFrame()); }
    void hidePlayButton();

    HXWButtonControlLayout* playButtonLayout() const noexcept { return _playButtonLayout.get(); }
    void setPlayButtonLayout(Ref<HXWButtonControlLayout> layout) { _playButtonLayout = std::move(layout); }

    // HXWWidgetLayout.
    bool isExpanded() const override;
    bool isCompactFlowPresentation() const override;
    bool isReflowablePresentation() const override;
    OBObject* delegate() const override { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) override;

    GFSize p_idealForMaxSize(GFSize maxSize);  // "p_idealForMaxSize:"
    GFFloat widgetStack_idealHeightForMaxSize(OBObject*, GFSize maxSize) override { return p_idealForMaxSize(maxSize).height; }

    Ref<RVDLayoutGeometry> layoutGeometryFromProvider();  // "layoutGeometryFromProvider"
    std::vector<Ref<RVDLayout>> dependentLayouts() const;  // "dependentLayouts"
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;

    static void obRegister(OBRegistry&);

private:
    HXWWebLayout() : _playButtonLayout(HXWButtonControlLayout::makeWithTag_index(0, 0)) {}
    GFSize ownSize() const;
    std::vector<Ref<OBObject>> impl_childrenForLayout();
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry() { return layoutGeometryFromProvider(); }
    bool impl_dependentsRelyOnSize() { return true; }
    void impl_wasAddedToLayoutController(RVDLayoutController* controller);

    Weak<OBObject> _delegate;
    Ref<HXWButtonControlLayout> _playButtonLayout;
};
