/*
 * Joins the pinch recognizer with the shared dispatcher and kind handling, adding only a maker,
 * registration and a reset hook.
 */
#pragma once
// The engine's free transform: two fingers pinching (and turning) the canvas.

#include "platform/frameworks/rvreading/canvas/RVDGestureRecognizerOf.h"
#include "platform/ui/UXPinchGestureRecognizer.h"

class RVDFreeTransformGestureRecognizer : public RVDGestureRecognizerOf<UXPinchGestureRecognizer> {
public:
    static Ref<RVDFreeTransformGestureRecognizer> makeWithGestureDispatcher_gestureKind(RVDGestureDispatcher* dispatcher,
                                                                                       std::string kind);
    static void obRegister(OBRegistry&);

private:
    // Lets the template base reach the private reset hook below.
    friend class RVDGestureRecognizerOf;
    void impl_reset() { impl_kindReset(); }
};
