#pragma once
// The layout of a slide-show widget: the show at the widget's frame (fitted
// and centred when expanded), the play button over it while it should show,
// and the transport bar 30 points high directly under it.

#include "app/textbook/slideshows/HXWTransportControlLayout.h"
#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/HXWWidgetLayout.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

class HXWShowdeckInfo;
class HXWShowdeckShowLayout;

class HXWShowdeckLayout : public HXWContainerLayout, public HXWWidgetLayout, public RVDLayoutGeometryProvider {
public:
    static constexpr GFFloat kTransportControlHeight = 30;

    static Ref<HXWShowdeckLayout> makeWithInfo(RVDInfo* info);  // "initWithInfo:"
    ~HXWShowdeckLayout() override;

    HXWShowdeckInfo* showdeckInfo() const;
    bool p_autoplayEnabled() const;
    bool isCompact() const;
    bool p_shouldShowPlayButton() const;
    HXWShowdeckShowLayout* showLayout() const;
    HXWButtonControlLayout* playButtonLayout() const noexcept { return _playButtonLayout.get(); }
    void setPlayButtonLayout(Ref<HXWButtonControlLayout> layout) { _playButtonLayout = std::move(layout); }
    HXWTransportControlLayout* transportControlLayout() const noexcept { return _transportControlLayout.get(); }
    void setTransportControlLayout(Ref<HXWTransportControlLayout> layout) { _transportControlLayout = std::move(layout); }
    bool playButtonHidden() const noexcept { return _playButtonHidden; }
    void setPlayButtonHidden(bool hidden) { _playButtonHidden = hidden; }
    void hidePlayButton();
    void showPlayButton();

    Ref<RVDLayoutGeometry> layoutGeometryFromProvider();
    std::vector<Ref<RVDLayout>> dependentLayouts() const;
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;
    // The show's frame: the show info's own, or fitted and centred in the widget's frame when expanded.
    GFRect showFrame() const;

    // HXWWidgetLayout.
    bool isExpanded() const override { return p_isExpanded(); }
    bool isCompactFlowPresentation() const override;
    bool isReflowablePresentation() const override;
    OBObject* delegate() const override { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) override;
    bool p_isExpanded() const;

    static void obRegister(OBRegistry&);

private:
    HXWShowdeckLayout() = default;
    void impl_initWithInfo(RVDInfo* info);
    Ref<RVDLayoutGeometry> impl_computeLayoutGeometry() { return layoutGeometryFromProvider(); }
    bool impl_dependentsRelyOnSize() { return true; }
    std::vector<Ref<RVDInfo>> impl_childInfosForLayout();
    std::vector<Ref<RVDLayout>> impl_additionalLayouts();

    bool _playButtonHidden = false;
    Weak<OBObject> _delegate;
    Ref<HXWButtonControlLayout> _playButtonLayout;
    Ref<HXWTransportControlLayout> _transportControlLayout;
};
