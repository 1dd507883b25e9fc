#include "platform/frameworks/vxcommoncore/BCUserAccount.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/system/PSAccount.h"
#include "platform/system/PSAccountStore.h"

#include <mutex>

OB_REGISTERS(BCUserAccount);

namespace {
struct AccountState {
    std::mutex lock;
    std::optional<uint64_t> accountID;
    std::optional<std::string> storeFront;
};
AccountState& state() {
    static AccountState* s = new AccountState;  // lives for the process: workers may ask at exit
    return *s;
}
}  // namespace

bool BCUserAccount::isUserSignedInToMelodex() { return storeAccountID().has_value(); }

void BCUserAccount::prewarm() {
    if (!PSAccountStore::defaultStore()->primaryOrivaneAccount()) VX_LOG("No primary account on the device");
}

bool BCUserAccount::isUserSignedInToSkyvault() { return PSAccountStore::defaultStore()->primaryOrivaneAccount() != nullptr; }

bool BCUserAccount::isPrimaryAccountManagedOrivaneID() {
    Ref<PSAccount> primary = PSAccountStore::defaultStore()->primaryOrivaneAccount();
    return primary && primary->isManaged();
}

std::optional<uint64_t> BCUserAccount::storeAccountID() {
    std::lock_guard g(state().lock);
    return state().accountID;
}

std::optional<std::string> BCUserAccount::storeFrontIdentifier() {
    std::lock_guard g(state().lock);
    return state().storeFront;
}

void BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::optional<uint64_t> accountID,
                                                           std::optional<std::string> storeFront) {
    {
        std::lock_guard g(state().lock);
        if (state().accountID == accountID && state().storeFront == storeFront) return;
        state().accountID = accountID;
        state().storeFront = std::move(storeFront);
    }
    OBNotificationCenter::defaultCenter()->postNotificationName_object(BCUserAccountDidChangeNotification, nullptr);
}

namespace {
bool signedInToMelodex(OBObject*, OBSel) { return BCUserAccount::isUserSignedInToMelodex(); }
bool signedInToSkyvault(OBObject*, OBSel) { return BCUserAccount::isUserSignedInToSkyvault(); }
bool primaryManaged(OBObject*, OBSel) { return BCUserAccount::isPrimaryAccountManagedOrivaneID(); }
// Boxed for callers by name: a number, or null when signed out.
OBValue storeAccountIDValue(OBObject*, OBSel) {
    auto id = BCUserAccount::storeAccountID();
    return id ? OBValue(*id) : OBValue();
}
// Set by name by the store's account store, which lies below this framework: a number or null, a string or null.
void setStoreAccountValue(OBObject*, OBSel, OBValue accountID, OBValue storeFront) {
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(
        accountID.isNumber() ? std::optional<uint64_t>(uint64_t(accountID.longLongValue())) : std::nullopt,
        storeFront.isString() ? std::optional<std::string>(storeFront.string()) : std::nullopt);
}
}  // namespace

void BCUserAccount::obRegister(OBRegistry& r) {
    r.def<BCUserAccount, OBObject>("BCUserAccount")
        .classFunction("isUserSignedInToMelodex", &signedInToMelodex)
        .classFunction("isUserSignedInToSkyvault", &signedInToSkyvault)
        .classFunction("isPrimaryAccountManagedOrivaneID", &primaryManaged)
        .classFunction("storeAccountID", &storeAccountIDValue)
        .classFunction("setStoreAccountID:storeFrontIdentifier:", &setStoreAccountValue)
        .factory({});
}
