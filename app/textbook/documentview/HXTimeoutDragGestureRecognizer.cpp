/*
 * Recognises a drag that must be preceded by a press. Touch-down records the start, asks the
 * delegate for the required movement and starts two timers: one marks the minimum press, the other
 * fails a drag that has not begun in time. The drag can begin from either a move or the first
 * timer, whichever finds both the time and the distance met. Cancelling, failing, ending and
 * resetting all go through one routine that stops the timers and calls off the dependent
 * recognizer.
 */
#include "HXTimeoutDragGestureRecognizer.h"

#include "app/textbook/documentview/HXTimeoutDragGestureRecognizerDelegate.h"
#include "app/textbook/documentview/UXGestureRecognizer+HXAdditions.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXView.h"

#include <cmath>

OB_REGISTERS(HXTimeoutDragGestureRecognizer);

// Both timers should have been stopped by a finish or a reset. One still held is reported, then
// cancelled all the same. The base's cancelTimer is written with its class name because the
// accessor cancelTimer() of this class hides it.
HXTimeoutDragGestureRecognizer::~HXTimeoutDragGestureRecognizer() {
    static constexpr const char* kFunction = "-[HXTimeoutDragGestureRecognizer dealloc]";
    if (_cancelTimer) RVU_ASSERT_FAILURE(kFunction, "expected nil value for '%s'", "_cancelTimer");
    if (_recognizeTimer) RVU_ASSERT_FAILURE(kFunction, "expected nil value for '%s'", "_recognizeTimer");
    UXGestureRecognizer::cancelTimer(_cancelTimer);
    UXGestureRecognizer::cancelTimer(_recognizeTimer);
}

// Either axis is enough, direction does not matter and the bound is inclusive: a movement of {-15,
// 0} meets {15, 15}. A zero component is met without any movement.
bool HXTimeoutDragGestureRecognizer::hasMovedDistance(GFPoint distance) const {
    return distance.x <= std::fabs(_touchMovement.x) || distance.y <= std::fabs(_touchMovement.y);
}

GFPoint HXTimeoutDragGestureRecognizer::locationInView(const UXView* view) const {
    // The finger is already past the start when the drag begins, so the action for that state gets
    // the point that was pressed. From the first change on, the current location is given.
    if (state() != UXGestureRecognizerStateBegan) return UXGestureRecognizer::locationInView(view);
    UXView* own = this->view();
    return own ? own->convertPoint_toView(_touchStartPoint, view) : _touchStartPoint;
}

void HXTimeoutDragGestureRecognizer::resetCancelTimerWithTimeout(double seconds) {
    // The old timer goes first, so that one deadline runs at a time. The new time counts from this
    // call, not from touch-down.
    UXGestureRecognizer::cancelTimer(_cancelTimer);
    _cancelTimer = scheduleTimer(seconds, [](UXGestureRecognizer* r) {
        static_cast<HXTimeoutDragGestureRecognizer*>(r)->cancelTimerFired();
    });
}

GFPoint HXTimeoutDragGestureRecognizer::askedRequiredMovement(UXTouch* touch) {
    OBWeakDelegate<HXTimeoutDragGestureRecognizerDelegate> delegate(weakDelegate().object());
    // The present value is the fallback. Since touchesBegan stores the result, a delegate's answer
    // replaces what the owner set and remains for later touches.
    return uxAskDelegate(delegate, OB_SEL("dragGestureRecognizer:requiredMovementForTouch:"), _requiredMovement,
                         [&](HXTimeoutDragGestureRecognizerDelegate* d) {
                             return d->dragGestureRecognizer_requiredMovementForTouch(this, touch);
                         });
}

void HXTimeoutDragGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    // The count covers all touches of the event, so a second finger cancels the gesture even
    // though the first is still down.
    if (!event || event->allTouches().size() != 1 || touches.empty()) return finishWithState(UXGestureRecognizerStateCancelled);
    UXTouch* touch = touches.begin()->get();
    // The start is stored before the delegate is asked, so a delegate that reads touchStartPoint
    // sees this touch.
    _touchStartTime = OBClock::shared().now();
    _touchStartPoint = touch->locationInView(view());
    _touchMovement = {0, 0};
    _requiredMovement = askedRequiredMovement(touch);
    UXGestureRecognizer::cancelTimer(_recognizeTimer);
    _recognizeTimer = scheduleTimer(_minimumPressDuration, [](UXGestureRecognizer* r) {
        static_cast<HXTimeoutDragGestureRecognizer*>(r)->recognizeTimerFired();
    });
    resetCancelTimerWithTimeout(_maximumPressDuration);
}

void HXTimeoutDragGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent*) {
    if (touches.empty()) return;
    const GFPoint at = touches.begin()->get()->locationInView(view());
    // Measured from the touch-down, not from the last move: from {100, 100} to {130, 110} is {30,
    // 10}.
    _touchMovement = {at.x - _touchStartPoint.x, at.y - _touchStartPoint.y};
    switch (state()) {
    case UXGestureRecognizerStatePossible:
        // The minimum press splits the rules. After it only the required movement counts; up to it
        // a straight-line distance above the allowance cancels. With an allowance of 10, {5, 5} is
        // about 7.1 and stays, while {11, 0} cancels.
        if (OBClock::shared().now() - _touchStartTime > _minimumPressDuration) {
            if (hasMovedDistance(_requiredMovement)) setState(UXGestureRecognizerStateBegan);
        } else if (std::hypot(_touchMovement.x, _touchMovement.y) > _allowableMovement) {
            finishWithState(UXGestureRecognizerStateCancelled);
        }
        break;
    // Every move of a begun drag is a change, not only the first.
    case UXGestureRecognizerStateBegan:
    case UXGestureRecognizerStateChanged: setState(UXGestureRecognizerStateChanged); break;
    default: break;
    }
}

void HXTimeoutDragGestureRecognizer::recognizeTimerFired() {
    _recognizeTimer = nullptr;
    // Covers a finger that gives no further move events. One that moved far enough early, but
    // within the allowance, begins here; one that has not moved enough is left to touchesMoved.
    const bool noMovementNeeded = _requiredMovement.x == 0 && _requiredMovement.y == 0;
    if (state() == UXGestureRecognizerStatePossible && (noMovementNeeded || hasMovedDistance(_requiredMovement)))
        setState(UXGestureRecognizerStateBegan);
}

void HXTimeoutDragGestureRecognizer::cancelTimerFired() {
    // Cleared on firing, since a timer that is still held counts as live for the accessor and the
    // destructor.
    _cancelTimer = nullptr;
    // The maximum limits only the wait for the drag to begin; a drag under way may last as long as
    // the finger stays down.
    if (state() == UXGestureRecognizerStatePossible) finishWithState(UXGestureRecognizerStateFailed);
}

void HXTimeoutDragGestureRecognizer::impl_touchesEnded(const UXTouchSet&, UXEvent*) {
    const UXGestureRecognizerState s = state();
    // A lift counts as an end only for a drag that had begun. Before that, the press simply
    // failed.
    finishWithState(s == UXGestureRecognizerStateBegan || s == UXGestureRecognizerStateChanged ? UXGestureRecognizerStateEnded
                                                                                               : UXGestureRecognizerStateFailed);
}

void HXTimeoutDragGestureRecognizer::impl_touchesCancelled(const UXTouchSet&, UXEvent*) {
    finishWithState(UXGestureRecognizerStateCancelled);
}

void HXTimeoutDragGestureRecognizer::impl_reset() { stopTimersAndCallOffDependent(); }

void HXTimeoutDragGestureRecognizer::finishWithState(UXGestureRecognizerState s) {
    // The state is set before the dependent is called off, so whatever that sets in motion finds
    // this gesture already finished.
    setState(s);
    stopTimersAndCallOffDependent();
}

void HXTimeoutDragGestureRecognizer::stopTimersAndCallOffDependent() {
    UXGestureRecognizer::cancelTimer(_recognizeTimer);
    UXGestureRecognizer::cancelTimer(_cancelTimer);
    // The local reference keeps the dependent alive during the call, even if the owner replaces it
    // meanwhile.
    if (Ref<UXGestureRecognizer> dependent = _dependentGestureRecognizer) hx_sendCancel(dependent.get());
}

void HXTimeoutDragGestureRecognizer::obRegister(OBRegistry& r) {
    using C = HXTimeoutDragGestureRecognizer;
    // The selector here must match the one that askedRequiredMovement sends.
    r.protocol("HXTimeoutDragGestureRecognizerDelegate")
        .inherits("UXGestureRecognizerDelegate")
        .required<GFPoint(HXTimeoutDragGestureRecognizer*, UXTouch*)>("dragGestureRecognizer:requiredMovementForTouch:");
    r.def<C, UXGestureRecognizer>("HXTimeoutDragGestureRecognizer")
        .factory([] { return Ref<OBObject>(C::makeWithTarget_action(nullptr, {})); })
        .ivar("_minimumPressDuration", &C::_minimumPressDuration)
        .ivar("_maximumPressDuration", &C::_maximumPressDuration)
        .ivar("_allowableMovement", &C::_allowableMovement)
        .ivar("_requiredMovement", &C::_requiredMovement)
        .ivar("_dependentGestureRecognizer", &C::_dependentGestureRecognizer)
        .ivar("_touchStartTime", &C::_touchStartTime)
        .ivar("_touchStartPoint", &C::_touchStartPoint)
        .ivar("_touchMovement", &C::_touchMovement)
        .ivar("_recognizeTimer", &C::_recognizeTimer)
        .ivar("_cancelTimer", &C::_cancelTimer)
        .ivar("_stylus", &C::_stylus)
        .property("minimumPressDuration", &C::minimumPressDuration, &C::setMinimumPressDuration)
        .property("maximumPressDuration", &C::maximumPressDuration, &C::setMaximumPressDuration)
        .property("allowableMovement", &C::allowableMovement, &C::setAllowableMovement)
        .property("requiredMovement", &C::requiredMovement, &C::setRequiredMovement)
        .property("dependentGestureRecognizer", &C::dependentGestureRecognizer, &C::setDependentGestureRecognizer)
        .exposed("touchStartTime", &C::touchStartTime)
        .exposed("touchStartPoint", &C::touchStartPoint)
        .exposed("touchMovement", &C::touchMovement)
        .exposed("recognizeTimer", &C::recognizeTimer)
        .exposed("cancelTimer", &C::cancelTimer)
        .exposed("isStylus", &C::isStylus)
        .exposed("setStylus:", &C::setStylus)
        .exposed("resetCancelTimerWithTimeout:", &C::resetCancelTimerWithTimeout)
        .exposed("hasMovedDistance:", &C::hasMovedDistance)
        .exposed("locationInView:", &C::locationInView)
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &C::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &C::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &C::impl_touchesCancelled)
        .dispatched("reset", &C::impl_reset);
}
