#pragma once
// The store accounts as a client sees them: the list the daemon's account store
// keeps (message 72), the active one, one by identifier. The default store is
// replaceable (the daemon installs its own). A client store reloads when the
// daemon's account store posts VSAccountsChangedNotification through the
// device's hub, then posts VSAccountStoreChangedNotification in the process
// (object: the store) and tells the common core's user account (BCUserAccount,
// by name when it is part of the program) of the active account.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/tradewell/VSAccount.h"

#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

class OBRegistry;
class VSWyreMessage;

inline constexpr std::string_view VSAccountStoreChangedNotification = "VSAccountStoreChangedNotification";
// System-wide: the daemon's account store changed its accounts.
inline constexpr std::string_view VSAccountsChangedNotification = "VSAccountsChangedNotification";

// In the process (and through the daemon's distributed centre): a sign-in began, failed, finished.
inline constexpr std::string_view VSAuthenticateBeganNotification = "com.orivane.vendord.authenticatebegan";
inline constexpr std::string_view VSAuthenticateFailedNotification = "com.orivane.vendord.authenticatefailed";
inline constexpr std::string_view VSAuthenticateFinishedNotification = "com.orivane.vendord.authenticatefinished";

inline constexpr int64_t VSAccountStoreGetAccountsMessage = 72;
inline constexpr int64_t VSAccountStoreGetAuthenticatedMessage = 79;

class VSAccountStore : public OBObject {
public:
    using Completion = std::function<void(const Ref<OBError>& error)>;

    static Ref<VSAccountStore> make();
    ~VSAccountStore() override;
    // A client store made on first use, unless one was set.
    static Ref<VSAccountStore> defaultStore();
    static void setDefaultStore(VSAccountStore* store);

    virtual std::vector<Ref<VSAccount>> accounts() const;
    virtual Ref<VSAccount> activeAccount() const;
    virtual Ref<VSAccount> accountWithUniqueIdentifier(int64_t identifier) const;
    // Asks the daemon for the list; the completion runs once, on any thread.
    void reloadAccountsWithCompletionBlock(Completion completion);
    // Whether the daemon counts the account of an authentication context (none: the active one) signed in.
    void getAuthenticatedForContext_completionBlock(const OBValue& authenticationContext,
                                                    std::function<void(bool authenticated, const Ref<OBError>& error)> completion);

    void setTimeoutInterval(double seconds) { _timeout = seconds; }

    static void obRegister(OBRegistry&);

protected:
    VSAccountStore() = default;

private:
    void observeAccountsChanges();
    void accountsLoaded(const Ref<VSWyreMessage>& reply, const Ref<OBError>& error, const Completion& completion);
    void tellUserAccount() const;

    mutable std::mutex _lock;
    std::vector<Ref<VSAccount>> _accounts;
    int _changeToken = -1;
    double _timeout = 60;
};
