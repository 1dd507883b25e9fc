/*
 * Makes the view-mode canvas controller and registers its scroll view answers under their selector
 * names.
 */
#include "app/textbook/widgets/canvas/HXWZoomableInteractiveCanvasController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"

OB_REGISTERS(HXWZoomableInteractiveCanvasController);

// Set-up runs after construction, on the complete object, so virtual calls made in it reach this
// class's overrides.
Ref<HXWZoomableInteractiveCanvasController> HXWZoomableInteractiveCanvasController::make() {
    Ref<HXWZoomableInteractiveCanvasController> c = adopt(new HXWZoomableInteractiveCanvasController());
    c->setUp();
    return c;
}

UXView* HXWZoomableInteractiveCanvasController::viewForZoomingInScrollView(UXScrollView*) { return canvasView(); }

void HXWZoomableInteractiveCanvasController::obRegister(OBRegistry& r) {
    using C = HXWZoomableInteractiveCanvasController;
    // The factory goes through make(), so an object created by its registered name is set up too.
    r.def<C, RVWPInteractiveCanvasController>("HXWZoomableInteractiveCanvasController")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("viewForZoomingInScrollView:", &C::viewForZoomingInScrollView)
        .exposed("scrollViewDidEndZooming:withView:atScale:", &C::scrollViewDidEndZooming_withView_atScale);
}
