/*
 * Lets a rep find out its performance mode by asking the nearest coordinator above it. The
 * registration adds a "performanceMode" method to RVDRep that calls the lookup function, so sent
 * messages and direct calls give the same answer.
 */
#include "RVDRep+HXPerformanceCoordinator.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

OB_REGISTERS_FN(hxRegisterPerformanceCoordinator);

int32_t hxPerformanceModeOfRep(RVDRep* rep) {
    static const OBSel modeSel = obSel("performanceMode");
    RVDCanvas* canvas = rep ? rep->canvas() : nullptr;
    // A canvas run by another kind of controller fails the cast and so gets mode 0.
    auto* controller = canvas ? dynamic_cast<RVDInteractiveCanvasController*>(canvas->canvasController()) : nullptr;
    OBObject* coordinator =
        controller ? controller->ancestorRepOfRep_orDelegateConformingToProtocol(rep, "HXPerformanceCoordinator") : nullptr;
    // The rep's own "performanceMode" leads back to this function, so sending it to the rep itself
    // would recurse without end.
    if (!coordinator || coordinator == rep || !obRespondsToSelector(coordinator, modeSel)) return 0;
    return obSend<int32_t>(coordinator, modeSel);
}

void hxRegisterPerformanceCoordinator(OBRegistry& r) {
    r.protocol("HXPerformanceCoordinator").required<int32_t()>("performanceMode");
    // The default "performanceModeChanged" does nothing, so the message can be sent to a rep that
    // has no handler of its own.
    r.extend<RVDRep>()
        .method<int32_t(OBObject*)>("performanceMode",
                                    [](OBObject* self) { return hxPerformanceModeOfRep(static_cast<RVDRep*>(self)); })
        .method<void(OBObject*)>("performanceModeChanged", [](OBObject*) {});
}
