#pragma once
// Tells the store that the active account signed out, in three steps whose
// outcomes are not read (the account is signed out on the device whatever
// the store answers): its automatic downloads off (the store download
// queue's set-kinds operation, by name), the bookkeeping push type off (the
// bag's "push-notification-types"), and the logout request ("logout"). Each
// goes with the account's token, as it was when the sign-out began, and a
// context that shows no dialog.

#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"

#include <mutex>

class OBRegistry;
class VSURLRequestProperties;

class LogoutOperation : public VIOperation {
public:
    // Keeps a copy of the account: sign-out clears the account's token right after it queues this.
    static Ref<LogoutOperation> initWithAccount(const VSAccount* account);
    // Queues the logout on the store framework's main operation queue.
    static void queueLogoutForAccount(const VSAccount* account);
    Ref<VSAccount> account() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    LogoutOperation() = default;
    Ref<VSAuthenticationContext> _newAuthenticationContext() const;
    void _disableAutomaticDownloads(const VSAuthenticationContext& context);
    void _disableBookkeeperPushNotifications(const VSAuthenticationContext& context);
    void _sendLogoutRequest(const VSAuthenticationContext& context);
    // Runs one request with the account's token; its outcome is not read.
    void sendRequest(VSURLRequestProperties* properties, const VSAuthenticationContext& context);

    mutable std::mutex _lock;
    Ref<VSAccount> _account;
};
