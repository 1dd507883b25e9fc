#pragma once
// The bar under a slide show: a restart button at the left edge, previous and
// next buttons either side of the centre and an 80-point counter between them,
// each spanning the bar's height. The slide-show layout places it under the show.

#include "app/textbook/widgets/HXWContainerLayout.h"
#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWLabelControlLayout.h"

#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

#include <vector>

class HXWTransportControlLayout : public HXWContainerLayout, public RVDLayoutGeometryProvider {
public:
    // The children's tags.
    enum Tag : uint64_t { kRestartTag = 0, kPreviousTag = 1, kNextTag = 2, kLabelTag = 3 };
    static constexpr GFFloat kButtonWidth = 35;
    static constexpr GFFloat kLabelWidth = 80;
    static constexpr GFFloat kHeight = 30;

    static Ref<HXWTransportControlLayout> make();  // "init"
    ~HXWTransportControlLayout() override;

    HXWButtonControlLayout* restartButtonLayout() const noexcept { return _restartButtonLayout.get(); }
    void setRestartButtonLayout(Ref<HXWButtonControlLayout> layout) { _restartButtonLayout = std::move(layout); }
    HXWButtonControlLayout* previousButtonLayout() const noexcept { return _previousButtonLayout.get(); }
    void setPreviousButtonLayout(Ref<HXWButtonControlLayout> layout) { _previousButtonLayout = std::move(layout); }
    HXWButtonControlLayout* nextButtonLayout() const noexcept { return _nextButtonLayout.get(); }
    void setNextButtonLayout(Ref<HXWButtonControlLayout> layout) { _nextButtonLayout = std::move(layout); }
    HXWLabelControlLayout* labelLayout() const noexcept { return _labelLayout.get(); }
    void setLabelLayout(Ref<HXWLabelControlLayout> layout) { _labelLayout = std::move(layout); }

    // Restart, previous, next and label, in this order.
    std::vector<Ref<RVDLayout>> dependentLayouts() const;  // "dependentLayouts"
    // The children ask their delegate again: button states, images and the counter.
    void invalidateControls();                             // "invalidateControls"
    // The child's frame in this layout's coordinates, from its tag; none for another layout.
    Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* child) override;  // "layoutGeometryForLayout:"
    // The frame of a child of the tag in a bar of the size.
    static GFRect frameForTag(uint64_t tag, GFSize bar);

    static void obRegister(OBRegistry&);

protected:
    HXWTransportControlLayout() = default;
    void init();

private:
    std::vector<Ref<RVDLayout>> impl_additionalLayouts() { return dependentLayouts(); }
    OBClass* impl_repClassOverride();

    Ref<HXWButtonControlLayout> _restartButtonLayout;
    Ref<HXWButtonControlLayout> _previousButtonLayout;
    Ref<HXWButtonControlLayout> _nextButtonLayout;
    Ref<HXWLabelControlLayout> _labelLayout;
};
