#pragma once
// Turns the canvas view's recognizers into gestures and hands each to one
// target: the first, from the rep under the gesture outwards through its parent
// reps and then the canvas controller, that conforms to RVDGestureTarget and says
// it can handle it. That target then gets every later state of the gesture.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

#include <map>
#include <vector>

class RVDInteractiveCanvasController;
class UXGestureRecognizer;
class UXView;

class RVDGestureDispatcher : public OBObject {
public:
    static Ref<RVDGestureDispatcher> makeWithInteractiveCanvasController(RVDInteractiveCanvasController* icc);
    ~RVDGestureDispatcher() override;

    // Adds the recognizers (single tap, double tap, long press) to the view; a single tap is
    // recognized once a double tap has failed.
    void installOnView(UXView* view);
    void uninstall();
    // The recognizers' action: one gesture per recognizer while it runs.
    void handleGestureRecognizer(UXGestureRecognizer* recognizer);  // "handleGestureRecognizer:"
    // Hands a gesture to its target (chosen when it begins, or when a discrete one ends).
    void dispatchGesture(RVDGesture* gesture);
    // The targets a gesture is offered to, in order.
    std::vector<OBObject*> targetsForGesture(RVDGesture* gesture);

    static void obRegister(OBRegistry&);

private:
    RVDGestureDispatcher() = default;
    struct Running {
        Ref<RVDGesture> gesture;
        Weak<OBObject> target;
        bool chosen = false;
    };
    Weak<RVDInteractiveCanvasController> _icc;
    std::vector<Ref<UXGestureRecognizer>> _recognizers;
    std::map<const RVDGesture*, Running> _running;
    std::map<const UXGestureRecognizer*, Ref<RVDGesture>> _byRecognizer;
    std::map<const UXGestureRecognizer*, std::string> _kinds;
};
