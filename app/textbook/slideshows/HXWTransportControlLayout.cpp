/*
 * Builds the four controls of the bar and answers where each one sits. The children are made once
 * in init, and dependentLayouts gathers them for layout, invalidation and the ownership check
 * alike. Positions are not stored: layoutGeometryForLayout takes the child's tag and the bar's
 * current size and has frameForTag work the frame out anew, so a resized bar needs no update here.
 */
#include "app/textbook/slideshows/HXWTransportControlLayout.h"

#include "app/textbook/widgets/canvas/HXWButtonControlLayout.h"
#include "app/textbook/widgets/canvas/HXWControl.h"
#include "app/textbook/widgets/canvas/HXWLabelControlLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

OB_REGISTERS(HXWTransportControlLayout);

Ref<HXWTransportControlLayout> HXWTransportControlLayout::make() {
    Ref<HXWTransportControlLayout> layout = adopt(new HXWTransportControlLayout());
    layout->init();
    return layout;
}

HXWTransportControlLayout::~HXWTransportControlLayout() = default;

void HXWTransportControlLayout::init() {
    initWithInfo(nullptr);
    _restartButtonLayout = HXWButtonControlLayout::makeWithTag_index(kRestartTag, OBNotFound);
    _previousButtonLayout = HXWButtonControlLayout::makeWithTag_index(kPreviousTag, OBNotFound);
    _nextButtonLayout = HXWButtonControlLayout::makeWithTag_index(kNextTag, OBNotFound);
    _labelLayout = HXWLabelControlLayout::makeWithTag_index(kLabelTag, OBNotFound);
}

std::vector<Ref<RVDLayout>> HXWTransportControlLayout::dependentLayouts() const {
    std::vector<Ref<RVDLayout>> out;
    // The casts give the list one element type. A child cleared through its setter is skipped, so
    // the result can be shorter than four and a position in it is no substitute for a tag.
    for (RVDLayout* child : {static_cast<RVDLayout*>(_restartButtonLayout.get()), static_cast<RVDLayout*>(_previousButtonLayout.get()),
                             static_cast<RVDLayout*>(_nextButtonLayout.get()), static_cast<RVDLayout*>(_labelLayout.get())})
        if (child) out.emplace_back(child);
    return out;
}

void HXWTransportControlLayout::invalidateControls() {
    for (const Ref<RVDLayout>& child : dependentLayouts())
        if (auto* control = dynamic_cast<HXWControlLayout*>(child.get())) control->invalidateControl();
}

// Depends on nothing but its arguments. In a 300-point bar the middle is 150: the label runs from
// 110 to 190, previous from 75 to 110 and next from 190 to 225.
GFRect HXWTransportControlLayout::frameForTag(uint64_t tag, GFSize bar) {
    const GFFloat h = bar.height, m = bar.width / 2;
    switch (tag) {
        case kRestartTag: return {{0, 0}, {kButtonWidth, h}};
        case kPreviousTag: return {{m - kLabelWidth / 2 - kButtonWidth, 0}, {kButtonWidth, h}};
        case kNextTag: return {{m + kLabelWidth / 2, 0}, {kButtonWidth, h}};
        // Only the label is rounded out to whole points, so at an odd width it grows: 110.5 to
        // 190.5 becomes 110 to 191.
        case kLabelTag: return GFRectIntegral({{m - kLabelWidth / 2, 0}, {kLabelWidth, h}});
        default: return GFRectNull;
    }
}

Ref<RVDLayoutGeometry> HXWTransportControlLayout::layoutGeometryForLayout(RVDLayout* child) {
    const auto* control = dynamic_cast<const HXWControl*>(child);
    if (!control || child->parent() != this) return nullptr;
    bool ours = false;
    // The tag alone does not identify a child, since a control elsewhere may carry the same
    // number; it must be one of the layouts held here.
    for (const Ref<RVDLayout>& mine : dependentLayouts()) ours |= mine.get() == child;
    if (!ours) return nullptr;
    const RVDLayoutGeometry* own = geometry();
    // Before the bar has a geometry its size counts as zero, which still yields a frame, of zero
    // height.
    return RVDLayoutGeometry::makeWithFrame(frameForTag(control->tag(), own ? own->frame().size : GFSize{}));
}

// Looked up by name, so this file needs no include of the rep's class.
OBClass* HXWTransportControlLayout::impl_repClassOverride() { return obClassNamed("HXWTransportControlRep"); }

void HXWTransportControlLayout::obRegister(OBRegistry& r) {
    using C = HXWTransportControlLayout;
    r.def<C, HXWContainerLayout>("HXWTransportControlLayout")
        .factory([] { return Ref<OBObject>(make()); })
        .adopts("RVDLayoutGeometryProvider")
        .dispatched("additionalLayouts", &C::impl_additionalLayouts)
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .exposed("dependentLayouts", &C::dependentLayouts)
        .exposed("invalidateControls", &C::invalidateControls)
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("restartButtonLayout", &C::restartButtonLayout)
        .exposed("previousButtonLayout", &C::previousButtonLayout)
        .exposed("nextButtonLayout", &C::nextButtonLayout)
        .exposed("labelLayout", &C::labelLayout);
}
