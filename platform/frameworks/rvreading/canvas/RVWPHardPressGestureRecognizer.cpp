/*
 * Turns the touches of a single finger into a hard press. The first touch records where it landed,
 * moves either fail the gesture for straying or begin it once the force is enough, and lifting
 * ends it or, if it never began, fails it. The count of fingers and the starting point carry over
 * between the touch callbacks.
 */
#include "RVWPHardPressGestureRecognizer.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(RVWPHardPressGestureRecognizer);

Ref<RVWPHardPressGestureRecognizer> RVWPHardPressGestureRecognizer::makeWithGestureDispatcher_gestureKind(RVDGestureDispatcher* dispatcher,
                                                                                                            std::string kind) {
    return makeKinded<RVWPHardPressGestureRecognizer>(dispatcher, std::move(kind));
}

GFFloat RVWPHardPressGestureRecognizer::forceThreshold() { return UXTouch::maximumPossibleForceValue / 2; }

void RVWPHardPressGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent*) {
    // The first touches of a gesture: the recognizer has just been reset.
    if (trackedTouches().size() == touches.size()) _down = 0;
    _down += touches.size();
    // Two fingers landing together count 2 at once; a second one landing later raises the count
    // from 1 to 2. Either way a press that hasn't begun fails, and one already under way is
    // cancelled.
    if (_down > 1) return setState(state() == UXGestureRecognizerStatePossible ? UXGestureRecognizerStateFailed
                                                                               : UXGestureRecognizerStateCancelled);
    // Taken in the same space as the moves below (no view), so the two can be compared directly.
    _start = (*touches.begin())->locationInView(nullptr);
}

void RVWPHardPressGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent*) {
    const Ref<UXTouch>& t = *touches.begin();
    if (state() == UXGestureRecognizerStatePossible) {
        // Distance is checked before force: a touch that strays and presses hard in the same event
        // fails. Exactly 10 points is still allowed.
        if (distance(t->locationInView(nullptr), _start) > kAllowableMovement) return setState(UXGestureRecognizerStateFailed);
        if (t->force() >= forceThreshold()) setState(UXGestureRecognizerStateBegan);
        return;
    }
    // Once begun, the press is no longer held to the allowed movement, and each further move is
    // reported as a change.
    if (state() == UXGestureRecognizerStateBegan || state() == UXGestureRecognizerStateChanged)
        setState(UXGestureRecognizerStateChanged);
}

void RVWPHardPressGestureRecognizer::impl_touchesEnded(const UXTouchSet&, UXEvent*) {
    setState(state() == UXGestureRecognizerStatePossible ? UXGestureRecognizerStateFailed : UXGestureRecognizerStateEnded);
}

void RVWPHardPressGestureRecognizer::impl_touchesCancelled(const UXTouchSet&, UXEvent*) {
    setState(UXGestureRecognizerStateCancelled);
}

void RVWPHardPressGestureRecognizer::obRegister(OBRegistry& r) {
    auto b = r.def<RVWPHardPressGestureRecognizer, UXGestureRecognizer>("RVWPHardPressGestureRecognizer");
    registerMembers<RVWPHardPressGestureRecognizer>(b);
    b.dispatched("touchesBegan:withEvent:", &RVWPHardPressGestureRecognizer::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &RVWPHardPressGestureRecognizer::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &RVWPHardPressGestureRecognizer::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &RVWPHardPressGestureRecognizer::impl_touchesCancelled);
}
