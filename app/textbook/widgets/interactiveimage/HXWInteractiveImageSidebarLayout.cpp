/*
 * Works out where the sidebar stands and which text stacks it holds, from the current and previous
 * callouts it is given. The request for child infos rebuilds the map from callout to stack, and
 * the expanded geometry needs that map to find the stack that gives its height. The stacks call
 * back here for their children, width, insets and spacing, and each is traced to its callout
 * through the instance data set when it was made. A callout set since the last rebuild may have no
 * stack yet, so lookups can answer null.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageSidebarLayout.h"

#include "app/textbook/widgets/canvas/HXWStackedControlContainer.h"
#include "app/textbook/widgets/canvas/HXWStackedControlContainerLayout.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutLayoutDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWInteractiveImageSidebarLayout);

namespace {
// NaN, infinities and negatives count as 0: a width of -40 from the delegate becomes an empty side
// and does not spread through the frame arithmetic.
double usable(double v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

Ref<HXWInteractiveImageSidebarLayout> HXWInteractiveImageSidebarLayout::makeWithDelegate(HXWInteractiveImageSidebarLayoutDelegate* delegate) {
    Ref<HXWInteractiveImageSidebarLayout> layout = adopt(new HXWInteractiveImageSidebarLayout());
    layout->initWithInfo(nullptr);
    // Kept as a plain pointer, so it does not hold the delegate alive.
    layout->_delegate = delegate;
    return layout;
}

HXWInteractiveImageSidebarLayout::~HXWInteractiveImageSidebarLayout() = default;

void HXWInteractiveImageSidebarLayout::setCurrentCallout(HXWInteractiveImageCalloutInfo* callout) {
    if (callout == _currentCallout.get()) return;
    _currentCallout = Ref<HXWInteractiveImageCalloutInfo>(callout);
    invalidateChildren();
}

void HXWInteractiveImageSidebarLayout::setPreviousCallout(HXWInteractiveImageCalloutInfo* callout) {
    if (callout == _previousCallout.get()) return;
    _previousCallout = Ref<HXWInteractiveImageCalloutInfo>(callout);
    invalidateChildren();
}

// Needs only the layout's own geometry again: which stacks exist does not depend on this flag.
void HXWInteractiveImageSidebarLayout::setHidden(bool hidden) {
    if (hidden == _hidden) return;
    _hidden = hidden;
    invalidate();
}

// With A current, passing B leaves A previous and B current; passing null leaves A previous and
// nothing current. Whatever was previous before is dropped, and passing A again changes nothing.
// The setters invalidate just the children, so the layout itself is invalidated here, because its
// place and height depend on the callout too.
void HXWInteractiveImageSidebarLayout::updateCallout(HXWInteractiveImageCalloutInfo* callout) {
    if (callout == _currentCallout.get()) return;
    invalidate();
    Ref<HXWInteractiveImageCalloutInfo> old = _currentCallout;
    setPreviousCallout(old.get());
    setCurrentCallout(callout);
}

void HXWInteractiveImageSidebarLayout::clearPreviousCallout() { setPreviousCallout(nullptr); }

// Compares by address. Null finds nothing, since refreshContainers puts no null callout in the
// map.
HXWStackedControlContainer* HXWInteractiveImageSidebarLayout::containerForCallout(const HXWInteractiveImageCalloutInfo* callout) const {
    for (const auto& [c, stack] : _calloutToStackedControlContainerMap)
        if (c.get() == callout) return stack.get();
    return nullptr;
}

// A new map of the callouts on show: the stacks they had are kept, so their layouts stay.
void HXWInteractiveImageSidebarLayout::refreshContainers() {
    // Built beside the old map, which containerForCallout still searches during the loop. Swapping
    // at the end releases the stacks of callouts no longer on show. Going from A alone to B with A
    // previous reuses A's stack and makes one for B.
    std::vector<std::pair<Ref<HXWInteractiveImageCalloutInfo>, Ref<HXWStackedControlContainer>>> map;
    for (HXWInteractiveImageCalloutInfo* c : {_currentCallout.get(), _previousCallout.get()}) {
        if (!c) continue;
        Ref<HXWStackedControlContainer> stack(containerForCallout(c));
        if (!stack) {
            stack = HXWStackedControlContainer::makeWithContext_delegate(nullptr, this);
            // calloutOfStack reads this back; without it the stack would be given no children.
            stack->setInstanceData(c);
        }
        map.emplace_back(Ref<HXWInteractiveImageCalloutInfo>(c), stack);
    }
    _calloutToStackedControlContainerMap = std::move(map);
}

std::vector<Ref<RVDInfo>> HXWInteractiveImageSidebarLayout::impl_childInfosForLayout() {
    refreshContainers();
    std::vector<Ref<RVDInfo>> infos;
    for (const auto& entry : _calloutToStackedControlContainerMap) infos.emplace_back(entry.second);
    return infos;
}

std::vector<Ref<RVDLayout>> HXWInteractiveImageSidebarLayout::impl_additionalDependenciesForChildLayout(RVDLayout*) {
    // The stacks take their width through this layout, so their layouts are made to depend on it.
    return {Ref<RVDLayout>(this)};
}

// Looked up by name, which must match the one the rep registers under.
OBClass* HXWInteractiveImageSidebarLayout::impl_repClassOverride() { return obClassNamed("HXWInteractiveImageSidebarRep"); }

RVDLayout* HXWInteractiveImageSidebarLayout::layoutForCallout(HXWInteractiveImageCalloutInfo* callout) const {
    HXWStackedControlContainer* stack = containerForCallout(callout);
    RVDLayoutController* c = layoutController();
    return stack && c ? c->layoutForInfo_childOfLayout(stack, this) : nullptr;
}

// On the page a 300 by 500 sidebar stands at (0, 0), or at (-300, 0) with no current callout or
// while hidden. Expanded, with a stack 180 tall, it becomes 300 by 180 at (17, 94). The hidden
// flag does not move the expanded box: the rep takes its opacity to 0 instead.
Ref<RVDLayoutGeometry> HXWInteractiveImageSidebarLayout::impl_computeLayoutGeometry() {
    if (!_delegate) return RVDLayoutGeometry::makeWithFrame(GFRectZero);
    const GFSize size = _delegate->interactiveImageSidebarSize(this);
    GFRect frame{{0, 0}, {usable(size.width), usable(size.height)}};
    if (!_delegate->interactiveImageSidebarIsExpanded(this)) {
        if (!_currentCallout || _hidden) frame.origin.x = -frame.size.width;
        return RVDLayoutGeometry::makeWithFrame(frame);
    }
    // With nothing current the outgoing callout still gives the height, so the box keeps its size
    // while it fades. If no stack layout is found, the frame stays at the origin with the
    // delegate's size.
    HXWInteractiveImageCalloutInfo* shown = _currentCallout ? _currentCallout.get() : _previousCallout.get();
    if (auto* stack = dynamic_cast<HXWStackedControlContainerLayout*>(shown ? layoutForCallout(shown) : nullptr))
        frame = {kExpandedOrigin, {frame.size.width, usable(stack->placeChildren())}};
    return RVDLayoutGeometry::makeWithFrame(frame);
}

// The argument is the stack's layout, not the stack itself: the way back runs from layout to info
// to instance data. A wrong type or a null at a step ends in null, which the callers below accept.
HXWInteractiveImageCalloutInfo* HXWInteractiveImageSidebarLayout::calloutOfStack(OBObject* stack) const {
    auto* layout = dynamic_cast<RVDLayout*>(stack);
    auto* container = layout ? dynamic_cast<HXWStackedControlContainer*>(layout->info()) : nullptr;
    return container ? dynamic_cast<HXWInteractiveImageCalloutInfo*>(container->instanceData()) : nullptr;
}

std::vector<Ref<OBObject>> HXWInteractiveImageSidebarLayout::controlContainerChildrenForLayout(OBObject* stack) {
    HXWInteractiveImageCalloutInfo* c = calloutOfStack(stack);
    // Title before description; a part the callout lacks is left out, and no callout gives an
    // empty list.
    std::vector<Ref<OBObject>> children;
    if (c && c->hasTitle()) children.emplace_back(c->titleStorage());
    if (c && c->hasDescription()) children.emplace_back(c->descriptionStorage());
    return children;
}

GFFloat HXWInteractiveImageSidebarLayout::stackedControlContainerWidth(OBObject*) {
    return _delegate ? usable(_delegate->interactiveImageSidebarSize(this).width) : 0;
}

GFEdgeInsets HXWInteractiveImageSidebarLayout::stackedControlContainerInsets(OBObject* stack) {
    HXWInteractiveImageCalloutInfo* c = calloutOfStack(stack);
    // A margin of 10 gives 9. A missing callout gives 0, not -1.
    const double inset = c ? c->marginInset() - 1 : 0;
    return {inset, 8, inset, 8};
}

GFFloat HXWInteractiveImageSidebarLayout::stackedControlContainer_verticalPaddingAfter(OBObject* stack, RVDLayout*) {
    HXWInteractiveImageCalloutInfo* c = calloutOfStack(stack);
    // The same gap whichever child it follows: a spacing of 6 gives 10, and no callout leaves 4.
    return (c ? c->verticalSpacing() : 0) + 4;
}

void HXWInteractiveImageSidebarLayout::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageSidebarLayout;
    r.def<C, HXWContainerLayout>("HXWInteractiveImageSidebarLayout")
        .adopts("HXWStackedControlContainerLayoutDelegate")
        .dispatched("childInfosForLayout", &C::impl_childInfosForLayout)
        .dispatched("additionalDependenciesForChildLayout:", &C::impl_additionalDependenciesForChildLayout)
        .dispatched("computeLayoutGeometry", &C::impl_computeLayoutGeometry)
        .dispatched("repClassOverride", &C::impl_repClassOverride)
        .exposed("currentCallout", &C::currentCallout)
        .exposed("setCurrentCallout:", &C::setCurrentCallout)
        .exposed("previousCallout", &C::previousCallout)
        .exposed("setPreviousCallout:", &C::setPreviousCallout)
        .exposed("hidden", &C::hidden)
        .exposed("setHidden:", &C::setHidden)
        .exposed("updateCallout:", &C::updateCallout)
        .exposed("clearPreviousCallout", &C::clearPreviousCallout)
        .exposed("layoutForCallout:", &C::layoutForCallout)
        .exposed("controlContainerChildrenForLayout:", &C::controlContainerChildrenForLayout);
}
