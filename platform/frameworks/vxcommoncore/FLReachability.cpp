/*
 * Passes the platform's reachability on under this class's own notification name. Status questions
 * go straight to the platform object, so no status is stored here that could go stale. The only
 * state is the observation token, guarded by _lock: startNotifier() fills it and stopNotifier()
 * empties it, and changes are reposted only while it is held.
 */
#include "platform/frameworks/vxcommoncore/FLReachability.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/net/OBReachability.h"

OB_REGISTERS(FLReachability);

FLReachability* FLReachability::reachabilityForInternetConnection() {
    // Created on first use and deliberately leaked, so the pointer handed out stays valid until
    // the process ends.
    static FLReachability* shared = adopt(new FLReachability()).leak();
    return shared;
}

int64_t FLReachability::currentReachabilityStatus() const {
    return OBReachability::reachabilityForInternetConnection()->currentReachabilityStatus();
}

bool FLReachability::connectionRequired() const {
    return OBReachability::reachabilityForInternetConnection()->connectionRequired();
}

bool FLReachability::startNotifier() {
    OBReachability* system = OBReachability::reachabilityForInternetConnection();
    {
        std::lock_guard g(_lock);
        // A second start keeps the first observation; adding another would post each change twice.
        if (!_observation) {
            // The block holds the object weakly, because a strong reference would form a cycle
            // through _observation.
            Weak<FLReachability> weakSelf(this);
            _observation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                OBReachabilityChangedNotification, system, nullptr, [weakSelf](OBNotification*) {
                    if (Ref<FLReachability> self = weakSelf.lock())
                        OBNotificationCenter::defaultCenter()->postNotificationName_object(
                            kNetworkReachabilityChangedNotification, self.get());
                });
        }
    }
    // Called after the lock is released, and on every start, even when the observation already
    // exists.
    return system->startNotifier();
}

void FLReachability::stopNotifier() {
    Ref<OBObject> observation;
    {
        std::lock_guard g(_lock);
        // Taking the token out under the lock means that of two concurrent stops only one removes
        // it. The removal itself then runs without the lock, and a later start can observe afresh.
        observation = std::move(_observation);
    }
    if (observation) OBNotificationCenter::defaultCenter()->removeObserver(observation.get());
}

void FLReachability::obRegister(OBRegistry& r) {
    r.def<FLReachability, OBObject>("FLReachability")
        .classMethod("reachabilityForInternetConnection", &FLReachability::reachabilityForInternetConnection)
        .classMethod("sharedReachabilityForInternetConnection", &FLReachability::sharedReachabilityForInternetConnection)
        .exposed("currentReachabilityStatus", &FLReachability::currentReachabilityStatus)
        .exposed("connectionRequired", &FLReachability::connectionRequired)
        .exposed("startNotifier", &FLReachability::startNotifier)
        .exposed("stopNotifier", &FLReachability::stopNotifier)
        .factory({});
}
