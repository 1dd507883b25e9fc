#pragma once
// A purchase of a ringtone or alert tone: bought like any purchase, and kept
// in the tone bookkeeping besides. Travels and is stored as a purchase whose
// encoding names its class ("purchaseClass": "VSTonePurchase").

#include "platform/frameworks/tradewell/VSPurchase.h"

class VSTonePurchase : public VSPurchase {
public:
    static Ref<VSTonePurchase> initWithBuyParameters(std::string buyParameters);
    static Ref<VSTonePurchase> make();
    OBValue copyWyreEncoding() const override;

    static void obRegister(OBRegistry&);

private:
    VSTonePurchase() = default;
};
