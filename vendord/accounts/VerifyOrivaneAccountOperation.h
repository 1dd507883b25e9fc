#pragma once
// Makes sure the platform's account store holds a store account for a user
// name (one of the store type is made, marked authenticated, when none is)
// and verifies the credential the sign-in produced there. The credential is
// held in memory only. It waits for the store's completions without a limit:
// they come from the store's own queue.

#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <string>

class OBRegistry;
class PSAccount;

class VerifyOrivaneAccountOperation : public VIOperation {
public:
    static Ref<VerifyOrivaneAccountOperation> initWithUsername_credential(std::string username, std::string credential);
    // Queues one on the store framework's main operation queue, not waited for.
    static void queueVerificationWithUsername_credential(std::string username, std::string credential);
    std::string username() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    VerifyOrivaneAccountOperation() = default;
    Ref<PSAccount> findOrCreateAccount() const;

    mutable std::mutex _lock;
    std::string _username;
    std::string _credential;
};
