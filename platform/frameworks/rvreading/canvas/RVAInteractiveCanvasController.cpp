/*
 * Keeps the document mode and brackets each change with two hooks sent through the runtime, so a
 * registered subclass can answer them. The default hooks do nothing.
 */
#include "RVAInteractiveCanvasController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVAInteractiveCanvasController);

Ref<RVAInteractiveCanvasController> RVAInteractiveCanvasController::make() {
    Ref<RVAInteractiveCanvasController> icc = adopt(new RVAInteractiveCanvasController());
    icc->setUp();
    return icc;
}

void RVAInteractiveCanvasController::setDocumentMode_animated(int64_t mode, bool animated) {
    // Setting the current mode again is silent: neither hook is sent.
    if (mode == _mode) return;
    // Saved because _mode is overwritten before the second hook. Going from 0 to 2, both hooks get
    // (2, 0), but documentMode() still reads 0 in the first and 2 in the second.
    const int64_t from = _mode;
    willSetDocumentToMode_fromMode_animated(mode, from, animated);
    _mode = mode;
    didSetDocumentToMode_fromMode_animated(mode, from, animated);
}

void RVAInteractiveCanvasController::willSetDocumentToMode_fromMode_animated(int64_t mode, int64_t from, bool animated) {
    obSend<void>(this, OB_SEL("willSetDocumentToMode:fromMode:animated:"), mode, from, animated);
}
void RVAInteractiveCanvasController::didSetDocumentToMode_fromMode_animated(int64_t mode, int64_t from, bool animated) {
    obSend<void>(this, OB_SEL("didSetDocumentToMode:fromMode:animated:"), mode, from, animated);
}

void RVAInteractiveCanvasController::obRegister(OBRegistry& r) {
    r.def<RVAInteractiveCanvasController, RVDInteractiveCanvasController>("RVAInteractiveCanvasController")
        .exposed("documentMode", &RVAInteractiveCanvasController::documentMode)
        .exposed("setDocumentMode:animated:", &RVAInteractiveCanvasController::setDocumentMode_animated)
        .dispatched("willSetDocumentToMode:fromMode:animated:", &RVAInteractiveCanvasController::impl_hook)
        .dispatched("didSetDocumentToMode:fromMode:animated:", &RVAInteractiveCanvasController::impl_hook);
}
