/*
 * Decides whether an offer should be shown, and wraps an offer in a flow object that holds a
 * reference to it.
 */
#include "PSCloudQuotaUpgradeFlowManager.h"

#include "PSSkyvaultSyncEngine.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PSCloudQuotaUpgradeFlowManager);

bool PSCloudQuotaUpgradeFlowManager::shouldShowForOffer(const PSCloudQuotaOffer* offer) {
    PSSkyvaultDevice* device = PSSkyvaultSyncEngine::sharedEngine()->device();
    // The offer is tested first, so the result of currentOffer() may be passed even when null.
    return offer && device->account() && !device->isOnLargestPlan();
}

Ref<PSCloudQuotaUpgradeFlowManager> PSCloudQuotaUpgradeFlowManager::initWithOffer(Ref<PSCloudQuotaOffer> offer) {
    // No flow is made without an offer, so callers must check the result for null.
    return offer ? adopt(new PSCloudQuotaUpgradeFlowManager(std::move(offer))) : nullptr;
}

void PSCloudQuotaUpgradeFlowManager::obRegister(OBRegistry& r) {
    r.def<PSCloudQuotaUpgradeFlowManager, OBObject>("PSCloudQuotaUpgradeFlowManager")
        .classMethod("shouldShowForOffer:", &PSCloudQuotaUpgradeFlowManager::shouldShowForOffer);
}
