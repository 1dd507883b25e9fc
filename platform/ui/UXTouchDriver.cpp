/*
 * Plays fingers on a window by making touches and sending them as events. The single steps change
 * a touch in its finger slot and then call deliver, which puts all fingers still down into one
 * event and passes it to the application or the window. Taps, pans and pinches are built from
 * these steps with waits between them. A lifted finger's slot is emptied after its last event and
 * may be given to a later finger. The time, place and count of the last lift decide the next
 * touch's tap count.
 */
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTouchType.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

OB_REGISTERS(UXTouchDriver);

Ref<UXTouchDriver> UXTouchDriver::driverForWindow(UXWindow* window) {
    Ref<UXTouchDriver> d = adopt(new UXTouchDriver());
    d->_window = Weak<UXWindow>(window);
    return d;
}

// Measures from the last lift to this touch, and both limits are inclusive. After a lift with
// count 1, a close touch gets 2 and a late or distant one starts again at 1. Before any lift the
// last count is 0, so the first touch gets 1 either way.
int64_t UXTouchDriver::tapCountFor(GFPoint point, double time) {
    bool close = time - _lastUpTime <= UXTapGestureRecognizer::maximumIntervalBetweenTaps &&
                 std::hypot(point.x - _lastUpPoint.x, point.y - _lastUpPoint.y) <= UXTapGestureRecognizer::maximumTapSeparation;
    return close ? _lastTapCount + 1 : 1;
}

// Callers set the phase of the changed fingers first; this sends one event for all of them and
// does nothing once the window is gone.
void UXTouchDriver::deliver(const std::vector<size_t>& changed) {
    Ref<UXWindow> window = _window.lock();
    if (!window) return;
    double now = UXCurrentMediaTime();
    UXTouchSet touches;
    for (size_t i = 0; i < _fingers.size(); ++i) {
        Ref<UXTouch> t = _fingers[i];
        if (!t) continue;
        bool moved = std::find(changed.begin(), changed.end(), i) != changed.end();
        // A finger not named in the list would otherwise repeat its last phase: one put down
        // earlier would be reported as beginning again when a second finger moves.
        if (!moved) t->setPhase(UXTouchPhaseStationary);
        t->setTimestamp(now);
        touches.push_back(t);
    }
    Ref<UXEvent> event = UXEvent::makeTouchEvent(touches, now);
    deliverEvent(event.get());
    // Ended touches leave their slots only after the event is sent, as they must still be part of
    // it.
    for (size_t i : changed)
        if (i < _fingers.size() && _fingers[i] && _fingers[i]->isEnded()) _fingers[i] = nullptr;
}

size_t UXTouchDriver::touchDown(GFPoint point) {
    Ref<UXWindow> window = _window.lock();
    double now = UXCurrentMediaTime();
    Ref<UXTouch> t = UXTouch::make(window.get(), point, now);
    t->setPhase(UXTouchPhaseBegan);
    t->setTapCount(tapCountFor(point, now));
    // Set before the delivery, so whoever receives the touch's first event can already read its
    // type.
    uxSetTouchType(t.get(), uxTouchDriverTouchType(this));
    size_t index = _fingers.size();
    for (size_t i = 0; i < _fingers.size(); ++i)
        if (!_fingers[i]) {
            // The lowest empty slot is used again: with fingers 0 and 1 down and 0 lifted, the
            // next one is 0. An index is thus good only until its finger lifts.
            index = i;
            break;
        }
    if (index == _fingers.size()) _fingers.push_back(t);
    else _fingers[index] = t;
    deliver({index});
    return index;
}

void UXTouchDriver::touchMove(size_t finger, GFPoint point) {
    // An index out of range or of a lifted finger is ignored, here and in the other single steps.
    if (finger >= _fingers.size() || !_fingers[finger]) return;
    _fingers[finger]->setLocationInWindow(point);
    _fingers[finger]->setPhase(UXTouchPhaseMoved);
    deliver({finger});
}

void UXTouchDriver::touchUp(size_t finger) {
    if (finger >= _fingers.size() || !_fingers[finger]) return;
    Ref<UXTouch> t = _fingers[finger];
    t->setPhase(UXTouchPhaseEnded);
    // The lift is noted before it is delivered, so a touch put down while the event is handled is
    // already counted against it.
    _lastUpTime = UXCurrentMediaTime();
    _lastUpPoint = t->locationInWindow();
    _lastTapCount = t->tapCount();
    deliver({finger});
}

// Unlike touchUp this leaves the last lift as it was, so a cancelled touch does not count towards
// a multiple tap.
void UXTouchDriver::touchCancel(size_t finger) {
    if (finger >= _fingers.size() || !_fingers[finger]) return;
    _fingers[finger]->setPhase(UXTouchPhaseCancelled);
    deliver({finger});
}

void UXTouchDriver::touchPress(size_t finger, GFFloat force) {
    if (finger >= _fingers.size() || !_fingers[finger]) return;
    _fingers[finger]->setForce(force);
    // A change of force is sent as a move, though the finger stays in place.
    _fingers[finger]->setPhase(UXTouchPhaseMoved);
    deliver({finger});
}

size_t UXTouchDriver::pressFirmly(GFPoint point) {
    size_t finger = touchDown(point);
    wait(tapHoldDuration);
    // 0.6 of the maximum 20 / 3 is a force of 4, where an ordinary touch is 1.
    touchPress(finger, UXTouch::maximumPossibleForceValue * 0.6);
    return finger;
}

void UXTouchDriver::pressThrough(size_t finger) { touchPress(finger, UXTouch::maximumPossibleForceValue); }

void UXTouchDriver::deliverEvent(UXEvent* event) {
    Ref<UXWindow> window = _window.lock();
    if (!window) return;
    UXApplication* app = UXApplication::sharedApplication();
    // A motion goes to the key window; the driver's own window stands in when the application has none.
    if (app && (event->type() != UXEventTypeMotion || app->keyWindow())) app->sendEvent(event);
    else window->sendEvent(event);
}

void UXTouchDriver::shake(double duration) {
    deliverEvent(UXEvent::makeMotionEvent(UXEventSubtypeMotionShake, UXMotionPhaseBegan, UXCurrentMediaTime()).get());
    wait(duration);
    deliverEvent(UXEvent::makeMotionEvent(UXEventSubtypeMotionShake, UXMotionPhaseEnded, UXCurrentMediaTime()).get());
}

void UXTouchDriver::wait(double seconds) { OBTestPump::runFor(seconds); }

void UXTouchDriver::tap(GFPoint point, int count) {
    for (int i = 0; i < count; ++i) {
        // The pause falls only between taps: a double tap takes 0.05 + 0.1 + 0.05 = 0.2 seconds.
        if (i > 0) wait(tapGap);
        size_t f = touchDown(point);
        wait(tapHoldDuration);
        touchUp(f);
    }
}

// Puts the touches into the slots itself, since touchDown for each would send one event per finger
// instead of one for all.
void UXTouchDriver::tapWithFingers(const std::vector<GFPoint>& points) {
    Ref<UXWindow> window = _window.lock();
    if (!window || points.empty()) return;
    double now = UXCurrentMediaTime();
    std::vector<size_t> fingers;
    for (const GFPoint& p : points) {
        Ref<UXTouch> t = UXTouch::make(window.get(), p, now);
        t->setTapCount(tapCountFor(p, now));
        fingers.push_back(_fingers.size());
        _fingers.push_back(t);
    }
    deliver(fingers);
    wait(tapHoldDuration);
    // All phases change before the delivery, so a single event ends every finger.
    for (size_t f : fingers) _fingers[f]->setPhase(UXTouchPhaseEnded);
    _lastUpTime = UXCurrentMediaTime();
    // The first finger's place and count stand for the whole tap when the next touch is counted.
    _lastUpPoint = points.front();
    _lastTapCount = _fingers[fingers.front()]->tapCount();
    deliver(fingers);
}

void UXTouchDriver::longPress(GFPoint point, double duration) {
    size_t f = touchDown(point);
    wait(duration);
    touchUp(f);
}

void UXTouchDriver::pan(GFPoint from, GFPoint to, double duration, int steps) {
    // At least one step, so the divisions by steps below cannot be by zero.
    steps = std::max(1, steps);
    size_t f = touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        wait(duration / steps);
        // Each place is worked out from the start and not from the step before, so rounding does
        // not add up. From 0 to 100 in 10 steps, step 3 is at 30 and the last has k = 1.
        double k = double(i) / steps;
        touchMove(f, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    }
    touchUp(f);
}

void UXTouchDriver::pinch(GFPoint centre, GFFloat fromSpan, GFFloat toSpan, double duration, int steps) {
    steps = std::max(1, steps);
    // The side is -1 for the left finger and 1 for the right: a span of 100 around x = 160 puts
    // them at 110 and 210.
    auto at = [&](GFFloat span, GFFloat side) { return GFPoint{centre.x + side * span / 2, centre.y}; };
    size_t a = touchDown(at(fromSpan, -1));
    size_t b = touchDown(at(fromSpan, 1));
    for (int i = 1; i <= steps; ++i) {
        wait(duration / steps);
        GFFloat span = fromSpan + (toSpan - fromSpan) * GFFloat(i) / GFFloat(steps);
        // Both fingers are moved before one delivery. Two calls of touchMove would send an event
        // in between with only one finger at its new place.
        _fingers[a]->setLocationInWindow(at(span, -1));
        _fingers[a]->setPhase(UXTouchPhaseMoved);
        _fingers[b]->setLocationInWindow(at(span, 1));
        _fingers[b]->setPhase(UXTouchPhaseMoved);
        deliver({a, b});
    }
    touchUp(b);
    touchUp(a);
}

void UXTouchDriver::swipe(GFPoint from, GFPoint by, double duration, int steps) {
    pan(from, {from.x + by.x, from.y + by.y}, duration, steps);
}

void UXTouchDriver::obRegister(OBRegistry& r) {
    r.def<UXTouchDriver, OBObject>("UXTouchDriver").factory({});
}
