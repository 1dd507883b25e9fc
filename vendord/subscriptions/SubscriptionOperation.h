#pragma once
// A store operation on the account's music subscription: type 1 enables it,
// 0 disables it, 2 refreshes it. Each is one JSON POST to the address the URL
// bag names ("enableSubscription", "disableSubscrption" as the store spells
// it, "getSubscriptionStatus") with the device's GUID and, when an offline
// slot is asked for, "isRequestingSlot". The store's dictionary is kept; the
// operation succeeds when its "statusCode" is 0, and otherwise fails with the
// store's code (or 100 without one).

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <string>

class OBRegistry;

enum SubscriptionOperationType : int64_t {
    SubscriptionOperationTypeDisable = 0,
    SubscriptionOperationTypeEnable = 1,
    SubscriptionOperationTypeRefresh = 2,
};

class SubscriptionOperation : public VIOperation {
public:
    static Ref<SubscriptionOperation> make() { return adopt(new SubscriptionOperation()); }

    int64_t operationType() const;
    void setOperationType(int64_t type);
    void setAuthenticationContext(const OBValue& context);
    void setRequestingOfflineSlot(bool requesting);
    void setUserAgent(const std::string& userAgent);
    bool isRequestingOfflineSlot() const;
    // The store's answer, once the request succeeded.
    OBValue response() const;
    // The bag key of a type, empty for an unknown one.
    static std::string URLBagKeyForOperationType(int64_t type);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    SubscriptionOperation() = default;
    OBDictionary bodyForRequest() const;

    mutable std::mutex _lock;
    int64_t _operationType = SubscriptionOperationTypeRefresh;
    OBValue _authenticationContext;
    bool _requestingOfflineSlot = false;
    std::string _userAgent;
    OBValue _response;
};
