/*
 * Counts taps from touch callbacks and moves the recognizer to recognized or failed. Touches going
 * down add to _down and record their start points, moves are measured against those points, and
 * the lift that brings _down to zero closes one tap. One timer limits how long fingers stay down,
 * another the wait between taps, and either one firing fails the gesture. The tap count and start
 * points last across taps until impl_reset clears them.
 */
#include "platform/ui/UXTapGestureRecognizer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(UXTapGestureRecognizer);

void UXTapGestureRecognizer::failNow() {
    cancelTimer(_holdTimer);
    cancelTimer(_nextTapTimer);
    setState(UXGestureRecognizerStateFailed);
}

void UXTapGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent*) {
    // The next tap has begun in time, so the wait for it ends.
    cancelTimer(_nextTapTimer);
    for (const auto& t : touches) {
        GFPoint p = t->locationInView(nullptr);
        // Sets the reference point once a sequence: _starts is not emptied between taps, so later
        // touches, even in this same set, leave it alone.
        if (_tapsDone == 0 && _down == 0 && _starts.empty()) _firstTapLocation = p;
        else if (_tapsDone > 0 && distance(p, _firstTapLocation) > maximumTapSeparation) return failNow();
        _starts[t.get()] = p;
    }
    _down += int64_t(touches.size());
    // Keeps the peak because fingers may lift one by one: with two required, _down goes 2, 1, 0
    // while the peak stays 2 for the test in impl_touchesEnded.
    _mostDownThisTap = std::max(_mostDownThisTap, _down);
    if (_down > _touchesRequired) return failNow();
    // A finger landing while the timer runs does not restart the limit.
    if (!_holdTimer)
        _holdTimer = scheduleTimer(maximumTapDuration, [](UXGestureRecognizer* r) {
            static_cast<UXTapGestureRecognizer*>(r)->failNow();
        });
}

void UXTapGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent*) {
    for (const auto& t : touches) {
        auto it = _starts.find(t.get());
        if (it != _starts.end() && distance(t->locationInView(nullptr), it->second) > allowableMovement) return failNow();
    }
}

void UXTapGestureRecognizer::impl_touchesEnded(const UXTouchSet& touches, UXEvent*) {
    _down -= int64_t(touches.size());
    if (_down > 0) return;
    _down = 0;
    cancelTimer(_holdTimer);
    // Catches too few fingers, such as one when two are required; too many have already failed in
    // impl_touchesBegan.
    if (_mostDownThisTap != _touchesRequired) return failNow();
    _mostDownThisTap = 0;
    if (++_tapsDone >= _tapsRequired) {
        setState(UXGestureRecognizerStateRecognized);
        return;
    }
    _nextTapTimer = scheduleTimer(maximumIntervalBetweenTaps, [](UXGestureRecognizer* r) {
        static_cast<UXTapGestureRecognizer*>(r)->failNow();
    });
}

void UXTapGestureRecognizer::impl_touchesCancelled(const UXTouchSet&, UXEvent*) { failNow(); }

void UXTapGestureRecognizer::impl_reset() {
    cancelTimer(_holdTimer);
    cancelTimer(_nextTapTimer);
    _tapsDone = 0;
    _down = 0;
    _mostDownThisTap = 0;
    _starts.clear();
}

void UXTapGestureRecognizer::obRegister(OBRegistry& r) {
    r.def<UXTapGestureRecognizer, UXGestureRecognizer>("UXTapGestureRecognizer")
        .property("numberOfTapsRequired", &UXTapGestureRecognizer::numberOfTapsRequired,
                  &UXTapGestureRecognizer::setNumberOfTapsRequired)
        .property("numberOfTouchesRequired", &UXTapGestureRecognizer::numberOfTouchesRequired,
                  &UXTapGestureRecognizer::setNumberOfTouchesRequired)
        .dispatched("touchesBegan:withEvent:", &UXTapGestureRecognizer::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &UXTapGestureRecognizer::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &UXTapGestureRecognizer::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &UXTapGestureRecognizer::impl_touchesCancelled)
        .dispatched("reset", &UXTapGestureRecognizer::impl_reset);
}
