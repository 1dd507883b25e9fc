/*
 * Reads the account's upgrade offer in two hops: a utility queue takes it from the device's
 * settings, then the main queue stores it and posts the notification. One mutex covers the offer,
 * the running flag and the answer time, so currentOffer may be called from another thread during a
 * fetch.
 */
#include "PSCloudQuotaOfferManager.h"

#include "PSSkyvaultSyncEngine.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(PSCloudQuotaOfferManager);

PSCloudQuotaOfferManager* PSCloudQuotaOfferManager::sharedOfferManager() {
    static PSCloudQuotaOfferManager* shared = [] {
        auto manager = make();
        // The extra retain is never given back, so the object outlives the local Ref and the raw
        // pointer stays valid.
        manager->obRetain();
        return manager.get();
    }();
    return shared;
}

bool PSCloudQuotaOfferManager::fetchOfferIfNeeded() {
    {
        std::lock_guard guard(_mutex);
        const double now = OBClock::shared().now();
        // Testing and setting the flag under one lock keeps two callers from both starting a
        // fetch. An answer stored at 100 is fresh at 159 but not at 160, as 60 < 60 is false.
        if (_fetching || (_fetchedAt && now - *_fetchedAt < kFreshness)) return false;
        _fetching = true;
    }
    Ref<PSCloudQuotaOfferManager> self(this);
    obDispatchAsync(obDispatchGetGlobalQueue(OBQOSClassUtility, 0), [self] {
        PSSkyvaultDevice* device = PSSkyvaultSyncEngine::sharedEngine()->device();
        const std::string name = device->account() ? device->accountSettings()[PSSkyvaultOfferKey].string() : "";
        Ref<PSCloudQuotaOffer> offer = name.empty() ? nullptr : PSCloudQuotaOffer::make(name);
        obDispatchAsync(obDispatchGetMainQueue(), [self, offer] {
            {
                std::lock_guard guard(self->_mutex);
                // A signed-out account or an empty name arrives here as null and replaces the
                // earlier offer.
                self->_current = offer;
                self->_fetching = false;
                self->_fetchedAt = OBClock::shared().now();
            }
            // Posted after the lock is released, since an observer may call back into methods that
            // take the same non-recursive mutex.
            OBNotificationCenter::defaultCenter()->postNotificationName_object(
                    PSCloudQuotaCurrentOfferDidChangeNotification, self.get());
        });
    });
    return true;
}

Ref<PSCloudQuotaOffer> PSCloudQuotaOfferManager::currentOffer() const {
    std::lock_guard guard(_mutex);
    return _current;
}

void PSCloudQuotaOfferManager::obRegister(OBRegistry& r) {
    r.def<PSCloudQuotaOfferManager, OBObject>("PSCloudQuotaOfferManager")
        .classMethod("sharedOfferManager", &PSCloudQuotaOfferManager::sharedOfferManager)
        .exposed("fetchOfferIfNeeded", &PSCloudQuotaOfferManager::fetchOfferIfNeeded)
        .exposed("currentOffer", &PSCloudQuotaOfferManager::currentOffer);
}
