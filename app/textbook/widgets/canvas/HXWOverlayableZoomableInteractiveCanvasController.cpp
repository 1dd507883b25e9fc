/*
 * Registers the controller with the object runtime under its own class name and builds it in two
 * steps, construction and then setUp. The factory goes through make() as well, so an instance
 * created by name has also been set up.
 */
#include "app/textbook/widgets/canvas/HXWOverlayableZoomableInteractiveCanvasController.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXWOverlayableZoomableInteractiveCanvasController);

Ref<HXWOverlayableZoomableInteractiveCanvasController> HXWOverlayableZoomableInteractiveCanvasController::make() {
    Ref<HXWOverlayableZoomableInteractiveCanvasController> icc = adopt(new HXWOverlayableZoomableInteractiveCanvasController());
    icc->setUp();
    return icc;
}

void HXWOverlayableZoomableInteractiveCanvasController::obRegister(OBRegistry& r) {
    r.def<HXWOverlayableZoomableInteractiveCanvasController, HXWZoomableInteractiveCanvasController>(
        "HXWOverlayableZoomableInteractiveCanvasController")
        .factory([] { return Ref<OBObject>(make()); });
}
