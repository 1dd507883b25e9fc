#pragma once
// The platform's account store: the device's accounts in
// "/var/mobile/Library/Accounts/Accounts.plist" (an "Accounts" array), read
// afresh on each question so every program sees the others' changes. Saves run
// on a queue of the store and report through their completion there.

#include "platform/core/OBObject.h"

#include <functional>
#include <vector>

class OBError;
class OBRegistry;
class PSAccount;

class PSAccountStore : public OBObject {
public:
    static PSAccountStore* defaultStore();
    static std::string storePath();  // a device path

    std::vector<Ref<PSAccount>> accounts() const;
    // The primary account of the maker's type, or null.
    Ref<PSAccount> primaryOrivaneAccount() const;

    // Replaces the account of the same identifier, or adds it.
    using SaveCompletion = std::function<void(bool success, Ref<OBError> error)>;
    void saveAccount_withCompletionHandler(Ref<PSAccount> account, SaveCompletion completion);
    // The same, waiting for the write.
    bool saveAccount(const Ref<PSAccount>& account, Ref<OBError>* error);

    static void obRegister(OBRegistry&);

private:
    PSAccountStore() = default;
};
