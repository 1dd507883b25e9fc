#pragma once
// For the store pages' tests: the shared client controller and a fresh dialog manager installed for a
// test, and both (with the reachability the test pinned) let go again at its end.
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/net/OBReachability.h"

class VUSharedStoreScope {
public:
    explicit VUSharedStoreScope(VUClientApplicationController* client) {
        VUClientApplicationController::setSharedController(client);
        VUDialogManager::setSharedInstance(VUDialogManager::make().get());
    }
    ~VUSharedStoreScope() {
        OBReachability::reachabilityForInternetConnection()->setTestingStatus(std::nullopt);
        VUClientApplicationController::setSharedController(nullptr);
        VUDialogManager::setSharedInstance(nullptr);
    }
    VUSharedStoreScope(const VUSharedStoreScope&) = delete;
    VUSharedStoreScope& operator=(const VUSharedStoreScope&) = delete;
};
