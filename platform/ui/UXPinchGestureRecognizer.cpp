/*
 * Turns the distance between two fingers into a scale relative to _initialSpan, and the recent
 * scales into a velocity. The initial span is taken when the second finger lands, and 0 means it
 * has not been measured. Each move updates scale and velocity before the state changes, so both
 * are current when it does.
 */
#include "platform/ui/UXPinchGestureRecognizer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"

#include <cmath>

OB_REGISTERS(UXPinchGestureRecognizer);

GFFloat UXPinchGestureRecognizer::span() const {
    std::vector<GFPoint> down;
    for (const auto& t : trackedTouches())
        if (!t->isEnded()) down.push_back(t->locationInView(nullptr));
    // The first two fingers still down count, in tracked order, so a third one does not alter the
    // span while both stay.
    return down.size() >= 2 ? distance(down[0], down[1]) : 0;
}

// Works back to the initial span that would give this scale now: at a span of 150, setting 2 makes
// it 75, and a later span of 180 reads as 2.4. Zero, negative and non-finite values are ignored,
// as they would spoil the division.
void UXPinchGestureRecognizer::setScale(GFFloat scale) {
    if (!std::isfinite(scale) || scale <= 0) return;
    GFFloat s = span();
    if (s > 0) _initialSpan = s / scale;
    _scale = scale;
}

void UXPinchGestureRecognizer::impl_touchesBegan(const UXTouchSet&, UXEvent*) {
    // A third finger fails the gesture only before it has begun.
    if (numberOfTouches() > 2 && state() == UXGestureRecognizerStatePossible) {
        setState(UXGestureRecognizerStateFailed);
        return;
    }
    if (numberOfTouches() == 2 && _initialSpan == 0) _initialSpan = span();
}

void UXPinchGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent* event) {
    GFFloat s = span();
    // Covers moves with a single finger and keeps the division below away from zero.
    if (s <= 0 || _initialSpan <= 0) return;
    double now = event ? event->timestamp() : touches.front()->timestamp();
    _scale = s / _initialSpan;
    _samples.push_back({now, _scale});
    while (_samples.size() > 2 && now - _samples.front().time > 0.1) _samples.pop_front();
    // The base is the oldest kept sample: a scale going from 1.0 to 1.2 in 0.05 seconds gives 4 a
    // second.
    double dt = now - _samples.front().time;
    if (dt > 0) _velocity = GFFloat((_scale - _samples.front().scale) / dt);
    if (state() == UXGestureRecognizerStatePossible) {
        // Measured in points and in both directions: from a span of 100 it begins at 108 or at 92.
        if (std::abs(s - _initialSpan) >= hysteresis) setState(UXGestureRecognizerStateBegan);
        return;
    }
    setState(UXGestureRecognizerStateChanged);
}

void UXPinchGestureRecognizer::impl_touchesEnded(const UXTouchSet&, UXEvent*) {
    bool recognizing = state() == UXGestureRecognizerStateBegan || state() == UXGestureRecognizerStateChanged;
    // A running pinch ends with the first finger lifted; before it begins, it fails only when no
    // finger is left.
    if (recognizing) setState(UXGestureRecognizerStateEnded);
    else if (numberOfTouches() == 0) setState(UXGestureRecognizerStateFailed);
}

void UXPinchGestureRecognizer::impl_touchesCancelled(const UXTouchSet&, UXEvent*) {
    setState(state() == UXGestureRecognizerStatePossible ? UXGestureRecognizerStateFailed
                                                         : UXGestureRecognizerStateCancelled);
}

void UXPinchGestureRecognizer::impl_reset() {
    _initialSpan = 0;
    _scale = 1;
    _velocity = 0;
    _samples.clear();
}

void UXPinchGestureRecognizer::obRegister(OBRegistry& r) {
    r.def<UXPinchGestureRecognizer, UXGestureRecognizer>("UXPinchGestureRecognizer")
        .property("scale", &UXPinchGestureRecognizer::scale, &UXPinchGestureRecognizer::setScale)
        .exposed("velocity", &UXPinchGestureRecognizer::velocity)
        .dispatched("touchesBegan:withEvent:", &UXPinchGestureRecognizer::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &UXPinchGestureRecognizer::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &UXPinchGestureRecognizer::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &UXPinchGestureRecognizer::impl_touchesCancelled)
        .dispatched("reset", &UXPinchGestureRecognizer::impl_reset);
}
