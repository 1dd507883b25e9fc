#pragma once
// The engine's hard press: one finger pressing past half the greatest force
// without moving away. Continuous: began at the threshold, changed as the finger
// moves or presses, ended when it lifts; a finger that lifts first or strays fails.

#include "platform/frameworks/rvreading/canvas/RVDGestureRecognizerOf.h"

#include <unordered_map>

class RVWPHardPressGestureRecognizer : public RVDGestureRecognizerOf<UXGestureRecognizer> {
public:
    static constexpr GFFloat kAllowableMovement = 10;

    static Ref<RVWPHardPressGestureRecognizer> makeWithGestureDispatcher_gestureKind(RVDGestureDispatcher* dispatcher,
                                                                                    std::string kind);
    // The force that begins a hard press.
    static GFFloat forceThreshold();
    static void obRegister(OBRegistry&);

private:
    friend class RVDGestureRecognizerOf;
    void impl_reset() { impl_kindReset(); }
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    GFPoint _start{};
    size_t _down = 0;
};
