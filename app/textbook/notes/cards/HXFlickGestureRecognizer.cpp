/*
 * Judges a touch by two points, where it began and where it last moved, and by a timer started
 * along with it. Lifting the finger compares the distance between the points with the minimum; if
 * the timer fires first, the gesture fails. Both points are kept in window space and converted
 * only when a caller asks for them in a view. The state is changed only while it is still
 * possible, so the first verdict stands.
 */
#include "HXFlickGestureRecognizer.h"

#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXView.h"

#include <cmath>

OB_REGISTERS(HXFlickGestureRecognizer);

// The timer's callback works on this object, so a pending timer must not outlive it.
HXFlickGestureRecognizer::~HXFlickGestureRecognizer() { cancelTimer(_killTimer); }

GFPoint HXFlickGestureRecognizer::fromWindow(GFPoint point, const UXView* view) const {
    // Without a view the point stays in window space.
    return view ? view->convertPoint_fromView(point, nullptr) : point;
}

GFPoint HXFlickGestureRecognizer::initialLocationInView(const UXView* view) const { return fromWindow(_startLocation, view); }

GFPoint HXFlickGestureRecognizer::translationInView(const UXView* view) const {
    // Both ends are converted before subtracting, so a scaled or rotated view gets the movement in
    // its own axes.
    const GFPoint a = fromWindow(_startLocation, view), b = fromWindow(_endLocation, view);
    return {b.x - a.x, b.y - a.y};
}

void HXFlickGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent*) {
    if (touches.size() > 1 && state() == UXGestureRecognizerStatePossible) {
        setState(UXGestureRecognizerStateFailed);
        return;
    }
    if (touches.empty()) return;
    // The end starts out equal to the start, so a touch that never moves has a translation of zero
    // and fails when it lifts.
    _startLocation = _endLocation = (*touches.begin())->locationInView(nullptr);
    _startInterval = _endInterval = OBClock::shared().now();
    // An earlier timer is dropped first, or it could fail the new touch too soon.
    cancelTimer(_killTimer);
    _killTimer = scheduleTimer(kMaximumDuration, [](UXGestureRecognizer* r) { static_cast<HXFlickGestureRecognizer*>(r)->p_killTimerFired(); });
}

void HXFlickGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent*) {
    if (touches.empty()) return;
    _endLocation = (*touches.begin())->locationInView(nullptr);
    _endInterval = OBClock::shared().now();
}

void HXFlickGestureRecognizer::impl_touchesEnded(const UXTouchSet&, UXEvent*) {
    cancelTimer(_killTimer);
    // The timer may already have failed the gesture; a late lift must not overturn that.
    if (state() != UXGestureRecognizerStatePossible) return;
    const GFPoint t = translationInView(view());
    // The straight-line distance counts, whatever the direction, and it must exceed the minimum: a
    // move of (15, 20) is exactly 25 and fails, while (20, 20) is about 28.3 and succeeds.
    setState(std::hypot(t.x, t.y) > kMinimumDistance ? UXGestureRecognizerStateEnded : UXGestureRecognizerStateFailed);
}

void HXFlickGestureRecognizer::impl_touchesCancelled(const UXTouchSet&, UXEvent*) {
    cancelTimer(_killTimer);
    if (state() == UXGestureRecognizerStatePossible) setState(UXGestureRecognizerStateCancelled);
}

void HXFlickGestureRecognizer::impl_reset() { cancelTimer(_killTimer); }

void HXFlickGestureRecognizer::p_killTimerFired() {
    cancelTimer(_killTimer);
    if (state() == UXGestureRecognizerStatePossible) setState(UXGestureRecognizerStateFailed);
}

void HXFlickGestureRecognizer::obRegister(OBRegistry& r) {
    using C = HXFlickGestureRecognizer;
    r.def<C, UXGestureRecognizer>("HXFlickGestureRecognizer")
        .factory([] { return Ref<OBObject>(C::makeWithTarget_action(nullptr, {})); })
        .ivar("_startInterval", &C::_startInterval)
        .ivar("_startLocation", &C::_startLocation)
        .ivar("_endInterval", &C::_endInterval)
        .ivar("_endLocation", &C::_endLocation)
        .ivar("_killTimer", &C::_killTimer)
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &C::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &C::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &C::impl_touchesCancelled)
        .dispatched("reset", &C::impl_reset)
        .exposed("initialLocationInView:", &C::initialLocationInView)
        .exposed("translationInView:", &C::translationInView);
}
