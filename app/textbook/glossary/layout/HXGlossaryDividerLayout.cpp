/*
 * Places a divider line by asking its geometry provider for a frame and falls back to a fixed one
 * when there is no answer. Validation clears the stored geometry first, so the provider is
 * consulted afresh, and drawing goes to a rep class found by name.
 */
#include "app/textbook/glossary/layout/HXGlossaryDividerLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

OB_REGISTERS(HXGlossaryDividerLayout);

Ref<HXGlossaryDividerLayout> HXGlossaryDividerLayout::make() {
    Ref<HXGlossaryDividerLayout> layout = adopt(new HXGlossaryDividerLayout());
    // The divider stands for no info of its own, hence the null.
    layout->initWithInfo(nullptr);
    return layout;
}

OBClass* HXGlossaryDividerLayout::impl_repClassOverride() { return obClassNamed("HXGlossaryDividerRep"); }

void HXGlossaryDividerLayout::impl_validate() {
    // The frame is the entry's to give: forget the last one before asking again.
    setGeometry(nullptr);
    obSendSuper<void>(this, obClassOf<RVDLayout>(), OB_SEL("validate"));
}

// The cast gives null both for no provider and for an object of another kind. In either case, or
// when the provider returns null, the line is 100 wide and 1 high at the origin.
Ref<RVDLayoutGeometry> HXGlossaryDividerLayout::impl_computeLayoutGeometry() {
    auto* provider = dynamic_cast<RVDLayoutGeometryProvider*>(i_layoutGeometryProvider());
    Ref<RVDLayoutGeometry> placed = provider ? provider->layoutGeometryForLayout(this) : nullptr;
    return placed ? placed : RVDLayoutGeometry::makeWithFrame({{0, 0}, {100, 1}});
}

void HXGlossaryDividerLayout::obRegister(OBRegistry& r) {
    using C = HXGlossaryDividerLayout;
    r.def<C, RVDLayout>("HXGlossaryDividerLayout")
        .factory([] { return Ref<OBObject>(C::make()); })
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .dispatched("validate", &C::impl_validate)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry);
}
