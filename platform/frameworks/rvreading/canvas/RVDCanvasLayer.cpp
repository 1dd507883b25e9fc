/*
 * Puts a controller's canvas layer under this layer, reaching it through the controller's canvas
 * view, and registers the class so the same calls can be made by selector name.
 */
#include "RVDCanvasLayer.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"

OB_REGISTERS(RVDCanvasLayer);

Ref<RVDCanvasLayer> RVDCanvasLayer::make() { return adopt(new RVDCanvasLayer()); }

RVDInteractiveCanvasController* RVDCanvasLayer::controller() const { return _controller.lock().get(); }

void RVDCanvasLayer::setController(RVDInteractiveCanvasController* controller) {
    _controller = Weak<RVDInteractiveCanvasController>(controller);
    RVDCanvasView* view = controller ? controller->canvasView() : nullptr;
    UXLayer* canvasLayer = view ? view->canvasLayer() : nullptr;
    // With no controller or no view nothing is added, and layers added for an earlier controller
    // stay. Setting the same controller again finds the layer already here and skips the add.
    if (canvasLayer && canvasLayer->superlayer() != this) addSublayer(canvasLayer);
}

void RVDCanvasLayer::obRegister(OBRegistry& r) {
    r.def<RVDCanvasLayer, RVDNoDefaultImplicitActionLayer>("RVDCanvasLayer")
        .factory([] { return Ref<OBObject>(RVDCanvasLayer::make()); })
        .exposed("controller", &RVDCanvasLayer::controller)
        .exposed("setController:", &RVDCanvasLayer::setController)
        .exposed("teardown", &RVDCanvasLayer::teardown);
}
