#pragma once
// Signs in once for a whole batch of purchases, when the device's restrictions
// ask for the password on every purchase, so that the batch's buys need not
// each ask. The sign-in is the store framework operation's
// (`copyAccountID:byAuthenticatingWithContext:returningError:`), which the
// accounts service overrides; the block hears the account or the error once.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class OBRegistry;
class VSPurchase;

class PurchaseAuthenticateOperation : public VIOperation {
public:
    using AuthenticationBlock = std::function<void(const OBValue& accountID, OBError* error)>;

    // None for an empty batch.
    static Ref<PurchaseAuthenticateOperation> initWithPurchases(const std::vector<Ref<VSPurchase>>& purchases);
    ~PurchaseAuthenticateOperation() override;

    OBDictionary authenticationContext() const;
    std::string clientIdentifierHeader() const;
    void setClientIdentifierHeader(const std::string& header);
    void setAuthenticationBlock(AuthenticationBlock block);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    PurchaseAuthenticateOperation() = default;
    mutable std::mutex _lock;
    OBDictionary _authenticationContext;
    AuthenticationBlock _authenticationBlock;
};
