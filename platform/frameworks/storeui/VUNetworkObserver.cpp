#include "platform/frameworks/storeui/VUNetworkObserver.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/tradewell/VSURLBag.h"

OB_REGISTERS(VUNetworkObserver);

VUNetworkObserver* VUNetworkObserver::sharedInstance() {
    static auto* shared = new Ref<VUNetworkObserver>(adopt(new VUNetworkObserver()));
    return shared->get();
}

bool VUNetworkObserver::isNetworkAvailable() const { return VINetworkObserver::sharedObserver()->networkType() != 0; }

void VUNetworkObserver::checkPartnerAvailability() {
    Ref<VUNetworkObserver> self(this);
    Ref<VSURLBag> bag = VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
    bag->loadValueForKey_completionBlock(std::string(VUURLBagPartnerCarriersKey),
                                         [self](const OBValue& partners, const Ref<OBError>&) { self->checkPartnerAvailabilityWithPartners(partners); });
}

void VUNetworkObserver::checkPartnerAvailabilityWithPartners(const OBValue& partners) {
    VINetworkObserver* network = VINetworkObserver::sharedObserver();
    const std::string mcc = network->mobileSubscriberCountryCode(), mnc = network->mobileSubscriberNetworkCode();
    bool available = false;
    if (!mcc.empty() && !mnc.empty() && partners.isArray())
        for (const OBValue& p : partners.array()) available = available || (p.isString() && p.string() == mcc + "-" + mnc);
    {
        std::lock_guard guard(_lock);
        if (available == _partnerAvailable) return;
        _partnerAvailable = available;
    }
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(VUNetworkObserverPartnerAvailabilityChangedNotification, this, {});
}

bool VUNetworkObserver::isPartnerAvailable() const {
    std::lock_guard guard(_lock);
    return _partnerAvailable;
}

void VUNetworkObserver::obRegister(OBRegistry& r) {
    r.def<VUNetworkObserver, OBObject>("VUNetworkObserver")
        .classMethod("sharedInstance", &VUNetworkObserver::sharedInstance)
        .exposed("checkPartnerAvailability", &VUNetworkObserver::checkPartnerAvailability)
        .exposed("isPartnerAvailable", &VUNetworkObserver::isPartnerAvailable);
}
