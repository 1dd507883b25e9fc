#pragma once
// One store account as the daemon's account store describes it: its unique
// identifier (the DSID) and scope, sign-in name, alternate DSID, storefront,
// whether it is the active account, the active locker account, a demo account
// and signed in, its credits text and password settings. Its secure token
// travels with it between processes but is never part of its description, its
// pairing representation or any log.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

// The keys of an account's pairing representation (what the key-value store keeps of it).
inline constexpr std::string_view kVSPairgateKeyAccountDSPersonID = "DSPersonID";
inline constexpr std::string_view kVSPairgateKeyAccountID = "AccountID";
inline constexpr std::string_view kVSPairgateKeyAlternateDSID = "AlternateDSID";
inline constexpr std::string_view kVSPairgateKeyStorefrontID = "StorefrontID";
inline constexpr std::string_view kVSPairgateKeyAccountScope = "AccountScope";
inline constexpr std::string_view kVSPairgateKeyCreditDisplay = "CreditDisplay";
inline constexpr std::string_view kVSPairgateKeyDemoAccount = "DemoAccount";
inline constexpr std::string_view kVSPairgateKeyFreeDownloadsPasswordSetting = "FreeDownloadsPasswordSetting";
inline constexpr std::string_view kVSPairgateKeyPaidPurchasesPasswordSetting = "PaidPurchasesPasswordSetting";
// Every key above, in that order.
const std::vector<std::string_view>& VSAccountPairgateKeys();

class VSAccount : public OBObject {
public:
    static Ref<VSAccount> make() { return adopt(new VSAccount()); }
    // Null for an encoding that is no dictionary or names no identifier.
    static Ref<VSAccount> initWithWyreEncoding(const OBValue& encoding);
    // {"uniqueIdentifier", "accountName", "storeFrontIdentifier", "active", "authenticated", "secureToken", "newCustomer",
    // "freeDownloadsPasswordSetting", "paidPurchasesPasswordSetting", "alternateDSID", "accountScope", "activeLocker",
    // "demoAccount", "creditsString"} (the defaulted ones left out).
    OBValue copyWyreEncoding() const;

    // The pairing representation: the DSID under "DSPersonID" and what else the account has, never the token.
    OBDictionary copyPairgateRepresentation() const;
    // Takes the values a pairing representation holds (other values stay); values of the wrong class are skipped.
    void setPairgateDictionary(const OBDictionary& dictionary);
    // Takes the other account's values where it has them: names, storefront, token, credits, settings, the demo
    // flag; a signed-in other signs this one in. Designations and the DSID stay. Whether anything changed.
    bool mergeValuesFromAccount(const VSAccount* other);
    // Forgets what a sign-in left: the tokens and the authenticated state.
    void resetTransientData();
    ~VSAccount() override;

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

    const std::string& alternateDSID() const noexcept { return _alternateDSID; }
    void setAlternateDSID(std::string alternateDSID) { _alternateDSID = std::move(alternateDSID); }
    int64_t accountScope() const noexcept { return _accountScope; }
    void setAccountScope(int64_t scope) { _accountScope = scope; }
    bool isActiveLockerAccount() const noexcept { return _activeLocker; }
    void setActiveLockerAccount(bool locker) { _activeLocker = locker; }
    bool isDemoAccount() const noexcept { return _demoAccount; }
    void setDemoAccount(bool demo) { _demoAccount = demo; }
    const std::string& creditsString() const noexcept { return _creditsString; }
    void setCreditsString(std::string credits) { _creditsString = std::move(credits); }
    // The user left the fingerprint prompt for the password at its last sign-in.
    bool didFallbackToPassword() const noexcept { return _didFallbackToPassword; }
    void setDidFallbackToPassword(bool fellBack) { _didFallbackToPassword = fellBack; }
    // The token a fingerprint sign-in got from the sensor, held in memory only for the buy that asked for
    // it: the pop hands it over once and forgets it. Wiped when replaced or forgotten.
    void setBiometricToken(OBData token);
    std::optional<OBData> popBiometricToken();
    // 1 for an account taken from the pairing service; not kept anywhere.
    int64_t accountSource() const noexcept { return _accountSource; }
    void setAccountSource(int64_t source) { _accountSource = source; }

    // Equal accounts are one entry of a list: the same DSID in the same scope.
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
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
    bool _didFallbackToPassword = false;
    int64_t _freeDownloadsPasswordSetting = 0;
    int64_t _paidPurchasesPasswordSetting = 0;
    std::string _alternateDSID;
    int64_t _accountScope = 0;
    bool _activeLocker = false;
    bool _demoAccount = false;
    std::string _creditsString;
    int64_t _accountSource = 0;
    std::mutex _biometricTokenLock;  // the sign-in sets it on its queue, the buy pops it on another
    OBData _biometricToken;
};

// An account identifier as replies spell it (a number or its digits); 0 for anything else.
int64_t VSAccountGetUniqueIdentifierFromValue(const OBValue& value);
