/*
 * Runs the toolkit's hit test first and then decides whether its result stands: a delegate has the
 * say if there is one, otherwise only hits on the view itself are filtered.
 */
#include "app/textbook/widgets/reps/RVWPassThroughView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"

OB_REGISTERS(RVWPassThroughView);

UXView* RVWPassThroughView::impl_hitTest(GFPoint point, UXEvent* event) {
    UXView* hit = obSendSuper<UXView*>(this, obClassOf<UXView>(), OB_SEL("hitTest:withEvent:"), point, event);
    // Locking the weak reference keeps the delegate alive until its answer is back.
    Ref<OBObject> d = mDelegate.lock();
    if (auto* delegate = dynamic_cast<RVWPassThroughViewDelegate*>(d.get()))
        return delegate->passthroughView_shouldAcceptHitAtPoint_onView_withEvent(this, point, hit, event) ? hit : nullptr;
    // A hit on a subview is returned whatever acceptsHits says; the flag governs only the view's
    // own empty area.
    return hit == this && !mAcceptsHits ? nullptr : hit;
}

void RVWPassThroughView::obRegister(OBRegistry& r) {
    using C = RVWPassThroughView;
    r.protocol("RVWPassThroughViewDelegate")
        .required<bool(RVWPassThroughView*, GFPoint, UXView*, UXEvent*)>("passthroughView:shouldAcceptHitAtPoint:onView:withEvent:");
    r.def<C, UXView>("RVWPassThroughView")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("mAcceptsHits", &C::mAcceptsHits)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest)
        .property("acceptsHits", &C::acceptsHits, &C::setAcceptsHits)
        .property("delegate", &C::delegate, &C::setDelegate);
}
