/*
 * Builds the events handed to views and recognizers, and picks out of an event the touches that
 * concern one receiver. The touch and motion factories both go through make() and then fill in the
 * one field that is theirs. The filters compare by identity and return new sets in the event's own
 * touch order, so a caller may keep or change the result without touching the event.
 */
#include "platform/ui/UXEvent.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

OB_REGISTERS(UXEvent);

Ref<UXEvent> UXEvent::makeTouchEvent(UXTouchSet touches, double timestamp) {
    Ref<UXEvent> e = make(UXEventTypeTouches, 0, timestamp);
    e->_touches = std::move(touches);
    return e;
}

// Leaves the touches empty and the motion phase at Began; a caller that needs other values sets
// them afterwards, as the two other factories do.
Ref<UXEvent> UXEvent::make(UXEventType type, int64_t subtype, double timestamp) {
    Ref<UXEvent> e = adopt(new UXEvent());
    e->_type = type;
    e->_subtype = subtype;
    e->_timestamp = timestamp;
    return e;
}

Ref<UXEvent> UXEvent::makeMotionEvent(UXEventSubtype motion, UXMotionPhase phase, double timestamp) {
    Ref<UXEvent> e = make(UXEventTypeMotion, motion, timestamp);
    e->_motionPhase = phase;
    return e;
}

// A null view selects the touches that have no view, such as those that hit nothing.
UXTouchSet UXEvent::touchesForView(const UXView* view) const {
    UXTouchSet out;
    for (const auto& t : _touches)
        if (t->view() == view) out.push_back(t);
    return out;
}

UXTouchSet UXEvent::touchesForWindow(const UXWindow* window) const {
    UXTouchSet out;
    for (const auto& t : _touches)
        if (t->window() == window) out.push_back(t);
    return out;
}

UXTouchSet UXEvent::touchesForGestureRecognizer(const UXGestureRecognizer* recognizer) const {
    UXTouchSet out;
    for (const auto& t : _touches) {
        const auto& list = t->gestureRecognizers();
        // Looks at the recognizers attached to the touch itself, so a touch matches only while it
        // is on that recognizer's books.
        if (std::any_of(list.begin(), list.end(), [&](const Ref<UXGestureRecognizer>& g) { return g.get() == recognizer; }))
            out.push_back(t);
    }
    return out;
}

void UXEvent::obRegister(OBRegistry& r) {
    r.def<UXEvent, OBObject>("UXEvent")
        .factory({})
        .exposed("type", &UXEvent::type)
        .exposed("subtype", &UXEvent::subtype)
        .exposed("timestamp", &UXEvent::timestamp)
        .exposed("allTouches", &UXEvent::allTouches)
        .exposed("touchesForView:", &UXEvent::touchesForView)
        .exposed("touchesForWindow:", &UXEvent::touchesForWindow)
        .exposed("touchesForGestureRecognizer:", &UXEvent::touchesForGestureRecognizer);
}
