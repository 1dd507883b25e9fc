#pragma once
// Whether the internet can be reached: an interface that is up with a routable
// address. After startNotifier() the object posts
// "OBReachabilityChangedNotification" (object: itself) on the default centre,
// from its own queue, whenever the status changes. Tests pin the status with
// setTestingStatus(), which stops watching the system and posts on each change.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

class OBDispatchQueue;
class OBDispatchSource;
class OBRegistry;

enum OBReachabilityStatus : int64_t {
    OBNotReachable = 0,
    OBReachableViaWiFi = 1,  // any local network
    OBReachableViaWWAN = 2,  // a mobile-data interface ("wwan…", "rmnet…", "ppp…")
};

inline constexpr std::string_view OBReachabilityChangedNotification = "OBReachabilityChangedNotification";

class OBReachability : public OBObject {
public:
    // The one object for the internet connection, made on first use.
    static OBReachability* reachabilityForInternetConnection();

    OBReachabilityStatus currentReachabilityStatus() const;
    // Never: this system brings no connection up on demand.
    bool connectionRequired() const { return false; }

    // Watches the system's interfaces and addresses (a netlink socket); false
    // when it cannot. A second start does nothing.
    bool startNotifier();
    void stopNotifier();

    // Tests: a status that stands for the system's, or none to go back to it.
    void setTestingStatus(std::optional<OBReachabilityStatus> status);

    // The status of the system's interfaces now.
    static OBReachabilityStatus systemStatus();

    static void obRegister(OBRegistry&);

private:
    OBReachability();
    bool openWatchLocked();
    void closeWatchLocked();
    void refresh();
    void postIfChanged(OBReachabilityStatus status);

    mutable std::mutex _lock;
    Ref<OBDispatchQueue> _queue;
    Ref<OBDispatchSource> _watch;
    bool _notifying = false;
    std::optional<OBReachabilityStatus> _testingStatus;
    OBReachabilityStatus _lastPosted = OBNotReachable;
};
