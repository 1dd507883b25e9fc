/*
 * Judges a stroke by how far the mean position of the tracked fingers has moved since the latest
 * finger came down. Touches beginning set the start point and time; each move then recognises the
 * swipe, fails it or leaves it possible. Lifting the last finger or a cancel fails what is still
 * undecided, and reset clears the start.
 */
#include "platform/ui/UXSwipeGestureRecognizer.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXTouch.h"

#include <cmath>

OB_REGISTERS(UXSwipeGestureRecognizer);

GFPoint UXSwipeGestureRecognizer::centroid() const {
    // Fingers at (10, 20) and (30, 40) give (20, 30). Without tracked touches the result is the
    // zero point, not a division by zero.
    GFPoint sum{};
    GFFloat n = 0;
    for (const auto& t : trackedTouches()) {
        GFPoint p = t->locationInView(nullptr);
        sum = {sum.x + p.x, sum.y + p.y};
        n += 1;
    }
    return n > 0 ? GFPoint{sum.x / n, sum.y / n} : sum;
}

void UXSwipeGestureRecognizer::impl_touchesBegan(const UXTouchSet& touches, UXEvent* event) {
    if (numberOfTouches() > _touches) return setState(UXGestureRecognizerStateFailed);
    // Taken afresh for each finger that joins, because the mean jumps when one is added; the time
    // allowed starts again too.
    _start = centroid();
    _startTime = event ? event->timestamp() : touches.front()->timestamp();
}

void UXSwipeGestureRecognizer::impl_touchesMoved(const UXTouchSet& touches, UXEvent* event) {
    // Moves go on arriving after the swipe is recognised or failed; they must not decide it twice.
    if (state() != UXGestureRecognizerStatePossible) return;
    double now = event ? event->timestamp() : touches.front()->timestamp();
    if (now - _startTime > maximumDuration) return setState(UXGestureRecognizerStateFailed);
    GFPoint c = centroid();
    GFFloat dx = c.x - _start.x, dy = c.y - _start.y;
    // The movement seen from each direction: along is positive when going that way. Moving by
    // (-100, 0) gives left an along of 100 and right one of -100.
    struct Way {
        uint64_t bit;
        GFFloat along, across;
    } ways[] = {{UXSwipeGestureRecognizerDirectionRight, dx, dy},
                {UXSwipeGestureRecognizerDirectionLeft, -dx, dy},
                {UXSwipeGestureRecognizerDirectionDown, dy, dx},
                {UXSwipeGestureRecognizerDirectionUp, -dy, dx}};
    bool possible = false;
    for (const auto& w : ways) {
        if (!(_direction & w.bit)) continue;
        // The floor of 10 points forgives wobble at the start. Moving by (-100, -80) is not
        // straight for left, as 80 exceeds max(10, 50).
        bool straight = std::abs(w.across) <= std::max<GFFloat>(10, std::abs(w.along) / 2);
        if (straight && w.along >= minimumDistance && numberOfTouches() == _touches)
            return setState(UXGestureRecognizerStateRecognized);
        // A stroke too short so far stays possible while it is straight for some allowed direction
        // and has gone back less than 10 points.
        possible = possible || (straight && w.along > -10);
    }
    if (!possible) setState(UXGestureRecognizerStateFailed);
}

void UXSwipeGestureRecognizer::impl_touchesEnded(const UXTouchSet&, UXEvent*) {
    if (state() == UXGestureRecognizerStatePossible && numberOfTouches() == 0) setState(UXGestureRecognizerStateFailed);
}

void UXSwipeGestureRecognizer::impl_touchesCancelled(const UXTouchSet&, UXEvent*) {
    setState(UXGestureRecognizerStateFailed);
}

void UXSwipeGestureRecognizer::impl_reset() {
    _start = {};
    _startTime = 0;
}

void UXSwipeGestureRecognizer::obRegister(OBRegistry& r) {
    r.def<UXSwipeGestureRecognizer, UXGestureRecognizer>("UXSwipeGestureRecognizer")
        .property("direction", &UXSwipeGestureRecognizer::direction, &UXSwipeGestureRecognizer::setDirection)
        .property("numberOfTouchesRequired", &UXSwipeGestureRecognizer::numberOfTouchesRequired,
                  &UXSwipeGestureRecognizer::setNumberOfTouchesRequired)
        .dispatched("touchesBegan:withEvent:", &UXSwipeGestureRecognizer::impl_touchesBegan)
        .dispatched("touchesMoved:withEvent:", &UXSwipeGestureRecognizer::impl_touchesMoved)
        .dispatched("touchesEnded:withEvent:", &UXSwipeGestureRecognizer::impl_touchesEnded)
        .dispatched("touchesCancelled:withEvent:", &UXSwipeGestureRecognizer::impl_touchesCancelled)
        .dispatched("reset", &UXSwipeGestureRecognizer::impl_reset);
}
