#include "platform/frameworks/tradewell/VSTonePurchase.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSTonePurchase);

Ref<VSTonePurchase> VSTonePurchase::make() { return adopt(new VSTonePurchase()); }

Ref<VSTonePurchase> VSTonePurchase::initWithBuyParameters(std::string buyParameters) {
    Ref<VSTonePurchase> purchase = make();
    purchase->assignFreshIdentifier(std::move(buyParameters));
    return purchase;
}

OBValue VSTonePurchase::copyWyreEncoding() const {
    OBDictionary encoding = VSPurchase::copyWyreEncoding().dictionary();
    encoding.set(std::string(VSPurchaseClassKey), "VSTonePurchase");
    return OBValue(encoding);
}

void VSTonePurchase::obRegister(OBRegistry& r) { r.def<VSTonePurchase, VSPurchase>("VSTonePurchase"); }
