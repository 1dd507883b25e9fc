/*
 * Keeps moves from the superclass pan until one finger has gone far enough, then passes on that
 * finger's alone. A touch that goes down has its start point attached to the touch object, and
 * later moves are measured against it. The first touch past its threshold becomes
 * `_trackingTouch`, which closes the gesture to other fingers until a reset. Points are kept in
 * window coordinates and converted when a view asks.
 */
#include "FLPanGestureRecognizer.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

OB_REGISTERS(FLPanGestureRecognizer);

namespace {
// The address is the association key, not the value, so reads and writes must both use this one
// object.
const char kStartPointKey = 0;

// With no view, or a view outside a window, the window point comes back unconverted.
GFPoint windowPointInView(GFPoint point, const UXView* view) {
    return view && view->window() ? view->convertPoint_fromView(point, nullptr) : point;
}
}  // namespace

std::optional<GFPoint> FLPanGestureRecognizer::startPointOfTouch(const UXTouch* touch) {
    if (!touch) return std::nullopt;
    const OBValue stored = obGetAssociatedObject(touch, &kStartPointKey);
    if (!stored.isStruct()) return std::nullopt;
    return stored.structAs<GFPoint>();
}

GFPoint FLPanGestureRecognizer::startLocationInView(const UXView* view) const {
    return windowPointInView(startPointOfTouch(_trackingTouch.get()).value_or(GFPoint{}), view);
}

// A reset leaves `_lastLocation` as it was, so between gestures this still answers with the
// previous finger's place.
GFPoint FLPanGestureRecognizer::locationInView(const UXView* view) const { return windowPointInView(_lastLocation, view); }

void FLPanGestureRecognizer::cancelRecognizing() { setState(UXGestureRecognizerStateCancelled); }

void FLPanGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    // In the possible state no curl is running. A finger left over from an earlier gesture would
    // make the check below ignore each new touch.
    if (state() == UXGestureRecognizerStatePossible) _trackingTouch = nullptr;
    // While one finger curls the page, others are not this gesture's.
    if (_trackingTouch) {
        for (const Ref<UXTouch>& touch : touches) ignoreTouch_forEvent(touch.get(), event);
        return;
    }
    // The start is written once per touch, so a touch seen before keeps its first point.
    for (const Ref<UXTouch>& touch : touches)
        if (!startPointOfTouch(touch.get()))
            obSetAssociatedObject(touch.get(), &kStartPointKey, obBox(touch->locationInView(nullptr)));
    obSendSuper<void>(this, obClassOf<UXPanGestureRecognizer>(), OB_SEL("touchesBegan:withEvent:"), touches, event);
}

UXTouch* FLPanGestureRecognizer::farthestPastThreshold(const UXTouchSet& touches) const {
    UXTouch* winner = nullptr;
    GFFloat farthest = 0;
    for (const Ref<UXTouch>& touch : touches) {
        const std::optional<GFPoint> start = startPointOfTouch(touch.get());
        if (!start) continue;
        const GFPoint at = touch->locationInView(nullptr);
        const UXWindow* window = touch->window();
        const GFFloat halfWidth = window ? window->bounds().size.width / 2 : 0;
        // The side is where the finger is now, not where it went down. In a 768-point window x 383
        // takes the left threshold and 384 the right.
        const GFFloat threshold = touch->locationInView(touch->view()).x < halfWidth ? _leftThreshold : _rightThreshold;
        const GFFloat dx = std::fabs(at.x - start->x), dy = std::fabs(at.y - start->y);
        // Sideways travel has precedence: with a threshold of 20, dx 25 and dy 40 count as 25.
        // Travel of exactly 20 counts as 0 and cannot win.
        const GFFloat moved = dx > threshold ? dx : dy > threshold ? dy : 0;
        if (moved > farthest) {
            farthest = moved;
            winner = touch.get();
        }
    }
    return winner;
}

void FLPanGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent* event) {
    static const OBSel moved = OB_SEL("touchesMoved:withEvent:");
    UXTouch* winner = _trackingTouch ? nullptr : farthestPastThreshold(touches);
    if (winner) {
        // Set before the others are let go. The loop below walks a copy, because ignoring a touch
        // takes it out of the tracked set.
        _trackingTouch = Ref(winner);
        // The other fingers are let go: only the winner moves the curl, counted from where it went down.
        for (const Ref<UXTouch>& other : UXTouchSet(trackedTouches()))
            if (other.get() != winner) ignoreTouch_forEvent(other.get(), event);
        // The start can be dereferenced because a touch without one is skipped when the winner is
        // chosen.
        const GFPoint start = *startPointOfTouch(winner), at = winner->locationInView(nullptr);
        // A finger down at x 700 and now at 679 begins with a translation of -21, not 0.
        setTranslation_inView({at.x - start.x, at.y - start.y}, nullptr);
        setState(UXGestureRecognizerStateBegan);
        obSendSuper<void>(this, obClassOf<UXPanGestureRecognizer>(), moved, UXTouchSet{_trackingTouch}, event);
    } else if (_trackingTouch) {
        obSendSuper<void>(this, obClassOf<UXPanGestureRecognizer>(), moved, touches, event);
    }
    // With the other fingers ignored, the first tracked touch is the winner.
    if (_trackingTouch && numberOfTouches() > 0) _lastLocation = trackedTouches().front()->locationInView(nullptr);
}

void FLPanGestureRecognizer::impl_reset() {
    obSendSuper<void>(this, obClassOf<UXPanGestureRecognizer>(), OB_SEL("reset"));
    _trackingTouch = nullptr;
}

void FLPanGestureRecognizer::obRegister(OBRegistry& r) {
    using C = FLPanGestureRecognizer;
    r.def<C, UXPanGestureRecognizer>("FLPanGestureRecognizer")
        .ivar("_trackingTouch", &C::_trackingTouch)
        .dispatched("touchesBegan:withEvent:", &C::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &C::impl_touchesMoved)
        .dispatched("reset", &C::impl_reset)
        .exposed("startLocationInView:", &C::startLocationInView)
        .exposed("locationInView:", &C::locationInView)
        .exposed("cancelRecognizing", &C::cancelRecognizing)
        .exposed("trackingTouch", &C::trackingTouch)
        .exposed("lastLocation", &C::lastLocation)
        .property("leftSideMovementThreshold", &C::leftSideMovementThreshold, &C::setLeftSideMovementThreshold)
        .property("rightSideMovementThreshold", &C::rightSideMovementThreshold, &C::setRightSideMovementThreshold);
}
