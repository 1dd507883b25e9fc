#pragma once
// The view a canvas shows in: its layer holds the canvas's layer, and a layout
// of the view lays the canvas out. Its controller (the interactive canvas
// controller) is held weakly.

#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/ui/UXView.h"

class RVDCanvasView : public UXView {
public:
    static Ref<RVDCanvasView> makeWithFrame(GFRect frame) { return UXView::makeWithFrame<RVDCanvasView>(frame); }

    RVDCanvas* canvas();                                    // made on first use
    void setCanvas(Ref<RVDCanvas> canvas);
    UXLayer* canvasLayer();                                 // "canvasLayer"
    OBObject* controller() const { return _controller.lock().get(); }  // "controller"
    void setController(OBObject* controller) { _controller = Weak<OBObject>(controller); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    RVDCanvasView() = default;  // a view of the engine's may derive from it

private:
    void impl_layoutSubviews();
    Ref<RVDCanvas> _canvas;
    Weak<OBObject> _controller;
};
