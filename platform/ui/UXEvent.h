#pragma once
// An event the system delivers: for touches, every touch on the screen at
// that moment, each in its own phase.

#include "platform/core/OBObject.h"
#include "platform/ui/UXResponder.h"

class OBRegistry;
class UXGestureRecognizer;
class UXView;
class UXWindow;

enum UXEventType : int64_t {
    UXEventTypeTouches = 0,
    UXEventTypeMotion = 1,
    UXEventTypeRemoteControl = 2,
    UXEventTypePresses = 3,
};

enum UXEventSubtype : int64_t {
    UXEventSubtypeNone = 0,
    UXEventSubtypeMotionShake = 1,
};

// A motion (a shake) arrives as two events: it began, then it ended or was called off.
enum UXMotionPhase : int64_t {
    UXMotionPhaseBegan = 0,
    UXMotionPhaseEnded = 1,
    UXMotionPhaseCancelled = 2,
};

class UXEvent : public OBObject {
public:
    static Ref<UXEvent> makeTouchEvent(UXTouchSet touches, double timestamp);
    static Ref<UXEvent> make(UXEventType type, int64_t subtype, double timestamp);
    static Ref<UXEvent> makeMotionEvent(UXEventSubtype motion, UXMotionPhase phase, double timestamp);

    UXEventType type() const noexcept { return _type; }
    int64_t subtype() const noexcept { return _subtype; }
    double timestamp() const noexcept { return _timestamp; }
    UXMotionPhase motionPhase() const noexcept { return _motionPhase; }
    const UXTouchSet& allTouches() const noexcept { return _touches; }
    UXTouchSet touchesForView(const UXView* view) const;
    UXTouchSet touchesForWindow(const UXWindow* window) const;
    UXTouchSet touchesForGestureRecognizer(const UXGestureRecognizer* recognizer) const;

    static void obRegister(OBRegistry&);

private:
    UXEvent() = default;
    UXEventType _type = UXEventTypeTouches;
    int64_t _subtype = 0;
    double _timestamp = 0;
    UXMotionPhase _motionPhase = UXMotionPhaseBegan;
    UXTouchSet _touches;
};
