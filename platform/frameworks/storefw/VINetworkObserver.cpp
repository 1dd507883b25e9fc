#include "platform/frameworks/storefw/VINetworkObserver.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VINetworkObserver);

VINetworkObserver* VINetworkObserver::sharedObserver() {
    static VINetworkObserver* observer = adopt(new VINetworkObserver()).leak();
    return observer;
}

bool VINetworkObserver::isUsingNetwork() const {
    std::lock_guard lock(_lock);
    return _users > 0;
}

void VINetworkObserver::beginUsingNetwork() {
    bool post;
    {
        std::lock_guard lock(_lock);
        post = _users++ == 0;
    }
    if (post) OBNotificationCenter::defaultCenter()->postNotificationName_object(VINetworkObserverNetworkUsageStateChangedNotification, this);
}

void VINetworkObserver::endUsingNetwork() {
    bool post;
    {
        std::lock_guard lock(_lock);
        if (_users == 0) return;
        post = --_users == 0;
    }
    if (post) OBNotificationCenter::defaultCenter()->postNotificationName_object(VINetworkObserverNetworkUsageStateChangedNotification, this);
}

void VINetworkObserver::obRegister(OBRegistry& r) { r.def<VINetworkObserver, OBObject>("VINetworkObserver"); }
