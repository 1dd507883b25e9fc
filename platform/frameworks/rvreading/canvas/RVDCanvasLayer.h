#pragma once
// The layer a canvas without a view shows in: given its canvas controller, it
// holds that canvas's layer (the tiles and the reps' own layers), so the
// canvas draws wherever this layer is placed. Its controller is held weakly.

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"

class OBRegistry;
class RVDInteractiveCanvasController;

class RVDCanvasLayer : public RVDNoDefaultImplicitActionLayer {
public:
    static Ref<RVDCanvasLayer> make();

    RVDInteractiveCanvasController* controller() const;  // "controller"
    // "setController:": the controller's canvas layer moves in here (out of the canvas view).
    void setController(RVDInteractiveCanvasController* controller);
    // "teardown": forgets the controller; the layers already here stay until moved.
    void teardown() { _controller = nullptr; }

    static void obRegister(OBRegistry&);

protected:
    RVDCanvasLayer() = default;

private:
    Weak<RVDInteractiveCanvasController> _controller;
};
