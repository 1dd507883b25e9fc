/*
 * Turns the movement of two fingers into a scale, an angle and a pan, and composes them into one
 * affine transform. impl_touchesBegan chooses the two touches and startTracking stores their first
 * places; impl_touchesMoved then measures scale and angle against those places, and
 * updateTransform adds the pan. The gesture begins in tryToBegin, either as soon as tracking
 * starts or, if the delegate wants a delay, at a move that leaves the scale other than 1.
 * startTracking must therefore have filled the first places and mInitialDelta before it sets
 * mReady. impl_reset returns the tracking state to its defaults for the next gesture.
 */
#include "HXWFreeTransformGestureRecognizer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWFreeTransformGestureRecognizer);

namespace {

constexpr const char* kNotADispatcher = "Expected a the non-nil delegate to be a gesture dispatcher.";
constexpr const char* kNilDelegate = "Attempting to begin with a nil delegate.";

GFPoint midpoint(GFPoint a, GFPoint b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
GFPoint minus(GFPoint a, GFPoint b) { return {a.x - b.x, a.y - b.y}; }
GFFloat distanceBetween(GFPoint a, GFPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }
// The engine's angle of a direction and direction of an angle.
double angleFromDelta(GFPoint d) { return std::atan2(d.y, d.x); }
GFPoint deltaFromAngle(double a) { return {std::cos(a), std::sin(a)}; }

// Compares by identity, and a null touch counts as absent, so tracksTouchesOf is false while
// either finger is unset.
bool contains(const UXTouchSet& touches, const UXTouch* touch) {
    return touch && std::any_of(touches.begin(), touches.end(), [&](const Ref<UXTouch>& t) { return t.get() == touch; });
}

bool isRecognizing(UXGestureRecognizerState s) {
    return s == UXGestureRecognizerStateBegan || s == UXGestureRecognizerStateChanged;
}

}  // namespace

HXWFreeTransformGestureRecognizer::~HXWFreeTransformGestureRecognizer() = default;

// The strong reference from lock() ends with this statement, so the returned pointer does not keep
// the view alive; it is null once the view is gone.
UXView* HXWFreeTransformGestureRecognizer::unmovingParentView() const { return _unmovingParentView.lock().get(); }

void HXWFreeTransformGestureRecognizer::setUnmovingParentView(UXView* view) { _unmovingParentView = Weak<UXView>(view); }

HXWFreeTransformGestureRecognizerDelegate* HXWFreeTransformGestureRecognizer::freeTransformDelegate() const {
    auto held = _freeTransformDelegate.lock();
    return held ? held.view : nullptr;
}

OBObject* HXWFreeTransformGestureRecognizer::freeTransformDelegateObject() const {
    return _freeTransformDelegate.object().get();
}

// Asked afresh at each update, so the answer can change during a gesture. With no delegate the
// values are undamped.
bool HXWFreeTransformGestureRecognizer::shouldRubberband() const {
    auto d = _freeTransformDelegate.lock();
    return d && d->freeTransformGestureRecognizerShouldRubberband(const_cast<HXWFreeTransformGestureRecognizer*>(this));
}

void HXWFreeTransformGestureRecognizer::recenterOnTargetWithRectInView(GFRect rect) {
    if (!_touch1 || !_touch2) return;
    recenterOnTargetWithRectInView_withTouchPoint_withTouchPoint(rect, _touch1->locationInView(view()),
                                                                 _touch2->locationInView(view()));
}

void HXWFreeTransformGestureRecognizer::recenterOnTargetWithRectInView_withTouchPoint_withTouchPoint(GFRect rect, GFPoint a,
                                                                                                 GFPoint b) {
    // The offset from the rectangle's centre to the point between the fingers. Fingers at (150,
    // 200) and (250, 200) over a 400 by 600 rectangle at the origin give (200, 200) - (200, 300) =
    // (0, -100).
    mInitialDelta = minus(midpoint(a, b), {GFRectGetMidX(rect), GFRectGetMidY(rect)});
}

GFAffineTransform HXWFreeTransformGestureRecognizer::transformWithScale_angle(double scale, double angle) const {
    // Each concatenated step applies after the ones before it: move the pivot to the origin,
    // scale, turn, move back, then pan. The pan comes last so that it is neither scaled nor
    // turned. With a delta of (10, 0), scale 2, no turn and a pan of (20, 0), the pivot x = 10
    // lands on 30 and the origin on 10.
    GFAffineTransform t = GFAffineTransformMakeTranslation(-mInitialDelta.x, -mInitialDelta.y);
    t = GFAffineTransformConcat(t, GFAffineTransformMakeScale(scale, scale));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeRotation(angle));
    t = GFAffineTransformConcat(t, GFAffineTransformMakeTranslation(mInitialDelta.x, mInitialDelta.y));
    return GFAffineTransformConcat(t, GFAffineTransformMakeTranslation(mPreviousTranslation.x, mPreviousTranslation.y));
}

void HXWFreeTransformGestureRecognizer::updateTransform() {
    _centerPoint = midpoint(_location1, _location2);
    // The pan is measured from the first places rather than summed move by move, so no error
    // builds up and the halving below applies once to the whole distance. _centerPoint keeps the
    // undamped midpoint.
    mPreviousTranslation = minus(_centerPoint, midpoint(_initialLocation1, _initialLocation2));
    if (shouldRubberband()) mPreviousTranslation = {mPreviousTranslation.x * 0.5, mPreviousTranslation.y * 0.5};
    _transform = transformWithScale_angle(_scale, _angle);
}

void HXWFreeTransformGestureRecognizer::updateScale() {
    const GFFloat now = distanceBetween(_location1, _location2);
    // An unchanged span, as in a pure turn or pan, keeps the scale. It also makes the call from
    // startTracking leave _scale untouched, since the previous and current places are equal there.
    if (distanceBetween(_previousLocation1, _previousLocation2) == now) return;
    const double r = now / distanceBetween(_initialLocation1, _initialLocation2);
    // The damped form still gives 1 for a ratio of 1. Doubling the span gives 1 + 0.25 * ln 2 =
    // 1.1733 and halving it gives 0.8267. The logarithm is taken in single precision, and the test
    // compares the result exactly.
    const double s = shouldRubberband() ? double(1.0f + 0.25f * std::log(float(r))) : r;
    // Fingers that started (or end up) on one point give no ratio: the scale stays.
    if (std::isfinite(s)) _scale = s;
}

void HXWFreeTransformGestureRecognizer::updateAngle() {
    double turn = angleFromDelta(minus(_location1, _location2)) - angleFromDelta(minus(_initialLocation1, _initialLocation2));
    // Wraps the turn into -pi up to pi before halving it. The difference of two atan2 results can
    // be a full circle off, and half of a full circle would point the opposite way: -90 degrees
    // must become -45, while the same turn read as 270 would become 135. Adding 3 * pi keeps the
    // argument of fmod positive.
    if (shouldRubberband()) turn = (std::fmod(turn + 3 * M_PI, 2 * M_PI) - M_PI) * 0.5;
    const GFPoint a = deltaFromAngle(_angle), b = deltaFromAngle(turn);
    // Moves halfway from the current angle to the measured turn, so repeated calls close in on it.
    // Averaging unit vectors instead of numbers takes the short way round: 3.0 and -3.0 rad meet
    // near pi, not at 0.
    const double smoothed = angleFromDelta(midpoint(a, b));
    if (std::isfinite(smoothed)) _angle = std::round(smoothed * 100) / 100;
    // Uses the pan of the latest updateTransform, so a direct caller of updateAngle sees the new
    // angle in the transform as well.
    _transform = transformWithScale_angle(_scale, _angle);
}

void HXWFreeTransformGestureRecognizer::clearDynamicDelegate() {
    OBObject* platformDelegate = weakDelegate().object().get();
    // With no platform delegate the recognizer is not run by a dispatcher, and its free-transform
    // delegate stays for the next gesture.
    if (!platformDelegate) return;
    if (!dynamic_cast<RVDGestureDispatcher*>(platformDelegate))
        RVU_ASSERT_FAILURE("-[HXWFreeTransformGestureRecognizer p_clearDynamicDelegate]", kNotADispatcher);
    _freeTransformDelegate.set(nullptr);
}

// Ends the gesture and drops a dispatched recognizer's delegate at once; paths that call setState
// directly leave that to impl_reset.
void HXWFreeTransformGestureRecognizer::failWithState(UXGestureRecognizerState state) {
    setState(state);
    clearDynamicDelegate();
}

void HXWFreeTransformGestureRecognizer::cancel() { failWithState(UXGestureRecognizerStateCancelled); }

void HXWFreeTransformGestureRecognizer::tryToBegin() {
    auto d = _freeTransformDelegate.lock();
    if (!d) {
        RVU_ASSERT_FAILURE("-[HXWFreeTransformGestureRecognizer p_tryToBegin]", kNilDelegate);
        failWithState(UXGestureRecognizerStateFailed);
        return;
    }
    // A direction is checked only when the scale already goes that way. At scale 1 both hold
    // whatever the delegate answers; at 0.8 the gesture fails unless pinching down is allowed.
    const bool down = d->freeTransformGestureRecognizerShouldAllowPinchDown(this) || _scale >= 1;
    const bool up = d->freeTransformGestureRecognizerShouldAllowPinchUp(this) || _scale <= 1;
    if (!(down && up)) {
        failWithState(UXGestureRecognizerStateFailed);
        return;
    }
    // The transform is composed before the state changes, so it is up to date for whoever reacts
    // to the begin.
    updateTransform();
    setState(UXGestureRecognizerStateBegan);
}

void HXWFreeTransformGestureRecognizer::startTracking() {
    UXView* unmoving = unmovingParentView();
    _movements = 0;
    _initialLocation1 = _previousLocation1 = _location1 = _touch1->locationInView(unmoving);
    _initialLocation2 = _previousLocation2 = _location2 = _touch2->locationInView(unmoving);
    updateScale();
    updateAngle();
    // The rectangle and both touch points must be taken in one and the same view, which need not
    // be the view used for the locations above.
    UXView* recentring = _useGestureViewForReCentering || !unmoving ? view() : unmoving;
    if (recentring)
        recenterOnTargetWithRectInView_withTouchPoint_withTouchPoint(recentring->bounds(), _touch1->locationInView(recentring),
                                                                     _touch2->locationInView(recentring));
    // Set before the delegate is asked about a delay, because impl_touchesMoved retries tryToBegin
    // only when this is true.
    mReady = true;
    auto d = _freeTransformDelegate.lock();
    if (!d || !d->freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange(this)) tryToBegin();
}

bool HXWFreeTransformGestureRecognizer::tracksTouchesOf(const UXEvent* event) const {
    const UXTouchSet none;
    const UXTouchSet& all = event ? event->allTouches() : none;
    return contains(all, _touch1.get()) && contains(all, _touch2.get());
}

void HXWFreeTransformGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    if (touches.size() > 2) {
        failWithState(UXGestureRecognizerStateFailed);
        return;
    }
    UXTouchSet down;
    // The fingers may land in separate events, so those still down are counted from the event and
    // not from the touches argument.
    if (event)
        for (const Ref<UXTouch>& t : event->touchesForGestureRecognizer(this))
            if (!t->isEnded()) down.push_back(t);
    if (down.size() == 2 && state() == UXGestureRecognizerStatePossible) {
        UXView* own = view();
        UXView* parent = own ? own->superview() : nullptr;
        UXView* space = parent ? parent : own;
        // The midpoint is hit-tested from the parent, so a sibling view lying over this one can
        // win and make the gesture fail. Testing from the view itself would miss such a sibling.
        const GFPoint mid = midpoint(down[0]->locationInView(space), down[1]->locationInView(space));
        UXView* hit = space ? space->hitTest_withEvent(mid, event) : nullptr;
        if (!hit || !(hit == own || hit->isDescendantOfView(own))) {
            failWithState(UXGestureRecognizerStateFailed);
            return;
        }
        _touch1 = down[0];
        _touch2 = down[1];
        OBObject* platformDelegate = weakDelegate().object().get();
        if (platformDelegate && !dynamic_cast<RVDGestureDispatcher*>(platformDelegate))
            RVU_ASSERT_FAILURE("-[HXWFreeTransformGestureRecognizer touchesBegan:withEvent:]", kNotADispatcher);
        UXGestureRecognizerDelegate* d = delegate();
        const bool declined = d && weakDelegate().respondsToSelector(OB_SEL("gestureRecognizerShouldBegin:")) &&
                              !d->gestureRecognizerShouldBegin(this);
        // Checked after gestureRecognizerShouldBegin, so a free-transform delegate assigned during
        // that call counts. The touches are already set by then and are dropped again if the
        // gesture is refused.
        if (declined || !freeTransformDelegate()) {
            _touch1 = _touch2 = nullptr;
            failWithState(UXGestureRecognizerStateFailed);
            return;
        }
        startTracking();
        return;
    }
    // A tracked finger that is gone while the gesture began ends it; otherwise the
    // window's gesture environment keeps the state (it alone returns to possible).
    if (state() == UXGestureRecognizerStateBegan && !tracksTouchesOf(event)) failWithState(UXGestureRecognizerStateCancelled);
}

void HXWFreeTransformGestureRecognizer::impl_touchesMoved(const UXTouchSet&, UXEvent* event) {
    if (_touch1 && _touch2) {
        UXView* unmoving = unmovingParentView();
        _previousLocation1 = _touch1->previousLocationInView(unmoving);
        _previousLocation2 = _touch2->previousLocationInView(unmoving);
        _location1 = _touch1->locationInView(unmoving);
        _location2 = _touch2->locationInView(unmoving);
        updateScale();
        updateAngle();
    }
    if (state() == UXGestureRecognizerStatePossible && mReady) {
        // A turn or pan alone does not start a delayed gesture. The move that does start it
        // reports Began only and is not counted in _movements.
        if (_scale != 1) tryToBegin();
        return;
    }
    if (state() == UXGestureRecognizerStateBegan && !tracksTouchesOf(event)) {
        setState(UXGestureRecognizerStateCancelled);
        return;
    }
    if (isRecognizing(state())) {
        ++_movements;
        updateTransform();
        setState(UXGestureRecognizerStateChanged);
    }
}

void HXWFreeTransformGestureRecognizer::impl_touchesEnded(const UXTouchSet&, UXEvent* event) {
    // The first finger lifted ends a running gesture, without waiting for the second.
    if (isRecognizing(state())) setState(UXGestureRecognizerStateEnded);
    else if (event && event->allTouches().size() == 1) setState(UXGestureRecognizerStateCancelled);
}

void HXWFreeTransformGestureRecognizer::impl_touchesCancelled(const UXTouchSet&, UXEvent*) {
    setState(UXGestureRecognizerStateCancelled);
}

void HXWFreeTransformGestureRecognizer::impl_reset() {
    obSendSuper<void>(this, obClassOf<UXGestureRecognizer>(), OB_SEL("reset"));
    _movements = 0;
    _initialLocation1 = _initialLocation2 = _previousLocation1 = _previousLocation2 = _location1 = _location2 = GFPointZero;
    _centerPoint = GFPointZero;
    _scale = 1;
    _angle = 0;
    _touch1 = _touch2 = nullptr;
    _transform = GFAffineTransformIdentity;
    mReady = false;
    // Cleared before the dispatcher is told of the reset, so the dispatcher finds the recognizer
    // without touches or free-transform delegate.
    clearDynamicDelegate();
    if (auto* dispatcher = dynamic_cast<RVDGestureDispatcher*>(weakDelegate().object().get()))
        dispatcher->recognizerDidReset(this);
}

void HXWFreeTransformGestureRecognizer::obRegister(OBRegistry& r) {
    using C = HXWFreeTransformGestureRecognizer;
    r.protocol("HXWFreeTransformGestureRecognizerDelegate")
        .required<bool(C*)>("freeTransformGestureRecognizerShouldDelayRecognizeUntilScaleChange:")
        .required<bool(C*)>("freeTransformGestureRecognizerShouldRubberband:")
        .required<bool(C*)>("freeTransformGestureRecognizerShouldAllowPinchDown:")
        .required<bool(C*)>("freeTransformGestureRecognizerShouldAllowPinchUp:");
    auto b = r.def<C, UXGestureRecognizer>("HXWFreeTransformGestureRecognizer");
    registerMembers<C>(b);
    // These strings are the names callers use at run time, so a renamed C++ member must keep its
    // string. transform has a getter only, as it is composed from the scale, angle, delta and pan.
    b.property("scale", &C::scale, &C::setScale)
        .property("angle", &C::angle, &C::setAngle)
        .property("centerPoint", &C::centerPoint, &C::setCenterPoint)
        .property("transform", &C::transform)
        .property("movements", &C::movements, &C::setMovements)
        .property("useGestureViewForReCentering", &C::useGestureViewForReCentering, &C::setUseGestureViewForReCentering)
        .property("unmovingParentView", &C::unmovingParentView, &C::setUnmovingParentView)
        .property("freeTransformDelegate", &C::freeTransformDelegateObject, &C::setFreeTransformDelegate)
        .exposed("recenterOnTargetWithRectInView:", &C::recenterOnTargetWithRectInView)
        .exposed("recenterOnTargetWithRectInView:withTouchPoint:withTouchPoint:",
                 &C::recenterOnTargetWithRectInView_withTouchPoint_withTouchPoint)
        .exposed("transformWithScale:angle:", &C::transformWithScale_angle)
        .exposed("updateAngle", &C::updateAngle)
        .exposed("cancel", &C::cancel)
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &C::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &C::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &C::impl_touchesCancelled);
}
