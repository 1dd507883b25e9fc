/*
 * Turns the delegate's answers into the container's children. The base layout asks for child infos
 * and for additional layouts separately, and both answers are drawn from one mixed list if the
 * delegate gives one, otherwise from a list of their own. Identity, text parents and placement are
 * passed on from the info or its delegate, with nothing cached here.
 */
#include "app/textbook/widgets/canvas/HXWControlContainerLayout.h"

#include "app/textbook/widgets/canvas/HXWControlContainer.h"
#include "app/textbook/widgets/canvas/HXWControlContainerLayoutDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"

OB_REGISTERS(HXWControlContainerLayout);

namespace {
// The delegate's answer to a list question, none when it does not answer.
std::vector<Ref<OBObject>> askList(OBObject* delegate, const char* selector, OBObject* layout, bool* answered) {
    // `answered` tells an empty list from no answer at all, and the callers fall back to another
    // question only in the second case.
    const OBSel sel = obSel(selector);
    *answered = delegate && obRespondsToSelector(delegate, sel);
    return *answered ? obSend<std::vector<Ref<OBObject>>>(delegate, sel, layout) : std::vector<Ref<OBObject>>{};
}

template <typename T>
std::vector<Ref<T>> only(const std::vector<Ref<OBObject>>& list) {
    // Keeps the order and drops entries of other types, null ones included.
    std::vector<Ref<T>> out;
    for (const Ref<OBObject>& o : list)
        if (auto* t = dynamic_cast<T*>(o.get())) out.emplace_back(t);
    return out;
}
}  // namespace

Ref<HXWControlContainerLayout> HXWControlContainerLayout::makeWithInfo(RVDInfo* info) {
    Ref<HXWControlContainerLayout> layout = adopt(new HXWControlContainerLayout());
    layout->initWithInfo(info);
    return layout;
}

OBObject* HXWControlContainerLayout::delegate() const {
    // Without an info, or with one of another class, there is no delegate and every question below
    // goes unanswered.
    auto* container = dynamic_cast<HXWControlContainer*>(info());
    return container ? container->delegate() : nullptr;
}

uint64_t HXWControlContainerLayout::tag() const {
    auto* container = dynamic_cast<HXWControlContainer*>(info());
    return container ? container->tag() : OBNotFound;
}

uint64_t HXWControlContainerLayout::index() const {
    auto* container = dynamic_cast<HXWControlContainer*>(info());
    return container ? container->index() : OBNotFound;
}

std::vector<Ref<OBObject>> HXWControlContainerLayout::delegateChildren(bool* answered) const {
    return askList(delegate(), HXWControlContainerChildrenForLayout, const_cast<HXWControlContainerLayout*>(this), answered);
}

std::vector<Ref<RVDInfo>> HXWControlContainerLayout::impl_childInfosForLayout() {
    bool answered = false;
    // The mixed list is fetched here and again in impl_additionalLayouts, so a delegate should
    // give the same entries both times. From info A, layout B, info C, this method keeps A and C
    // and the other keeps B.
    std::vector<Ref<OBObject>> mixed = delegateChildren(&answered);
    // A mixed list that was answered but is empty stands: the separate list is not asked for.
    if (!answered) mixed = askList(delegate(), HXWControlContainerChildInfosForLayout, this, &answered);
    return only<RVDInfo>(mixed);
}

std::vector<Ref<RVDLayout>> HXWControlContainerLayout::impl_additionalLayouts() {
    bool answered = false;
    std::vector<Ref<OBObject>> mixed = delegateChildren(&answered);
    if (!answered) mixed = askList(delegate(), HXWControlContainerAdditionalChildLayouts, this, &answered);
    return only<RVDLayout>(mixed);
}

OBObject* HXWControlContainerLayout::wpLayoutParentForLayout(OBObject* layout) {
    static const OBSel sel = obSel(HXWControlContainerWPLayoutParentForLayout);
    OBObject* d = delegate();
    return d && obRespondsToSelector(d, sel) ? obSend<OBObject*>(d, sel, static_cast<OBObject*>(this), layout) : nullptr;
}

Ref<RVDLayoutGeometry> HXWControlContainerLayout::layoutGeometryForLayout(RVDLayout* child) {
    auto* placer = dynamic_cast<RVDLayoutGeometryProvider*>(delegate());
    // The comparison with this stops the layout from calling itself without end if it were its own
    // delegate. A null result makes a HXWControlLayout child fall back to empty geometry.
    return placer && placer != this ? placer->layoutGeometryForLayout(child) : nullptr;
}

void HXWControlContainerLayout::obRegister(OBRegistry& r) {
    using C = HXWControlContainerLayout;
    r.def<C, HXWContainerLayout>("HXWControlContainerLayout")
        .factory([] { return Ref<OBObject>(adopt(new HXWControlContainerLayout())); })
        .adopts(HXWControlProtocol)
        .adopts("RVDLayoutGeometryProvider")
        .exposed("layoutGeometryForLayout:", &C::layoutGeometryForLayout)
        .exposed("tag", &C::tag)
        .exposed("index", &C::index)
        .exposed("wpLayoutParentForLayout:", &C::wpLayoutParentForLayout)
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .dispatched("additionalLayouts", &C::impl_additionalLayouts);
}
