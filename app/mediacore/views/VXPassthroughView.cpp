/*
 * Filters the ordinary hit test. The UXView implementation finds the hit first; then the delegate,
 * if there is one, accepts or refuses it, and otherwise only a hit on this view itself is dropped
 * unless _acceptsHits is set.
 */
#include "app/mediacore/views/VXPassthroughView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"

OB_REGISTERS(VXPassthroughView);

UXView* VXPassthroughView::impl_hitTest(GFPoint point, UXEvent* event) {
    UXView* hit = obSendSuper<UXView*>(this, obClassOf<UXView>(), OB_SEL("hitTest:withEvent:"), point, event);
    // The delegate's one message is required, so it is sent without asking.
    if (auto held = _delegate.lock()) {
        // The hit may be null here, and _acceptsHits plays no part. The delegate can refuse a hit
        // but not replace it.
        return held->passthroughView_shouldAcceptHitAtPoint_onView_withEvent(this, point, hit, event) ? hit : nullptr;
    }
    return (hit == this && !_acceptsHits) ? nullptr : hit;
}

void VXPassthroughView::obRegister(OBRegistry& r) {
    r.def<VXPassthroughView, UXView>("VXPassthroughView")
        .ivar("_acceptsHits", &VXPassthroughView::_acceptsHits)
        .property("acceptsHits", &VXPassthroughView::acceptsHits, &VXPassthroughView::setAcceptsHits)
        .exposed("delegate", &VXPassthroughView::delegate)
        .exposed("setDelegate:", &VXPassthroughView::setDelegate)
        .dispatched("hitTest:withEvent:", &VXPassthroughView::impl_hitTest);
    r.protocol("VXPassthroughViewDelegate")
        .required<bool(VXPassthroughView*, GFPoint, UXView*, UXEvent*)>(
            "passthroughView:shouldAcceptHitAtPoint:onView:withEvent:");
}
