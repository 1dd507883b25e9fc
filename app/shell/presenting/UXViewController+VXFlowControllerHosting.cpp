#include "app/shell/presenting/UXViewController+VXFlowControllerHosting.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXViewController.h"

namespace {

OBObject* hostedFlowControllerConformingToProtocol(UXViewController* host, std::string_view protocol) {
    static const OBSel flowControllers = obSel("flowControllers");
    if (!obRespondsToSelector(host, flowControllers)) return nullptr;
    const OBValue hosted = obSendBoxed(host, flowControllers);
    if (!hosted.isArray()) return nullptr;
    for (const OBValue& v : hosted.array())
        if (OBObject* flow = v.object().get(); flow && obConformsToProtocol(flow, protocol)) return flow;
    return nullptr;
}

}  // namespace

OBObject* vxAncestorFlowControllerConformingToProtocol(UXViewController* from, std::string_view protocol) {
    for (UXViewController* c = from; c; c = c->parentViewController() ? c->parentViewController() : c->presentingViewController()) {
        if (obConformsToProtocol(c, protocol)) return c;
        if (OBObject* flow = hostedFlowControllerConformingToProtocol(c, protocol)) return flow;
    }
    return nullptr;
}
