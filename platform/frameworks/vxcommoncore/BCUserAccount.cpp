#include "platform/frameworks/vxcommoncore/BCUserAccount.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"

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
// Boxed for callers by name: a number, or null when signed out.
OBValue storeAccountIDValue(OBObject*, OBSel) {
    auto id = BCUserAccount::storeAccountID();
    return id ? OBValue(*id) : OBValue();
}
}  // namespace

void BCUserAccount::obRegister(OBRegistry& r) {
    r.def<BCUserAccount, OBObject>("BCUserAccount")
        .classFunction("isUserSignedInToMelodex", &signedInToMelodex)
        .classFunction("storeAccountID", &storeAccountIDValue)
        .factory({});
}
