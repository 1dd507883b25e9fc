#pragma once
// The platform's account store: the device's accounts in
// "/var/mobile/Library/Accounts/Accounts.plist" (an "Accounts" array), read
// afresh on each question so every program sees the others' changes. Saves,
// removals and verifications run on a queue of the store and report through
// their completion there. A verification asks no server: an account verifies
// when the store holds it and it carries a credential; it is then saved as
// authenticated.

#include "platform/core/OBObject.h"

#include <functional>
#include <string_view>
#include <vector>

class OBError;
class OBRegistry;
class PSAccount;

inline constexpr std::string_view PSAccountStoreErrorDomain = "PSAccountStoreErrorDomain";
inline constexpr int64_t PSAccountStoreErrorNoAccount = 1;
inline constexpr int64_t PSAccountStoreErrorNoCredential = 2;

class PSAccountStore : public OBObject {
public:
    static PSAccountStore* defaultStore();
    static std::string storePath();  // a device path

    std::vector<Ref<PSAccount>> accounts() const;
    // The primary account of the maker's type, or null.
    Ref<PSAccount> primaryOrivaneAccount() const;
    std::vector<Ref<PSAccount>> accountsWithAccountType(std::string_view type) const;

    // Replaces the account of the same identifier, or adds it.
    using SaveCompletion = std::function<void(bool success, Ref<OBError> error)>;
    void saveAccount_withCompletionHandler(Ref<PSAccount> account, SaveCompletion completion);
    // The same, waiting for the write.
    bool saveAccount(const Ref<PSAccount>& account, Ref<OBError>* error);
    // Removes the account of its identifier; one the store does not hold fails with PSAccountStoreErrorNoAccount.
    void removeAccount_withCompletionHandler(Ref<PSAccount> account, SaveCompletion completion);
    bool removeAccount(const Ref<PSAccount>& account, Ref<OBError>* error);
    void verifyCredentialsForAccount_withHandler(Ref<PSAccount> account, SaveCompletion handler);
    bool verifyCredentialsForAccount(const Ref<PSAccount>& account, Ref<OBError>* error);

    static void obRegister(OBRegistry&);

private:
    PSAccountStore() = default;
};
