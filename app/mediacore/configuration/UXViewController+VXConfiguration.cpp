/*
 * Climbs from a view controller through its parents and returns the first published configuration
 * that adopts a wanted protocol. The lookup reads each host's list by key, so it needs no
 * knowledge of the controllers' classes.
 */
#include "app/mediacore/configuration/UXViewController+VXConfiguration.h"

#include "app/mediacore/configuration/VXConfigurationHosting.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

namespace {

// The nearest value under `key` that adopts `protocol`, among the controllers
// adopting `hostingProtocol`, the receiver first and then its parents.
Ref<OBObject> vx_ancestorValueForKey_conformingToProtocol_fromViewControllersConformingToProtocol(
    UXViewController* controller, std::string_view key, std::string_view protocol, std::string_view hostingProtocol) {
    for (UXViewController* c = controller; c; c = c->parentViewController()) {
        // Tested before the key is read, as a controller that is no host need not have such a key.
        if (!obConformsToProtocol(c, hostingProtocol)) continue;
        const OBValue values = obValueForKey(c, key);
        // List order decides between several matches in one controller. A host without a match
        // does not stop the climb.
        for (const OBValue& item : values.array())
            if (Ref<OBObject> candidate = item.object(); obConformsToProtocol(candidate.get(), protocol)) return candidate;
    }
    return nullptr;
}

}  // namespace

Ref<OBObject> vx_ancestorConfigurationConformingToProtocol(UXViewController* controller, std::string_view protocol) {
    return vx_ancestorValueForKey_conformingToProtocol_fromViewControllersConformingToProtocol(
        controller, "configurations", protocol, VXConfigurationHostingProtocolName);
}
