/*
 * Answers the buy's questions about the device by passing them on to the profile connection, the
 * application workspace and the account store. Each query first records its name through the
 * inherited record and then asks the service, so no answer is kept here. One process-wide instance
 * sits behind a lock; it is made on first use and can be swapped for another.
 */
#include "vendord/purchases/PurchaseOperationSeams.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"
#include "platform/system/drivers/PSProfileConnection.h"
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

// Null empties the slot, and the next shared() makes a plain instance. shared() returns a raw
// pointer without a reference, so swap while nobody still uses the old one.
void PurchaseOperationSeams::setShared(Ref<PurchaseOperationSeams> seams) {
    std::lock_guard lock(gSharedLock);
    gShared = std::move(seams);
}

bool PurchaseOperationSeams::shouldRequirePasswordImmediately() {
    record("VSRestrictionsShouldRequirePasswordImmediately");
    return PSProfileConnection::sharedConnection()->shouldRequireStorePasswordImmediately();
}

bool PurchaseOperationSeams::isMultiUser() {
    record("-[ApplicationWorkspace isMultiUser]");
    return ApplicationWorkspace::defaultWorkspace()->isMultiUser();
}

bool PurchaseOperationSeams::isPasscodeSet() {
    record("-[DeviceManagementProfileConnection isPasscodeSet]");
    return PSProfileConnection::sharedConnection()->isPasscodeSet();
}

bool PurchaseOperationSeams::isAppAnalyticsAllowed() {
    record("-[DeviceManagementProfileConnection isAppAnalyticsAllowed]");
    return PSProfileConnection::sharedConnection()->isAppAnalyticsAllowed();
}

bool PurchaseOperationSeams::isBackupEnabledForPrimaryAccount() {
    record("-[AccountStore primaryAccountIsBackupEnabled]");
    Ref<PSAccount> account = PSAccountStore::defaultStore()->primaryOrivaneAccount();
    // Without a primary account the answer is false; the null test must come first.
    return account && account->isEnabledForDataclass(PSAccountDataclassBackup);
}

void PurchaseOperationSeams::obRegister(OBRegistry& r) { r.def<PurchaseOperationSeams, ServiceCallRecord>("PurchaseOperationSeams"); }
