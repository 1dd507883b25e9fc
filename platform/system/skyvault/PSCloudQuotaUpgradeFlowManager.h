#pragma once
#include "PSCloudQuotaOffer.h"

class OBRegistry;

// The flow that shows an offer; made once per offer that should be shown.
class PSCloudQuotaUpgradeFlowManager : public OBObject {
public:
    // "shouldShowForOffer:": an offer, and an account not already on the largest plan.
    static bool shouldShowForOffer(const PSCloudQuotaOffer* offer);
    // "initWithOffer:"
    static Ref<PSCloudQuotaUpgradeFlowManager> initWithOffer(Ref<PSCloudQuotaOffer> offer);
    PSCloudQuotaOffer* offer() const noexcept { return _offer.get(); }
    static void obRegister(OBRegistry&);

private:
    explicit PSCloudQuotaUpgradeFlowManager(Ref<PSCloudQuotaOffer> offer) : _offer(std::move(offer)) {}
    Ref<PSCloudQuotaOffer> _offer;
};
