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
    if (hit != this) return hit;
    Ref<UXPopoverPresentationController> popover = _popover.lock();
    if (popover && popover->passesThrough(convertPoint_toView(point, nullptr))) return nullptr;
    return hit;
}

void UXPopoverDimmingView::impl_touchesEnded(const UXTouchSet&, UXEvent*) {
    if (Ref<UXPopoverPresentationController> popover = _popover.lock()) popover->tappedOutside();
}

void UXPopoverDimmingView::obRegister(OBRegistry& r) {
    r.def<UXPopoverDimmingView, UXView>("UXPopoverDimmingView")
        .dispatched("hitTest:withEvent:", &UXPopoverDimmingView::impl_hitTest)
        .dispatched("touchesEnded:withEvent:", &UXPopoverDimmingView::impl_touchesEnded);
}
