/*
 * Maps the start, lift and cancel of a touch straight to the Began, Ended and Cancelled states,
 * whatever the touch's position or movement.
 */
#include "RVWPopoverDismissGestureRecognizer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPopoverDismissGestureRecognizer);

void RVWPopoverDismissGestureRecognizer::impl_touchesBegan(const UXTouchSet&, UXEvent*) {
    setState(UXGestureRecognizerStateBegan);
}

void RVWPopoverDismissGestureRecognizer::impl_touchesEnded(const UXTouchSet&, UXEvent*) {
    setState(UXGestureRecognizerStateEnded);
}

void RVWPopoverDismissGestureRecognizer::impl_touchesCancelled(const UXTouchSet&, UXEvent*) {
    setState(UXGestureRecognizerStateCancelled);
}

// The handlers are private and not virtual; registering them under the touch selectors is what
// lets touch delivery reach them in place of the base class's own.
void RVWPopoverDismissGestureRecognizer::obRegister(OBRegistry& r) {
    using C = RVWPopoverDismissGestureRecognizer;
    r.def<C, UXGestureRecognizer>("RVWPopoverDismissGestureRecognizer")
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .dispatched("touchesEnded:withEvent:", &C::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &C::impl_touchesCancelled);
}
