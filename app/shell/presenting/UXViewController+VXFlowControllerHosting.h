#pragma once
// The flow-controller lookup of open-book containers: flow controllers that are no view controllers (the
// book flow, the mini bar's flow) are found through the view controller that hosts them, which answers
// "flowControllers" ("VXFlowControllerHosting") with the objects it runs.

#include "platform/core/OBObject.h"

#include <string_view>

class UXViewController;

inline constexpr std::string_view VXFlowControllerHostingProtocolName = "VXFlowControllerHosting";

// The nearest object adopting the protocol, from the given controller up its parents (then whoever presents
// it): each controller itself, then the flow controllers it hosts, in their order; none when nothing up the
// tree adopts it.
OBObject* vxAncestorFlowControllerConformingToProtocol(UXViewController* from, std::string_view protocol);
