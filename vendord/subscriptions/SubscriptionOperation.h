#pragma once
// A store operation on the account's music subscription: type 1 enables it,
// 0 disables it, 2 asks the store for its status. Each is one request to the
// address the URL bag names ("enableSubscription", "disableSubscription",
// "getSubscriptionStatus"); enabling and disabling post the device's store
// identifier (and "offlineSlot=1" when an offline slot is asked for), the
// status is a plain load. The answer is the store's property-list dictionary;
// the operation succeeds when the request did and answered one.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <string>

class OBRegistry;

enum SubscriptionOperationType : int64_t {
    SubscriptionOperationTypeDisable = 0,
    SubscriptionOperationTypeEnable = 1,
    SubscriptionOperationTypeStatus = 2,
};

class SubscriptionOperation : public VIOperation {
public:
    static Ref<SubscriptionOperation> make() { return adopt(new SubscriptionOperation()); }

    int64_t operationType() const;
    void setOperationType(int64_t type);
    void setAuthenticationContext(const OBValue& context);
    void setRequestingOfflineSlot(bool requesting);
    void setUserAgent(const std::string& userAgent);
    // The store's answer, once the request succeeded.
    OBValue response() const;
    // The bag key of a type, empty for an unknown one.
    static std::string URLBagKeyForOperationType(int64_t type);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    SubscriptionOperation() = default;
    std::string bodyForRequest() const;

    mutable std::mutex _lock;
    int64_t _operationType = SubscriptionOperationTypeStatus;
    OBValue _authenticationContext;
    bool _requestingOfflineSlot = false;
    std::string _userAgent;
    OBValue _response;
};
