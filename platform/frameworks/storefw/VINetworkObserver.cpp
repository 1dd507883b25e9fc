/*
 * Counts who is using the network and tracks the kind of network the device is on, posting a
 * notice when either answer changes. Reachability events, and device condition events once
 * followDeviceConditions() has been called, both end in _reachabilityChanged, which works the type
 * out afresh and compares it with the stored one. One lock guards the count, the type and the
 * token. Calls to begin and end have to be paired.
 */
#include "platform/frameworks/storefw/VINetworkObserver.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/net/OBReachability.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSCellularRadio.h"
#include "platform/system/PSDeviceConditions.h"
#include "platform/system/PSNotifyCenter.h"

OB_REGISTERS(VINetworkObserver);

VINetworkObserver* VINetworkObserver::sharedObserver() {
    // Never destroyed: the notification blocks hold a bare this and are not removed, so the object
    // has to last as long as the process.
    static VINetworkObserver* observer = adopt(new VINetworkObserver()).leak();
    return observer;
}

// The starting type is read directly, so it is set without a notice.
VINetworkObserver::VINetworkObserver() : _networkType(networkTypeOfReachability()) {
    OBReachability* reachability = OBReachability::reachabilityForInternetConnection();
    OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        std::string(OBReachabilityChangedNotification), reachability, nullptr,
        [this](OBNotification* notification) { _reachabilityChanged(notification); });
    // Started after the observer is added, so a change the notifier reports at once is not missed.
    reachability->startNotifier();
}

int64_t VINetworkObserver::networkTypeOfReachability() {
    // A pinned network wins outright: one that is neither Wi-Fi nor cellular gives 0 even while a
    // real interface is up.
    if (std::optional<PSDeviceNetwork> pinned = PSDeviceConditions::pinnedNetwork()) {
        if (*pinned == PSDeviceNetworkWiFi) return VSNetworkTypeWiFi;
        return *pinned == PSDeviceNetworkCellular ? VINetworkTypeCellular : 0;
    }
    switch (OBReachability::reachabilityForInternetConnection()->currentReachabilityStatus()) {
    case OBReachableViaWiFi: return VSNetworkTypeWiFi;
    case OBReachableViaWWAN: return VINetworkTypeCellular;
    default: return 0;
    }
}

void VINetworkObserver::followDeviceConditions() {
    {
        // The token doubles as the once-only mark: -1 is not registered, 0 is claimed, then the
        // real token. Claiming it under the lock keeps two callers from both registering. If
        // registration leaves -1, a later call may try again.
        std::lock_guard lock(_lock);
        if (_conditionsToken >= 0) return;
        _conditionsToken = 0;
    }
    int token = -1;
    PSNotifyCenter::shared()->registerDispatch(PSDeviceConditionsDidChangeNotification, &token, obDispatchGetGlobalQueue(),
                                               [this](int) { _reachabilityChanged(nullptr); });
    std::lock_guard lock(_lock);
    _conditionsToken = token;
}

int64_t VINetworkObserver::networkType() const {
    std::lock_guard lock(_lock);
    return _networkType;
}

// The argument is not read and is null when a device condition changed.
void VINetworkObserver::_reachabilityChanged(OBNotification*) {
    int64_t now = networkTypeOfReachability(), before;
    {
        std::lock_guard lock(_lock);
        before = _networkType;
        _networkType = now;
    }
    // An event need not change the type: with cellular pinned, losing Wi-Fi compares 3 with 3 and
    // posts nothing.
    if (before == now) return;
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
        std::string(VINetworkTypeChangedNotification), this,
        OBDictionary{{std::string(VINetworkTypeChangeOldTypeKey), before}, {std::string(VINetworkTypeChangeNewTypeKey), now}});
}

bool VINetworkObserver::isUsingNetwork() const {
    std::lock_guard lock(_lock);
    return _users > 0;
}

void VINetworkObserver::beginUsingNetwork() {
    bool post;
    {
        std::lock_guard lock(_lock);
        // Only the step from 0 to 1 posts; a second user takes the count from 1 to 2 silently.
        post = _users++ == 0;
    }
    // Posted after the lock is released: an observer that calls isUsingNetwork() on this thread
    // would otherwise deadlock on the mutex.
    if (post) OBNotificationCenter::defaultCenter()->postNotificationName_object(VINetworkObserverNetworkUsageStateChangedNotification, this);
}

void VINetworkObserver::endUsingNetwork() {
    bool post;
    {
        std::lock_guard lock(_lock);
        // An end without a begin is dropped. A count of -1 would make the next begin reach 0,
        // leaving isUsingNetwork() false with a user active.
        if (_users == 0) return;
        post = --_users == 0;
    }
    if (post) OBNotificationCenter::defaultCenter()->postNotificationName_object(VINetworkObserverNetworkUsageStateChangedNotification, this);
}

std::string VINetworkObserver::cellularProviderName() const { return PSCellularRadio::sharedRadio()->carrierName(); }
std::string VINetworkObserver::mobileSubscriberCountryCode() const { return PSCellularRadio::sharedRadio()->mobileCountryCode(); }
std::string VINetworkObserver::mobileSubscriberNetworkCode() const { return PSCellularRadio::sharedRadio()->mobileNetworkCode(); }
std::string VINetworkObserver::phoneNumber() const { return PSCellularRadio::sharedRadio()->phoneNumber(); }

void VINetworkObserver::obRegister(OBRegistry& r) {
    r.def<VINetworkObserver, OBObject>("VINetworkObserver")
        .exposed("networkType", &VINetworkObserver::networkType)
        .exposed("cellularProviderName", &VINetworkObserver::cellularProviderName)
        .exposed("mobileSubscriberCountryCode", &VINetworkObserver::mobileSubscriberCountryCode)
        .exposed("mobileSubscriberNetworkCode", &VINetworkObserver::mobileSubscriberNetworkCode)
        .exposed("phoneNumber", &VINetworkObserver::phoneNumber);
}
