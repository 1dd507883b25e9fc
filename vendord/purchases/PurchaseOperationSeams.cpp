#include "vendord/purchases/PurchaseOperationSeams.h"

#include "vendord/installs/ApplicationWorkspace.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/accounts/DaemonBiometricStore.h"
#include "vendord/installs/ApplicationWorkspace.h"

#include <mutex>

OB_REGISTERS(PurchaseOperationSeams);

namespace {
std::mutex gSharedLock;
Ref<PurchaseOperationSeams> gShared;
}  // namespace

PurchaseOperationSeams* PurchaseOperationSeams::shared() {
    std::lock_guard lock(gSharedLock);
    if (!gShared) gShared = make();
    return gShared.get();
}

void PurchaseOperationSeams::setShared(Ref<PurchaseOperationSeams> seams) {
    std::lock_guard lock(gSharedLock);
    gShared = std::move(seams);
}

bool PurchaseOperationSeams::shouldRequirePasswordImmediately() {
    record("VSRestrictionsShouldRequirePasswordImmediately");
    return false;
}

bool PurchaseOperationSeams::isMultiUser() {
    record("-[ApplicationWorkspace isMultiUser]");
    return ApplicationWorkspace::defaultWorkspace()->isMultiUser();
}

bool PurchaseOperationSeams::isPasscodeSet() {
    record("-[DeviceManagementProfileConnection isPasscodeSet]");
    return DaemonBiometricStore::isPasscodeSet();
}

bool PurchaseOperationSeams::isAppAnalyticsAllowed() {
    record("-[DeviceManagementProfileConnection isAppAnalyticsAllowed]");
    return false;
}

bool PurchaseOperationSeams::isBackupEnabledForPrimaryAccount() {
    record("-[AccountStore primaryAccountIsBackupEnabled]");
    return false;
}

void PurchaseOperationSeams::obRegister(OBRegistry& r) { r.def<PurchaseOperationSeams, ServiceCallRecord>("PurchaseOperationSeams"); }
