#pragma once
// Whether the store is using the network now: operations that talk to the
// servers say when they start and stop; each change of the answer is posted
// as "VINetworkObserverNetworkUsageStateChangedNotification". Also the network
// the device is on (0 none, VSNetworkTypeWiFi, or a cellular type), from the
// platform's reachability: each change is posted as
// "VINetworkTypeChangedNotification" with the old and new types. A network the
// device's conditions pin (vyn-launcherctl condition network) stands for the
// interfaces'; a daemon follows changes of it with followDeviceConditions().

#include "platform/core/OBObject.h"

#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view VINetworkObserverNetworkUsageStateChangedNotification =
    "VINetworkObserverNetworkUsageStateChangedNotification";

inline constexpr std::string_view VINetworkTypeChangedNotification = "VINetworkTypeChangedNotification";
inline constexpr std::string_view VINetworkTypeChangeOldTypeKey = "old";
inline constexpr std::string_view VINetworkTypeChangeNewTypeKey = "new";
// A mobile-data interface is taken as this generation: reachability tells no more.
inline constexpr int64_t VINetworkTypeCellular = 3;

class OBNotification;

class VINetworkObserver : public OBObject {
public:
    static VINetworkObserver* sharedObserver();
    int64_t networkType() const;
    // Watches the device's conditions system-wide, so a pinned network's change is posted too. Once.
    void followDeviceConditions();
    bool isUsingNetwork() const;
    void beginUsingNetwork();
    void endUsingNetwork();
    // The line's carrier identity, read from the device's radio at each ask ("" when unknown).
    std::string cellularProviderName() const;
    std::string mobileSubscriberCountryCode() const;
    std::string mobileSubscriberNetworkCode() const;
    std::string phoneNumber() const;

    static void obRegister(OBRegistry&);

private:
    VINetworkObserver();
    void _reachabilityChanged(OBNotification* notification);
    static int64_t networkTypeOfReachability();
    mutable std::mutex _lock;
    int64_t _users = 0;
    int64_t _networkType = 0;
    int _conditionsToken = -1;
};
