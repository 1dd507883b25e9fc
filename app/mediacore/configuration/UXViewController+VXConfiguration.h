#pragma once
// Finding a configuration published above a view controller.

#include "platform/core/OBObject.h"

#include <string_view>

class UXViewController;

// "vx_ancestorConfigurationConformingToProtocol:": the first configuration that
// adopts `protocol` among the "configurations" of the controllers that adopt
// VXConfigurationHosting, from the receiver up its parents; null when none.
Ref<OBObject> vx_ancestorConfigurationConformingToProtocol(UXViewController* controller, std::string_view protocol);
