/*
 * Follows the centroid of the fingers that are down and reports its movement as a translation and
 * a velocity. Everything is kept in window coordinates and converted to a view's space when it is
 * read or set. The translation is the centroid minus _start, so whatever must not show up as
 * movement, such as a finger landing or lifting, shifts _start by the same amount. Moves feed
 * sample(), which updates the velocity and _lastCentroid before the state is decided; impl_reset
 * clears all of this for the next gesture.
 */
#include "platform/ui/UXPanGestureRecognizer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(UXPanGestureRecognizer);

namespace {
// Moves older than this do not count towards the velocity.
constexpr double UXPanVelocityWindow = 0.1;
}  // namespace

// Ended touches can still be in the tracked set, so they are skipped. With no finger left it
// returns the last known centroid, not (0, 0), so the translation does not collapse when the
// gesture ends.
GFPoint UXPanGestureRecognizer::centroid() const {
    GFPoint sum{};
    size_t n = 0;
    for (const auto& t : trackedTouches()) {
        if (t->isEnded()) continue;
        GFPoint p = t->locationInView(nullptr);
        sum.x += p.x;
        sum.y += p.y;
        ++n;
    }
    return n ? GFPoint{sum.x / GFFloat(n), sum.y / GFFloat(n)} : _lastCentroid;
}

// The velocity is the straight line from the oldest kept sample to the newest. With x at 0, 6 and
// 18 for times 0, 0.06 and 0.12, the first sample is dropped and the result is (18 - 6) / 0.06 =
// 200 points a second. Two samples are kept whatever their age, so that there is a base to measure
// from.
void UXPanGestureRecognizer::sample(double time) {
    GFPoint c = centroid();
    _samples.push_back({time, c});
    while (_samples.size() > 2 && time - _samples.front().time > UXPanVelocityWindow) _samples.pop_front();
    const Sample& first = _samples.front();
    double dt = time - first.time;
    // A lone sample or two with the same time give dt 0; the previous velocity then stands and
    // nothing is divided by zero.
    if (dt > 0) _velocity = {(c.x - first.point.x) / dt, (c.y - first.point.y) / dt};
    _lastCentroid = c;
}

void UXPanGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    GFPoint before = _lastCentroid;
    bool had = _tracking;
    size_t down = numberOfTouches();
    // Too many fingers fail the gesture only before it has begun; in a running pan they just join
    // the centroid.
    if (down > _maximum && state() == UXGestureRecognizerStatePossible) {
        setState(UXGestureRecognizerStateFailed);
        return;
    }
    // With _start at x 0 and the centroid at 30, a second finger that takes the centroid to 80
    // moves _start to 50, and the translation stays 30.
    GFPoint now = centroid();
    // Another finger moves the centroid; the translation does not jump with it.
    if (had) _start = {_start.x + now.x - before.x, _start.y + now.y - before.y};
    else _start = now;
    _tracking = true;
    _lastCentroid = now;
    // Samples from the old set of fingers would make the centroid's jump look like speed, so
    // sampling starts again from here.
    _samples.clear();
    sample(event ? event->timestamp() : (touches.empty() ? 0 : touches.front()->timestamp()));
}

void UXPanGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent* event) {
    // Sampling comes first because the distance test below reads the _lastCentroid it sets.
    // Without an event, the set must hold at least one touch.
    sample(event ? event->timestamp() : touches.front()->timestamp());
    if (state() == UXGestureRecognizerStatePossible) {
        size_t down = numberOfTouches();
        if (down >= _minimum && down <= _maximum && distance(_lastCentroid, _start) >= hysteresis)
            setState(UXGestureRecognizerStateBegan);
        return;
    }
    setState(UXGestureRecognizerStateChanged);
}

void UXPanGestureRecognizer::impl_touchesEnded(const UXTouchSet&, UXEvent*) {
    size_t down = numberOfTouches();
    // While fingers remain, _start takes up the centroid's jump as in impl_touchesBegan. When none
    // do, _lastCentroid is left alone and still gives the final translation.
    if (down > 0) {
        GFPoint before = _lastCentroid, now = centroid();
        _start = {_start.x + now.x - before.x, _start.y + now.y - before.y};
        _lastCentroid = now;
        if (down >= _minimum) return;
    }
    bool recognizing = state() == UXGestureRecognizerStateBegan || state() == UXGestureRecognizerStateChanged;
    setState(recognizing ? UXGestureRecognizerStateEnded : UXGestureRecognizerStateFailed);
}

void UXPanGestureRecognizer::impl_touchesCancelled(const UXTouchSet&, UXEvent*) {
    setState(state() == UXGestureRecognizerStatePossible ? UXGestureRecognizerStateFailed
                                                         : UXGestureRecognizerStateCancelled);
}

void UXPanGestureRecognizer::impl_reset() {
    // With _tracking false, the next touch sets _start outright instead of shifting the old one.
    _tracking = false;
    _start = _lastCentroid = _velocity = {};
    _samples.clear();
}

// A vector has no position, so both its ends are converted and subtracted, which cancels the
// view's offset and keeps its scale and rotation. In a view drawn at twice its size, a window
// vector of (20, 0) becomes (10, 0).
GFPoint UXPanGestureRecognizer::windowVectorInView(GFPoint v, const UXView* view) const {
    if (!view) return v;
    GFPoint a = view->convertPoint_fromView({0, 0}, nullptr);
    GFPoint b = view->convertPoint_fromView(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}

GFPoint UXPanGestureRecognizer::translationInView(const UXView* view) const {
    GFPoint c = numberOfTouches() ? centroid() : _lastCentroid;
    return windowVectorInView({c.x - _start.x, c.y - _start.y}, view);
}

// Moves _start so that translationInView would now give this value. Setting zero with the centroid
// at (120, 40) puts _start there, and a move to (125, 40) then reads as (5, 0), which lets a
// handler work in steps. The velocity is not touched.
void UXPanGestureRecognizer::setTranslation_inView(GFPoint translation, const UXView* view) {
    GFPoint inWindow = translation;
    if (view) {
        GFPoint a = view->convertPoint_toView({0, 0}, nullptr);
        GFPoint b = view->convertPoint_toView(translation, nullptr);
        inWindow = {b.x - a.x, b.y - a.y};
    }
    GFPoint c = numberOfTouches() ? centroid() : _lastCentroid;
    _start = {c.x - inWindow.x, c.y - inWindow.y};
}

GFPoint UXPanGestureRecognizer::velocityInView(const UXView* view) const { return windowVectorInView(_velocity, view); }

void UXPanGestureRecognizer::obRegister(OBRegistry& r) {
    r.def<UXPanGestureRecognizer, UXGestureRecognizer>("UXPanGestureRecognizer")
        .property("minimumNumberOfTouches", &UXPanGestureRecognizer::minimumNumberOfTouches,
                  &UXPanGestureRecognizer::setMinimumNumberOfTouches)
        .property("maximumNumberOfTouches", &UXPanGestureRecognizer::maximumNumberOfTouches,
                  &UXPanGestureRecognizer::setMaximumNumberOfTouches)
        .exposed("translationInView:", &UXPanGestureRecognizer::translationInView)
        .exposed("setTranslation:inView:", &UXPanGestureRecognizer::setTranslation_inView)
        .exposed("velocityInView:", &UXPanGestureRecognizer::velocityInView)
        .dispatched("touchesBegan:withEvent:", &UXPanGestureRecognizer::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &UXPanGestureRecognizer::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &UXPanGestureRecognizer::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &UXPanGestureRecognizer::impl_touchesCancelled)
        .dispatched("reset", &UXPanGestureRecognizer::impl_reset);
}
