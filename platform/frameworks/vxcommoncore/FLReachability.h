#pragma once
// The common core's internet reachability, over the platform's. After
// startNotifier() it posts "kNetworkReachabilityChangedNotification" (object:
// itself) on the default centre whenever the platform's status changes.
// Statuses: 0 not reachable, 1 by a local network, 2 by mobile data.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <mutex>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view kNetworkReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

class FLReachability : public OBObject {
public:
    static FLReachability* reachabilityForInternetConnection();
    static FLReachability* sharedReachabilityForInternetConnection() { return reachabilityForInternetConnection(); }

    int64_t currentReachabilityStatus() const;
    bool connectionRequired() const;
    bool startNotifier();
    void stopNotifier();

    static void obRegister(OBRegistry&);

private:
    FLReachability() = default;
    std::mutex _lock;
    Ref<OBObject> _observation;
};
