/*
 * Turns touches and one timer into the states of a held press. Touches that begin are counted in
 * _down and their starting points kept; when the count reaches the number required, the timer
 * starts. If it fires while the state is still Possible, the press begins; an extra finger, too
 * much movement or a lift before that makes it fail. After it has begun, movement gives Changed
 * and the last lift gives Ended. impl_reset clears the shared count, points and timer for the next
 * press.
 */
#include "platform/ui/UXLongPressGestureRecognizer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(UXLongPressGestureRecognizer);

void UXLongPressGestureRecognizer::pressed() {
    cancelTimer(_timer);
    // Checked again here so that a press which has already failed can't begin.
    if (state() == UXGestureRecognizerStatePossible) setState(UXGestureRecognizerStateBegan);
}

void UXLongPressGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent*) {
    for (const auto& t : touches) _starts[t.get()] = t->locationInView(nullptr);
    // Fingers may land in separate events, so the count adds up: with two required, the first
    // gives 1 and no timer, the second gives 2 and starts it, a third gives 3 and fails.
    _down += int64_t(touches.size());
    if (state() != UXGestureRecognizerStatePossible) return;
    if (_down > _touchesRequired) {
        cancelTimer(_timer);
        setState(UXGestureRecognizerStateFailed);
        return;
    }
    if (_down == _touchesRequired && !_timer)
        _timer = scheduleTimer(_minimumPressDuration, [](UXGestureRecognizer* r) {
            static_cast<UXLongPressGestureRecognizer*>(r)->pressed();
        });
}

void UXLongPressGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent*) {
    if (state() != UXGestureRecognizerStatePossible) {
        setState(UXGestureRecognizerStateChanged);
        return;
    }
    for (const auto& t : touches) {
        auto it = _starts.find(t.get());
        // Measured from where the finger landed, not from its last position, so slow drift adds
        // up. With the default of 10, a distance of exactly 10 still passes.
        if (it != _starts.end() && distance(t->locationInView(nullptr), it->second) > _allowableMovement) {
            cancelTimer(_timer);
            setState(UXGestureRecognizerStateFailed);
            return;
        }
    }
}

void UXLongPressGestureRecognizer::impl_touchesEnded(const UXTouchSet& touches, UXEvent*) {
    _down -= int64_t(touches.size());
    if (state() == UXGestureRecognizerStatePossible) {
        cancelTimer(_timer);
        setState(UXGestureRecognizerStateFailed);
        return;
    }
    // A press of two fingers goes on after the first lift, when _down is 1, and ends with the
    // second.
    if (_down <= 0) setState(UXGestureRecognizerStateEnded);
}

void UXLongPressGestureRecognizer::impl_touchesCancelled(const UXTouchSet&, UXEvent*) {
    cancelTimer(_timer);
    // A press that never began fails; one that has begun is reported as cancelled.
    setState(state() == UXGestureRecognizerStatePossible ? UXGestureRecognizerStateFailed
                                                         : UXGestureRecognizerStateCancelled);
}

void UXLongPressGestureRecognizer::impl_reset() {
    cancelTimer(_timer);
    _down = 0;
    // The keys are plain pointers that don't keep the touches alive, and lifted touches are not
    // erased one by one, so the map must not last into the next press.
    _starts.clear();
}

void UXLongPressGestureRecognizer::obRegister(OBRegistry& r) {
    r.def<UXLongPressGestureRecognizer, UXGestureRecognizer>("UXLongPressGestureRecognizer")
        .property("minimumPressDuration", &UXLongPressGestureRecognizer::minimumPressDuration,
                  &UXLongPressGestureRecognizer::setMinimumPressDuration)
        .property("numberOfTouchesRequired", &UXLongPressGestureRecognizer::numberOfTouchesRequired,
                  &UXLongPressGestureRecognizer::setNumberOfTouchesRequired)
        .property("allowableMovement", &UXLongPressGestureRecognizer::allowableMovement,
                  &UXLongPressGestureRecognizer::setAllowableMovement)
        .dispatched("touchesBegan:withEvent:", &UXLongPressGestureRecognizer::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &UXLongPressGestureRecognizer::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &UXLongPressGestureRecognizer::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &UXLongPressGestureRecognizer::impl_touchesCancelled)
        .dispatched("reset", &UXLongPressGestureRecognizer::impl_reset);
}
