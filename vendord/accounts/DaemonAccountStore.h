#pragma once
// The daemon's one store of the device's store accounts: the list, the active
// account and the active locker account (each designation on exactly one
// account or none), each account's credits and password settings. The list
// lives in the key-value store ("KnownAccounts" of the store's pairing domain,
// the active account's dictionary key by key where it was written), each
// token in the keychain; neither the key-value store, a log nor a description
// holds a token. The list is loaded on first use (the older "accounts.plist"
// is read once into it) and every read and change of it runs on the store's
// serial queue. The daemon installs one as the framework's default store.

#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSKeyValueStore.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class OBDispatchQueue;
class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

class DaemonAccountStore : public VSAccountStore {
public:
    static Ref<DaemonAccountStore> make();
    ~DaemonAccountStore() override;
    // The framework's default store when it is the daemon's; else a new one becomes the default.
    static Ref<DaemonAccountStore> defaultStore();
    // The older file, read once into the key-value store and then removed.
    static std::string accountsFilePath();
    static void observeWyreServer(VSWyreServer* server);
    // An account the pairing service announces in the store domain joins the list (the active one when
    // there is none); one of a DSID already listed changes nothing.
    void observePairingService();

    std::vector<Ref<VSAccount>> accounts() const override;
    Ref<VSAccount> activeAccount() const override;
    Ref<VSAccount> activeLockerAccount() const;
    // Scope 0 first; else the last match of another scope.
    Ref<VSAccount> accountWithUniqueIdentifier(int64_t identifier) const override;
    Ref<VSAccount> accountWithUniqueIdentifier_scope(int64_t identifier, int64_t scope) const;
    // Add or merge. An account that carries the active flag is made the active account, as its caller meant.
    Ref<VSAccount> addAccount(const Ref<VSAccount>& account);
    Ref<VSAccount> setActiveAccount(const Ref<VSAccount>& account);
    Ref<VSAccount> setActiveLockerAccount(const Ref<VSAccount>& account);
    void setAccountCredits_forAccountWithUniqueIdentifier(const std::string& credits, int64_t identifier);
    void signOutAccount(const Ref<VSAccount>& account);
    void signOutAllAccounts() { signOutAllAccountsWithCompletionBlock(nullptr); }
    void signOutAllAccountsWithCompletionBlock(std::function<void()> completion);
    // Writes the list to the key-value store and the tokens to the keychain, then tells clients.
    bool synchronizeData();
    // Drops the loaded list (the next use loads it again) and tells clients.
    void reloadAccounts();

    // Token type 1 (a recent password) lasts kRecentPasswordLifetime seconds after its last sign-in
    // ("LastAuthenticationTime-1" of the daemon's defaults); type 0 does not expire.
    static constexpr double kRecentPasswordLifetime = 15 * 60;
    static bool isExpiredForTokenType(int64_t tokenType);
    static void resetExpirationForTokenType(int64_t tokenType);

    // "AuthenticationActive" of the store's preference domain: a sign-in was under way.
    bool isAuthenticationActive() const;
    void resetAuthenticationState();

    VSKeyValueStore* keyValueStore() const noexcept { return _keyValueStore.get(); }

    // The account messages (handlers take the default store).
    static void addAccountWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void getAccountsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void getAccountAuthenticatedWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void getAuthenticationActiveWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void resetAccountWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void setAccountCreditsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void signOutAccountsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void updateAccountPasswordSettings_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void sdk_hasActiveLockerAccount_connection(VSWyreMessage* message, VSWyreChannel* connection);

    static void obRegister(OBRegistry&);

private:
    DaemonAccountStore();
    using Work = std::function<void(DaemonAccountStore* store, VSWyreMessage* reply)>;
    void dispatchSync(const std::function<void()>& block) const;
    void dispatchAsync(std::function<void()> block) const;
    static void handleMessage(VSWyreMessage* message, VSWyreChannel* connection, Work work);
    static void handleGatedMessage(VSWyreMessage* message, VSWyreChannel* connection, bool admitted, Work work);

    Ref<VSAccount> firstAccountWhere(const std::function<bool(const VSAccount&)>& test) const;
    std::vector<Ref<VSAccount>>& _accounts() const;
    void _importAccountsFile() const;
    Ref<VSAccount> _accountWithUniqueIdentifier(int64_t identifier) const;
    Ref<VSAccount> _addAccount_asActiveAccount_asActiveLockerAccount(const Ref<VSAccount>& account, bool active, bool locker);
    void _setActiveAccount(VSAccount* account);
    void _setActiveLockerAccount(VSAccount* account);
    void _setCreditsString_forAccountWithUniqueIdentifier(const std::string& credits, int64_t identifier);
    void _removePlatformAccount(const std::string& username);
    void _signOutAccount(VSAccount* account);
    bool _synchronizeData();
    void _postAccountStoreDidChange();
    void _claimUserApps();
    OBValue _copyWyreAccounts() const;

    void observeAuthentication();
    void _accountChangeNotification();

    Ref<OBDispatchQueue> _queue;
    std::vector<Ref<OBObject>> _authenticationObservers;
    Ref<VSKeyValueStore> _keyValueStore;
    std::optional<int> _pairingToken;
    mutable std::optional<std::vector<Ref<VSAccount>>> _accountList;
};
