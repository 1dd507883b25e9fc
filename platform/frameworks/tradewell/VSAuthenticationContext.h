#pragma once
// What a sign-in is for: the account (its DSID, scope, alternate DSID, name),
// the token type, how to prompt (1000: no dialog and never sign in; 1001: skip
// when signed in), the request parameters, the reason shown, and whether it may
// create an account, set the active account, retry, show dialogs (also on the
// lock screen) or use the fingerprint. An initial password may travel with it;
// it never appears in its description. Travels as a dictionary of those names
// (the older {"requiredUniqueIdentifier", "accountName"} reads as such).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSAccount.h"

#include <optional>
#include <string>

class OBRegistry;

inline constexpr int64_t VSAuthenticationPromptStyleNever = 1000;
inline constexpr int64_t VSAuthenticationPromptStyleSkipWhenAuthenticated = 1001;

class VSAuthenticationContext : public OBObject {
public:
    static Ref<VSAuthenticationContext> make() { return adopt(new VSAuthenticationContext()); }
    // For the account (none: whichever account signs in).
    static Ref<VSAuthenticationContext> initWithAccount(const VSAccount* account);
    // Null for an encoding that is no dictionary; values of the wrong class are skipped.
    static Ref<VSAuthenticationContext> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const;
    // The mutable copy a retry works on.
    Ref<VSAuthenticationContext> copy() const { return initWithWyreEncoding(copyWyreEncoding()); }

    std::optional<int64_t> requiredUniqueIdentifier() const { return _requiredUniqueIdentifier; }
    void setRequiredUniqueIdentifier(std::optional<int64_t> dsid) { _requiredUniqueIdentifier = dsid; }
    int64_t accountScope() const noexcept { return _accountScope; }
    void setAccountScope(int64_t scope) { _accountScope = scope; }
    const std::string& altDSID() const noexcept { return _altDSID; }
    void setAltDSID(std::string altDSID) { _altDSID = std::move(altDSID); }
    const std::string& accountName() const noexcept { return _accountName; }
    void setAccountName(std::string name) { _accountName = std::move(name); }
    const std::string& initialPassword() const noexcept { return _initialPassword; }
    void setInitialPassword(std::string password) { _initialPassword = std::move(password); }
    int64_t tokenType() const noexcept { return _tokenType; }
    void setTokenType(int64_t type) { _tokenType = type; }
    int64_t promptStyle() const noexcept { return _promptStyle; }
    void setPromptStyle(int64_t style) { _promptStyle = style; }
    const OBDictionary& requestParameters() const noexcept { return _requestParameters; }
    void setRequestParameters(OBDictionary parameters) { _requestParameters = std::move(parameters); }
    const OBDictionary& HTTPHeaders() const noexcept { return _HTTPHeaders; }
    void setValue_forHTTPHeaderField(std::string value, std::string field) { _HTTPHeaders.set(std::move(field), std::move(value)); }
    const std::string& reasonDescription() const noexcept { return _reasonDescription; }
    void setReasonDescription(std::string reason) { _reasonDescription = std::move(reason); }
    // What an account created instead of signing in goes on to ("product": the buy's parameters).
    const OBDictionary& signupRequestParameters() const noexcept { return _signupRequestParameters; }
    void setSignupRequestParameters(OBDictionary parameters) { _signupRequestParameters = std::move(parameters); }
    // The store client application that asked (an account is created in it).
    const std::string& preferredMelodexStoreClient() const noexcept { return _preferredMelodexStoreClient; }
    void setPreferredMelodexStoreClient(std::string client) { _preferredMelodexStoreClient = std::move(client); }

    bool canCreateNewAccount() const noexcept { return _canCreateNewAccount; }
    void setCanCreateNewAccount(bool can) { _canCreateNewAccount = can; }
    bool canSetActiveAccount() const noexcept { return _canSetActiveAccount; }
    void setCanSetActiveAccount(bool can) { _canSetActiveAccount = can; }
    bool allowsRetry() const noexcept { return _allowsRetry; }
    void setAllowsRetry(bool allows) { _allowsRetry = allows; }
    bool shouldSuppressDialogs() const noexcept { return _shouldSuppressDialogs; }
    void setShouldSuppressDialogs(bool suppress) { _shouldSuppressDialogs = suppress; }
    bool displaysOnLockScreen() const noexcept { return _displaysOnLockScreen; }
    void setDisplaysOnLockScreen(bool displays) { _displaysOnLockScreen = displays; }
    bool allowsBiometricAuthentication() const noexcept { return _allowsBiometricAuthentication; }
    void setAllowsBiometricAuthentication(bool allows) { _allowsBiometricAuthentication = allows; }
    bool persistsPasswordFallback() const noexcept { return _persistsPasswordFallback; }
    void setPersistsPasswordFallback(bool persists) { _persistsPasswordFallback = persists; }
    bool isDemoAccount() const noexcept { return _demoAccount; }
    void setDemoAccount(bool demo) { _demoAccount = demo; }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    VSAuthenticationContext() = default;

    std::optional<int64_t> _requiredUniqueIdentifier;
    int64_t _accountScope = 0;
    std::string _altDSID;
    std::string _accountName;
    std::string _initialPassword;
    int64_t _tokenType = 0;
    int64_t _promptStyle = 0;
    OBDictionary _requestParameters;
    OBDictionary _HTTPHeaders;
    std::string _reasonDescription;
    OBDictionary _signupRequestParameters;
    std::string _preferredMelodexStoreClient;
    bool _canCreateNewAccount = true;
    bool _canSetActiveAccount = true;
    bool _allowsRetry = true;
    bool _shouldSuppressDialogs = false;
    bool _displaysOnLockScreen = false;
    bool _allowsBiometricAuthentication = false;
    bool _persistsPasswordFallback = false;
    bool _demoAccount = false;
};
