/*
 * Answers from the cached subscription status alone, without asking the store, and adds that
 * answer to VSDevice as a method that can be called by name. Service types other than 0 get 0
 * before the cache is read.
 */
#include "vendord/subscriptions/VSDevice+CarrierBundle.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSVSubscriptionStatus.h"
#include "vendord/subscriptions/VSVSubscriptionStatusCoordinator+Daemon.h"

#include <functional>

OB_REGISTERS(VSDeviceCarrierBundle);

int64_t VSDeviceCarrierBundle::carrierBundleStatusForServiceType(int64_t serviceType) {
    if (serviceType != 0) return 0;
    Ref<VSVSubscriptionStatus> cached = VSVSubscriptionStatusCoordinatorDaemon::copyStatusFromUserDefaults();
    // A decision counts only for the line it was made for.
    if (!cached || cached->phoneNumber() != VINetworkObserver::sharedObserver()->phoneNumber()) return 0;
    const int64_t status = cached->carrierBundlingStatus();
    // Two cached values count as included: 1 and 4 both answer 1, while 2 answers 0.
    return status == VSVCarrierBundlingStatusIncluded || status == VSVCarrierBundlingStatusIncludedWithoutSubscription ? 1 : 0;
}

void VSDeviceCarrierBundle::obRegister(OBRegistry& r) {
    // The receiver is ignored, since the answer does not depend on the device object.
    r.extend<VSDevice>().method("carrierBundleStatusForServiceType:",
                                std::function<int64_t(OBObject*, int64_t)>([](OBObject*, int64_t type) { return carrierBundleStatusForServiceType(type); }));
}
