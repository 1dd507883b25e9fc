/*
 * Puts an upper limit on the toolkit's long press. Touch-down starts a timer, and when it fires
 * the recognizer is sent a cancel, whether or not the press has been recognised. The touch
 * overrides let the toolkit's long press act first and then stop the timer if the gesture is over.
 * The held timer is also the condition for cancel() to act, so the order in which it is cleared
 * matters.
 */
#include "HXTimeoutLongPressGestureRecognizer.h"

#include "app/textbook/documentview/UXGestureRecognizer+HXAdditions.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXTimeoutLongPressGestureRecognizer);

HXTimeoutLongPressGestureRecognizer::~HXTimeoutLongPressGestureRecognizer() {
    // A finish or a reset should have stopped the timer by now; one still held is reported and
    // then cancelled.
    if (_cancelTimer)
        RVU_ASSERT_FAILURE("-[HXTimeoutLongPressGestureRecognizer dealloc]", "expected nil value for '%s'", "_cancelTimer");
    UXGestureRecognizer::cancelTimer(_cancelTimer);
}

void HXTimeoutLongPressGestureRecognizer::cancel() {
    if (!_cancelTimer) return;
    // Called directly: hx_sendCancel would come back to this method through the runtime, with the
    // timer still held.
    hx_cancelGestureRecognizer(this);
    UXGestureRecognizer::cancelTimer(_cancelTimer);
}

void HXTimeoutLongPressGestureRecognizer::stopTimerWhenOver() {
    const UXGestureRecognizerState s = state();
    // Began and changed are left out on purpose, so the limit goes on running for a press that is
    // under way.
    if (s == UXGestureRecognizerStateEnded || s == UXGestureRecognizerStateCancelled || s == UXGestureRecognizerStateFailed)
        UXGestureRecognizer::cancelTimer(_cancelTimer);
}

void HXTimeoutLongPressGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    obSendSuper<void>(this, obClassOf<UXLongPressGestureRecognizer>(), OB_SEL("touchesBegan:withEvent:"), touches, event);
    // Only a press that is still possible gets a new deadline. Otherwise the timer of a press
    // under way is left alone, and that of a finished one is stopped.
    if (state() != UXGestureRecognizerStatePossible) return stopTimerWhenOver();
    UXGestureRecognizer::cancelTimer(_cancelTimer);
    _cancelTimer = scheduleTimer(_maximumPressDuration, [](UXGestureRecognizer* r) {
        // The timer reference must not be cleared before this call, because cancel() does nothing
        // without it. cancel() clears it afterwards.
        hx_sendCancel(r);  // the long press's own answer, through the runtime
    });
}

void HXTimeoutLongPressGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent* event) {
    obSendSuper<void>(this, obClassOf<UXLongPressGestureRecognizer>(), OB_SEL("touchesMoved:withEvent:"), touches, event);
    stopTimerWhenOver();
}

void HXTimeoutLongPressGestureRecognizer::impl_touchesEnded(const UXTouchSet& touches, UXEvent* event) {
    obSendSuper<void>(this, obClassOf<UXLongPressGestureRecognizer>(), OB_SEL("touchesEnded:withEvent:"), touches, event);
    stopTimerWhenOver();
}

void HXTimeoutLongPressGestureRecognizer::impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event) {
    obSendSuper<void>(this, obClassOf<UXLongPressGestureRecognizer>(), OB_SEL("touchesCancelled:withEvent:"), touches, event);
    stopTimerWhenOver();
}

void HXTimeoutLongPressGestureRecognizer::impl_reset() {
    obSendSuper<void>(this, obClassOf<UXLongPressGestureRecognizer>(), OB_SEL("reset"));
    // Stopped whatever the state is: a recognizer that is possible again after its reset would not
    // count as over in stopTimerWhenOver.
    UXGestureRecognizer::cancelTimer(_cancelTimer);
}

void HXTimeoutLongPressGestureRecognizer::obRegister(OBRegistry& r) {
    using C = HXTimeoutLongPressGestureRecognizer;
    // The base named here must stay the class that the obSendSuper calls above name.
    r.def<C, UXLongPressGestureRecognizer>("HXTimeoutLongPressGestureRecognizer")
        .factory([] { return Ref<OBObject>(C::makeWithTarget_action(nullptr, {})); })
        .ivar("_maximumPressDuration", &C::_maximumPressDuration)
        .ivar("_cancelTimer", &C::_cancelTimer)
        .property("maximumPressDuration", &C::maximumPressDuration, &C::setMaximumPressDuration)
        .exposed("cancelTimer", &C::cancelTimer)
        .exposed("cancel", &C::cancel)
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &C::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &C::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &C::impl_touchesCancelled)
        .dispatched("reset", &C::impl_reset);
}
