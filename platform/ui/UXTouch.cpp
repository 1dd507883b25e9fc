/*
 * Keeps a touch's current and previous place in its window's coordinates and converts them to a
 * view's space when asked, so the answer follows the view if it moves. The window is held weakly,
 * the view strongly.
 */
#include "platform/ui/UXTouch.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(UXTouch);

Ref<UXTouch> UXTouch::make(UXWindow* window, GFPoint locationInWindow, double timestamp) {
    Ref<UXTouch> t = adopt(new UXTouch());
    t->_window = Weak<UXWindow>(window);
    // Both start at the same point, so a touch that has not moved yet shows a movement of zero.
    t->_location = t->_previous = locationInWindow;
    t->_timestamp = timestamp;
    return t;
}

UXWindow* UXTouch::window() const {
    // The window outlives its touches' delivery: the event's sender holds it.
    return _window.lock().get();
}

void UXTouch::setLocationInWindow(GFPoint point) {
    // The old place must be saved before it is overwritten. Moves to 10, 20 and then 30 leave 20
    // as the previous place.
    _previous = _location;
    _location = point;
}

void UXTouch::setView(UXView* view) { _view = view; }

GFPoint UXTouch::locationInView(const UXView* view) const {
    UXWindow* w = window();
    // With no view, or once the window is gone, the stored window coordinates are returned
    // unconverted.
    if (!view || !w) return _location;
    return view->convertPoint_fromView(_location, w);
}

GFPoint UXTouch::previousLocationInView(const UXView* view) const {
    UXWindow* w = window();
    if (!view || !w) return _previous;
    return view->convertPoint_fromView(_previous, w);
}

void UXTouch::obRegister(OBRegistry& r) {
    r.def<UXTouch, OBObject>("UXTouch")
        .factory({})
        .exposed("phase", &UXTouch::phase)
        .exposed("timestamp", &UXTouch::timestamp)
        .exposed("force", &UXTouch::force)
        .exposed("maximumPossibleForce", &UXTouch::maximumPossibleForce)
        .exposed("tapCount", &UXTouch::tapCount)
        .exposed("view", &UXTouch::view)
        .exposed("window", &UXTouch::window)
        .exposed("locationInView:", &UXTouch::locationInView)
        .exposed("previousLocationInView:", &UXTouch::previousLocationInView)
        .exposed("gestureRecognizers", &UXTouch::gestureRecognizers);
}
