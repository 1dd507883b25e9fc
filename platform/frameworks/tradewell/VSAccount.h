#pragma once
// One store account as the daemon's account store describes it: its unique
// identifier (the DSID), sign-in name, storefront, and whether it is the active
// account and signed in. Its secure token travels with it but is never part of
// its description or any log.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class OBRegistry;

class VSAccount : public OBObject {
public:
    static Ref<VSAccount> make() { return adopt(new VSAccount()); }
    // Null for an encoding that is no dictionary or names no identifier.
    static Ref<VSAccount> initWithWyreEncoding(const OBValue& encoding);
    // {"uniqueIdentifier", "accountName", "storeFrontIdentifier", "active", "authenticated", "secureToken", "newCustomer",
    // "freeDownloadsPasswordSetting", "paidPurchasesPasswordSetting"}.
    OBValue copyWyreEncoding() const;

    int64_t uniqueIdentifier() const noexcept { return _uniqueIdentifier; }
    void setUniqueIdentifier(int64_t identifier) { _uniqueIdentifier = identifier; }
    const std::string& accountName() const noexcept { return _accountName; }
    void setAccountName(std::string name) { _accountName = std::move(name); }
    const std::string& storeFrontIdentifier() const noexcept { return _storeFrontIdentifier; }
    void setStoreFrontIdentifier(std::string storeFront) { _storeFrontIdentifier = std::move(storeFront); }
    bool isActive() const noexcept { return _active; }
    void setActive(bool active) { _active = active; }
    bool isAuthenticated() const noexcept { return _authenticated; }
    void setAuthenticated(bool authenticated) { _authenticated = authenticated; }
    const std::string& secureToken() const noexcept { return _secureToken; }
    void setSecureToken(std::string token) { _secureToken = std::move(token); }
    // What the store last said of the account: a new customer, and when it asks for the password.
    bool isNewCustomer() const noexcept { return _newCustomer; }
    void setNewCustomer(bool newCustomer) { _newCustomer = newCustomer; }
    int64_t freeDownloadsPasswordSetting() const noexcept { return _freeDownloadsPasswordSetting; }
    void setFreeDownloadsPasswordSetting(int64_t setting) { _freeDownloadsPasswordSetting = setting; }
    int64_t paidPurchasesPasswordSetting() const noexcept { return _paidPurchasesPasswordSetting; }
    void setPaidPurchasesPasswordSetting(int64_t setting) { _paidPurchasesPasswordSetting = setting; }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    VSAccount() = default;
    int64_t _uniqueIdentifier = 0;
    std::string _accountName;
    std::string _storeFrontIdentifier;
    bool _active = false;
    bool _authenticated = false;
    std::string _secureToken;
    bool _newCustomer = false;
    int64_t _freeDownloadsPasswordSetting = 0;
    int64_t _paidPurchasesPasswordSetting = 0;
};

// An account identifier as replies spell it (a number or its digits); 0 for anything else.
int64_t VSAccountGetUniqueIdentifierFromValue(const OBValue& value);
