#pragma once
// Whether the store is using the network now: operations that talk to the
// servers say when they start and stop; each change of the answer is posted
// as "VINetworkObserverNetworkUsageStateChangedNotification".

#include "platform/core/OBObject.h"

#include <mutex>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view VINetworkObserverNetworkUsageStateChangedNotification =
    "VINetworkObserverNetworkUsageStateChangedNotification";

class VINetworkObserver : public OBObject {
public:
    static VINetworkObserver* sharedObserver();
    bool isUsingNetwork() const;
    void beginUsingNetwork();
    void endUsingNetwork();

    static void obRegister(OBRegistry&);

private:
    VINetworkObserver() = default;
    mutable std::mutex _lock;
    int64_t _users = 0;
};
