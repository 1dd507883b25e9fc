#pragma once
// The engine's presses: a long press, an immediate press (from the moment the
// finger is down) and a tap and touch (a finger put down again just after a tap,
// and held).

#include "platform/frameworks/rvreading/canvas/RVDGestureRecognizerOf.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"

class RVDPressGestureRecognizer : public RVDGestureRecognizerOf<UXLongPressGestureRecognizer> {
public:
    // How long a tap and touch's second touch is held before it begins.
    static constexpr double kTapAndTouchDuration = 0.15;

    static Ref<RVDPressGestureRecognizer> makeWithGestureDispatcher_gestureKind(RVDGestureDispatcher* dispatcher,
                                                                               std::string kind);
    // The tap count the first touch must have (2 for a tap and touch).
    void setRequiredTapCount(int64_t count) { _tapCount = count; }
    static void obRegister(OBRegistry&);

private:
    friend class RVDGestureRecognizerOf;
    void impl_reset() { impl_kindReset(); }
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    int64_t _tapCount = 1;
};
