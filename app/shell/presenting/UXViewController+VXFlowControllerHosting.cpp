/*
 * Walks up the controller tree until a controller, or a flow controller it hosts, adopts the
 * protocol.
 */
#include "app/shell/presenting/UXViewController+VXFlowControllerHosting.h"

#include "app/library/booksviews/UXViewController+FLFlowControllers.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXViewController.h"

OBObject* vxAncestorFlowControllerConformingToProtocol(UXViewController* from, std::string_view protocol) {
    // The presenter is tried only where there is no parent, so a presented child passes through
    // its containers first. A null start returns null.
    for (UXViewController* c = from; c; c = c->parentViewController() ? c->parentViewController() : c->presentingViewController()) {
        if (obConformsToProtocol(c, protocol)) return c;
        if (OBObject* flow = flHostedFlowControllerConformingToProtocol(c, protocol)) return flow;
    }
    return nullptr;
}
