/*
 * Reads and writes one admin flag in the store's preference domain through a shared object. The
 * object holds no copy of the flag: both methods open the domain anew on each call, so the
 * preferences are the only state.
 */
#include "platform/frameworks/tradewell/VSVMediaSocialAdminPermissionsCoordinator.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDevice.h"

OB_REGISTERS(VSVMediaSocialAdminPermissionsCoordinator);

VSVMediaSocialAdminPermissionsCoordinator* VSVMediaSocialAdminPermissionsCoordinator::sharedCoordinator() {
    // The reference is leaked on purpose, so the returned pointer stays valid until the process
    // ends. A function-local static is built once, even when first calls race.
    static auto* coordinator = adopt(new VSVMediaSocialAdminPermissionsCoordinator()).leak();
    return coordinator;
}

bool VSVMediaSocialAdminPermissionsCoordinator::isCurrentUserAdmin() const {
    return OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->objectForKey("VSVMediaSocialIsAdmin").boolValue();
}

void VSVMediaSocialAdminPermissionsCoordinator::setCurrentUserAdmin(bool admin) {
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setBool(admin, "VSVMediaSocialIsAdmin");
}

void VSVMediaSocialAdminPermissionsCoordinator::obRegister(OBRegistry& r) {
    r.def<VSVMediaSocialAdminPermissionsCoordinator, OBObject>("VSVMediaSocialAdminPermissionsCoordinator");
}
