/*
 * Registers the layer host protocol with the runtime and turns a canvas controller's untyped layer
 * host into the C++ interface, or null.
 */
#include "RVDCanvasLayerHosting.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasSubviewsController.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"

OB_REGISTERS_FN(obRegisterCanvasLayerHostingProtocol);

void obRegisterCanvasLayerHostingProtocol(OBRegistry& r) {
    r.protocol(RVDCanvasLayerHostingProtocol)
        .inherits(RVDErrorPresenterProtocol)
        .inherits(RVDModalOperationPresenterProtocol)
        .inherits(RVDMovieCompatibilityAlertPresenterProtocol)
        .inherits(RVDLayerAndSubviewHostingProtocol)
        .required<RVDCanvasView*()>("canvasView")
        .required<UXLayer*()>("canvasLayer")
        .required<UXLayer*()>("clippingLayer")
        .required<OBObject*()>("asVynCVC")
        .required<RVDCanvasSubviewsController*()>("subviewsController")
        .required<bool()>("isViewLoaded")
        .required<void()>("teardown");
}

RVDCanvasLayerHosting* RVDCanvasLayerHostOfController(const RVDInteractiveCanvasController* icc) {
    OBObject* host = icc ? icc->layerHost() : nullptr;
    // The runtime check comes first and rests on what the host's class registered. The cast then
    // crosses from OBObject to an interface that does not derive from it, so it must be dynamic; a
    // host that adopts the protocol without inheriting the C++ class also gives null.
    if (!host || !obConformsToProtocol(host, RVDCanvasLayerHostingProtocol)) return nullptr;
    return dynamic_cast<RVDCanvasLayerHosting*>(host);
}
