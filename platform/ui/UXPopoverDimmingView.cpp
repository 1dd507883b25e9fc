/*
 * Decides which touches around a popover it takes, and turns a touch ending on it into a dismissal
 * request. Passthrough views and the tap's outcome both come from the presentation controller,
 * held weakly; once that is gone, touches are still taken but a tap does nothing.
 */
#include "platform/ui/UXPopoverDimmingView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(UXPopoverDimmingView);

Ref<UXPopoverDimmingView> UXPopoverDimmingView::make(GFRect frame, UXPopoverPresentationController* popover) {
    Ref<UXPopoverDimmingView> v = makeWithFrame<UXPopoverDimmingView>(frame);
    v->_popover = Weak<UXPopoverPresentationController>(popover);
    return v;
}

UXView* UXPopoverDimmingView::impl_hitTest(GFPoint point, UXEvent* event) {
    UXView* hit = obSendSuper<UXView*>(this, obClassOf<UXView>(), OB_SEL("hitTest:withEvent:"), point, event);
    // A hit inside the popover stands, even over a passthrough view; just the bare surroundings
    // are tested further.
    if (hit != this) return hit;
    Ref<UXPopoverPresentationController> popover = _popover.lock();
    // passesThrough expects window coordinates, which converting to a null view gives. Returning
    // null lets the views below be hit.
    if (popover && popover->passesThrough(convertPoint_toView(point, nullptr))) return nullptr;
    return hit;
}

std::vector<Ref<UXView>> UXPopoverDimmingView::passthroughViews() const {
    Ref<UXPopoverPresentationController> popover = _popover.lock();
    return popover ? popover->passthroughViews() : std::vector<Ref<UXView>>{};
}

// A popover controller hears the tap by name, so what replaces its answer is heard too.
void UXPopoverDimmingView::impl_touchesEnded(const UXTouchSet&, UXEvent*) {
    // A strong reference for the whole tap, as dismissing may release the controller.
    Ref<UXPopoverPresentationController> popover = _popover.lock();
    if (!popover) return;
    static const OBSel tapped = obSel("dimmingViewWasTapped:");
    Ref<OBObject> owner(dynamic_cast<OBObject*>(popover->popoverDelegate()));
    // A delegate without this message, such as one set directly on the presentation controller, is
    // passed over and tappedOutside runs at once.
    if (owner && obRespondsToSelector(owner.get(), tapped)) return obSend<void>(owner.get(), tapped, static_cast<OBObject*>(this));
    popover->tappedOutside();
}

void UXPopoverDimmingView::obRegister(OBRegistry& r) {
    r.def<UXPopoverDimmingView, UXView>("UXPopoverDimmingView")
        .dispatched("hitTest:withEvent:", &UXPopoverDimmingView::impl_hitTest)
        .dispatched("touchesEnded:withEvent:", &UXPopoverDimmingView::impl_touchesEnded)
        .exposed("passthroughViews", &UXPopoverDimmingView::passthroughViews);
}
