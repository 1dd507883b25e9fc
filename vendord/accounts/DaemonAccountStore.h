#pragma once
// The daemon's own store accounts: the ones signed in on this device, kept in
// "accounts.plist" in the store's folder, each under its scope (0 production,
// 1 sandbox). The daemon installs one as the framework's default store at
// start. Secure tokens live in memory only: the file, logs and descriptions
// never hold them.

#include "platform/frameworks/tradewell/VSAccountStore.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

class OBRegistry;
class VSWyreServer;

class DaemonAccountStore : public VSAccountStore {
public:
    // Reads the accounts file at once; a missing or unreadable file is no accounts.
    static Ref<DaemonAccountStore> make();
    // The framework's default store when it is the daemon's; else a new one becomes the default.
    static Ref<DaemonAccountStore> defaultStore();
    static std::string accountsFilePath();
    static void observeWyreServer(VSWyreServer* server);

    std::vector<Ref<VSAccount>> accounts() const override;
    Ref<VSAccount> activeAccount() const override;
    Ref<VSAccount> accountWithUniqueIdentifier(int64_t identifier) const override;
    Ref<VSAccount> accountWithUniqueIdentifier_scope(int64_t identifier, int64_t scope) const;
    // Adds or replaces (same identifier and scope); an active account makes the others of its scope inactive.
    void addAccount(const Ref<VSAccount>& account) { addAccount_scope(account, 0); }
    void addAccount_scope(const Ref<VSAccount>& account, int64_t scope);
    // Writes the accounts through to the file and tells clients; false when the file cannot be written.
    bool synchronizeData();
    // Drops what is held and reads the file again, then posts VSAccountStoreChangedNotification.
    void reloadAccounts();

    // "AuthenticationActive" of the store's preference domain: a sign-in was under way.
    bool isAuthenticationActive() const;
    void resetAuthenticationState();

    static void obRegister(OBRegistry&);

private:
    DaemonAccountStore() = default;
    void readAccountsFile();
    OBValue copyFileRepresentation() const;

    mutable std::mutex _accountsLock;
    std::map<std::pair<int64_t, int64_t>, Ref<VSAccount>> _accountsByScopeAndIdentifier;  // key: (scope, DSID)
};
