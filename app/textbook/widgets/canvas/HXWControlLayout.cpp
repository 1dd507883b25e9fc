/*
 * Gives controls a layout that has no info and takes its place from a geometry provider. Changes
 * to the control go through invalidateControl(), which sends one invalidation and then stays quiet
 * until validate has run.
 */
#include "app/textbook/widgets/canvas/HXWControlLayout.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometryProvider.h"

OB_REGISTERS(HXWControlLayout);

Ref<HXWControlLayout> HXWControlLayout::makeWithTag_index(uint64_t tag, uint64_t index) {
    Ref<HXWControlLayout> layout = adopt(new HXWControlLayout());
    // Goes through the initializer although there is no info, so that the base layout is set up
    // before the tag and index are stored.
    layout->initWithInfo(nullptr);
    layout->setTag_index(tag, index);
    return layout;
}

Ref<HXWControlLayout> HXWControlLayout::makeWithTag(uint64_t tag) { return makeWithTag_index(tag, OBNotFound); }
Ref<HXWControlLayout> HXWControlLayout::make() { return makeWithTag_index(OBNotFound, OBNotFound); }

void HXWControlLayout::setTag_index(uint64_t tag, uint64_t index) {
    // Only stores the values; no invalidation follows.
    _tag = tag;
    _index = index;
}

// A control has no info: one passed is not kept.
void HXWControlLayout::impl_initWithInfo(RVDInfo*) {
    obSendSuper<void>(this, obClassOf<RVDLayout>(), OB_SEL("initWithInfo:"), static_cast<RVDInfo*>(nullptr));
}

void HXWControlLayout::impl_validate() {
    // The flag is cleared after the base validation, and from then on a new invalidateControl()
    // gets through again.
    obSendSuper<void>(this, obClassOf<RVDLayout>(), OB_SEL("validate"));
    _invalidControl = false;
}

Ref<RVDLayoutGeometry> HXWControlLayout::impl_computeLayoutGeometry() {
    auto* provider = dynamic_cast<RVDLayoutGeometryProvider*>(i_layoutGeometryProvider());
    Ref<RVDLayoutGeometry> placed = provider ? provider->layoutGeometryForLayout(this) : nullptr;
    // No provider, or one that does not place this control, gives empty geometry rather than null.
    return placed ? placed : RVDLayoutGeometry::empty();
}

void HXWControlLayout::invalidateControl() {
    // Three calls before the next validate send a single invalidate.
    if (_invalidControl) return;
    // Set before the message goes out, so a subclass's invalidate that calls back here returns at
    // once instead of recursing.
    _invalidControl = true;
    obSend<void>(this, OB_SEL("invalidate"));  // through the runtime: a subclass may add to it
}

void HXWControlLayout::obRegister(OBRegistry& r) {
    using C = HXWControlLayout;
    r.def<C, RVDLayout>("HXWControlLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWControlLayout())); })
        .adopts(HXWControlProtocol)
        .exposed("tag", &C::tag)
        .exposed("index", &C::index)
        .exposed("invalidControlFlag", &C::invalidControlFlag)
        .exposed("invalidateControl", &C::invalidateControl)
        .dispatched("initWithInfo:", &C::impl_initWithInfo)
        .dispatched("validate", &C::impl_validate)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry);
}
