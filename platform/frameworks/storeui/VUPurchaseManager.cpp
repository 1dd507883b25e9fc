#include "platform/frameworks/storeui/VUPurchaseManager.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storeui/VUNotifications.h"

OB_REGISTERS(VUPurchaseManager);

VUPurchaseManager* VUPurchaseManager::sharedManager() {
    static auto* manager = new Ref<VUPurchaseManager>(make());
    return manager->get();
}

Ref<VSPurchase> VUPurchaseManager::purchaseItemWithBuyParameters(const std::string& buyParameters) {
    if (buyParameters.empty() || buyParameters.size() > kMaximumBuyParametersLength) return nullptr;
    Ref<VSPurchase> purchase = VSPurchase::initWithBuyParameters(buyParameters);
    Ref<VSPurchaseRequest> request = VSPurchaseRequest::initWithPurchases({purchase});
    request->setTimeoutInterval(_timeout);
    Ref<VUPurchaseManager> self(this);
    request->startWithPurchaseResponseBlock_completionBlock(
        [self, purchase](VSPurchaseResponse* response) {
            OBArray downloads;
            for (int64_t id : response->downloadIdentifiers()) downloads.emplace_back(id);
            self->post(purchase, Ref<OBError>(response->error()), OBValue(std::move(downloads)));
        },
        [self, purchase](const Ref<OBError>& error) {
            // Answered purchases are posted already; an error ends the rest.
            if (error) self->post(purchase, error, OBValue());
        });
    return purchase;
}

void VUPurchaseManager::post(const Ref<VSPurchase>& purchase, const Ref<OBError>& error, OBValue downloads) {
    {
        std::lock_guard guard(_lock);
        if (!_posted.insert(purchase->uniqueIdentifier()).second) return;
    }
    obDispatchAsync(obDispatchGetMainQueue(), [purchase, error, downloads = std::move(downloads)] {
        OBDictionary info;
        if (error) info.set(std::string(VUPurchaseErrorKey), OBValue(error));
        else info.set(std::string(VUPurchaseDownloadIdentifiersKey), downloads);
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
            error ? VUPurchaseFailedNotification : VUPurchaseFinishedNotification, purchase.get(), info);
    });
}

void VUPurchaseManager::obRegister(OBRegistry& r) {
    r.def<VUPurchaseManager, OBObject>("VUPurchaseManager")
        .classMethod("sharedManager", &VUPurchaseManager::sharedManager)
        .exposed("purchaseItemWithBuyParameters:", &VUPurchaseManager::purchaseItemWithBuyParameters);
}
