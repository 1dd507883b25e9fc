/*
 * Ties a scroll view to its canvas controller through a weak reference, and registers the class by
 * name.
 */
#include "RVDScrollView.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"

OB_REGISTERS(RVDScrollView);

RVDInteractiveCanvasController* RVDScrollView::interactiveCanvasController() const {
    // Null once the controller is gone. The temporary reference ends here, so the caller gets a
    // borrowed pointer.
    return dynamic_cast<RVDInteractiveCanvasController*>(_icc.lock().get());
}

void RVDScrollView::setInteractiveCanvasController(RVDInteractiveCanvasController* icc) { _icc = Weak<OBObject>(icc); }

void RVDScrollView::obRegister(OBRegistry& r) {
    r.def<RVDScrollView, RVKScrollView>("RVDScrollView")
        .factory([] { return Ref<OBObject>(UXView::makeWithFrame<RVDScrollView>(GFRectZero)); })
        .exposed("interactiveCanvasController", &RVDScrollView::interactiveCanvasController);
}
