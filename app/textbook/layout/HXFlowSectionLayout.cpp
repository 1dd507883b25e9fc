/*
 * Makes a flow section's page layout on request and passes changes of the section's size or place
 * on to the layouts that depend on it. Invalidation travels along the dependents, and a new frame
 * set through setGeometry: starts it as well, so the sections below follow whichever way the
 * change came in.
 */
#include "HXFlowSectionLayout.h"

#include "HXFlowSectionInfo.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

OB_REGISTERS(HXFlowSectionLayout);

void HXFlowSectionLayout::ensurePageLayoutCreated() {
    if (!children().empty()) return;
    HXSectionInfo* section = sectionInfo();
    const std::vector<Ref<OBObject>> infos = section ? section->childInfos() : std::vector<Ref<OBObject>>{};
    // The section stays without children here, so the next call asks its info again.
    if (infos.empty()) {
        OB_REPORT("-[HXFlowSectionLayout ensurePageLayoutCreated]", "section info has no child infos");
        return;
    }
    RVDLayoutController* controller = layoutController();
    std::vector<Ref<RVDAbstractLayout>> layouts;
    for (const Ref<OBObject>& object : infos) {
        auto* info = dynamic_cast<RVDInfo*>(object.get());
        if (!info) continue;
        Ref<RVDLayout> layout(controller ? controller->layoutForInfo_childOfLayout(info, this) : nullptr);
        if (!layout) layout = RVDLayout::newLayoutForInfo(info);
        if (layout) layouts.push_back(layout);
    }
    // Set before the loop, so a call that comes back here while a page is being validated finds
    // children and returns at once.
    setChildren(layouts);
    for (const Ref<RVDAbstractLayout>& child : layouts) {
        auto* layout = static_cast<RVDLayout*>(child.get());
        layout->updateChildrenFromInfo();
        if (controller)
            controller->validateLayoutWithDependencies(layout);
        else
            layout->validate();
    }
}

void HXFlowSectionLayout::invalidateSize() {
    RVDLayout::invalidateSize();
    // Sent by selector, so a dependent flow section runs its own version and tells its dependents
    // in turn.
    for (const Ref<RVDLayout>& dependent : dependentLayouts()) obSend<void>(dependent.get(), OB_SEL("invalidateSize"));
}

void HXFlowSectionLayout::invalidatePosition() {
    // The engine recomputes a layout's place on validation: invalidating it is moving it.
    RVDLayout::invalidate();
    for (const Ref<RVDLayout>& dependent : dependentLayouts())
        if (obRespondsToSelector(dependent.get(), OB_SEL("invalidatePosition")))
            obSend<void>(dependent.get(), OB_SEL("invalidatePosition"));
        else
            dependent->invalidate();
}

void HXFlowSectionLayout::impl_setGeometry(Ref<RVDLayoutGeometry> geometry) {
    // GFRectNull stands for having no geometry yet, so receiving the first real frame counts as a
    // change.
    const GFRect before = this->geometry() ? this->geometry()->frame() : GFRectNull;
    obSendSuper<void>(this, obClassOf<HXSectionLayout>(), OB_SEL("setGeometry:"), geometry);
    const GFRect after = this->geometry() ? this->geometry()->frame() : GFRectNull;
    // Setting an equal frame again leaves the dependents valid; otherwise each call would
    // invalidate them though nothing had moved.
    if (!GFRectEqualToRect(before, after))
        for (const Ref<RVDLayout>& dependent : dependentLayouts()) dependent->invalidate();
}

void HXFlowSectionLayout::obRegister(OBRegistry& r) {
    r.def<HXFlowSectionLayout, HXSectionLayout>("HXFlowSectionLayout")
        .exposed("ensurePageLayoutCreated", &HXFlowSectionLayout::ensurePageLayoutCreated)
        .exposed("invalidateSize", &HXFlowSectionLayout::invalidateSize)
        .exposed("invalidatePosition", &HXFlowSectionLayout::invalidatePosition)
        .dispatched("updateChildrenFromInfo", &HXFlowSectionLayout::impl_updateChildrenFromInfo)
        .dispatched("setGeometry:", &HXFlowSectionLayout::impl_setGeometry);
}
