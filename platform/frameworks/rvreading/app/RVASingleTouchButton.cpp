/*
 * Remembers, in one weak reference shared by all buttons of the class, which of them last began
 * tracking, and refuses a touch on another while that one still tracks. Each lookup checks that
 * the remembered button is alive and tracking, so one that was destroyed or disabled in the middle
 * of a touch blocks nobody.
 */
#include "RVASingleTouchButton.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(RVASingleTouchButton);

namespace {
// Main thread only, as touches are.
Weak<RVASingleTouchButton>& tracking() {
    static Weak<RVASingleTouchButton>* t = new Weak<RVASingleTouchButton>();
    return *t;
}
}  // namespace

Ref<RVASingleTouchButton> RVASingleTouchButton::make(GFRect frame) {
    Ref<RVASingleTouchButton> b = adopt(new RVASingleTouchButton());
    b->initWithFrame(frame);
    b->setExclusiveTouch(true);
    return b;
}

RVASingleTouchButton::~RVASingleTouchButton() = default;

// A button that stopped tracking without ending (disabled mid-touch) holds nothing.
RVASingleTouchButton* RVASingleTouchButton::trackingButton() {
    RVASingleTouchButton* b = tracking().lock().get();
    return b && b->isTracking() ? b : nullptr;
}

bool RVASingleTouchButton::impl_beginTracking(UXTouch* touch, UXEvent* event) {
    RVASingleTouchButton* other = trackingButton();
    // Only a different button is refused, and before UXButton hears of the touch, so the refused
    // one is not pressed.
    if (other && other != this) return false;
    if (!obSendSuper<bool>(this, obClassOf<UXButton>(), OB_SEL("beginTrackingWithTouch:withEvent:"), touch, event)) return false;
    // Claimed only once UXButton has accepted the touch; a touch it turns down must not block the
    // other buttons.
    tracking() = Weak<RVASingleTouchButton>(this);
    return true;
}

void RVASingleTouchButton::impl_endTracking(UXTouch* touch, UXEvent* event) {
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("endTrackingWithTouch:withEvent:"), touch, event);
    letGo();
}

void RVASingleTouchButton::impl_cancelTracking(UXEvent* event) {
    obSendSuper<void>(this, obClassOf<UXButton>(), OB_SEL("cancelTrackingWithEvent:"), event);
    letGo();
}

void RVASingleTouchButton::letGo() {
    // The comparison keeps a button from clearing a claim that another one holds by now.
    if (trackingButton() == this) tracking() = Weak<RVASingleTouchButton>();
}

void RVASingleTouchButton::obRegister(OBRegistry& r) {
    // The factory goes through make, so a button created by class name gets the exclusive touch
    // setting too.
    r.def<RVASingleTouchButton, UXButton>("RVASingleTouchButton")
        .factory([] { return Ref<OBObject>(RVASingleTouchButton::make()); })
        .dispatched("beginTrackingWithTouch:withEvent:", &RVASingleTouchButton::impl_beginTracking)
        .dispatched("endTrackingWithTouch:withEvent:", &RVASingleTouchButton::impl_endTracking)
        .dispatched("cancelTrackingWithEvent:", &RVASingleTouchButton::impl_cancelTracking);
}
