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
    if (!_toneStyle.empty()) encoding.set("toneStyle", _toneStyle);
    if (_assigneeIdentifier) encoding.set("assigneeIdentifier", _assigneeIdentifier);
    if (!_assigneeContactIdentifier.empty()) encoding.set("assigneeContactIdentifier", _assigneeContactIdentifier);
    if (_makeDefaultRingtone) encoding.set("shouldMakeDefaultRingtone", true);
    if (_makeDefaultTextTone) encoding.set("shouldMakeDefaultTextTone", true);
    return OBValue(encoding);
}

void VSTonePurchase::takeToneValuesFromWyreEncoding(const OBValue& encoding) {
    if (encoding["toneStyle"].isString()) _toneStyle = encoding["toneStyle"].string();
    if (encoding["assigneeIdentifier"].isInteger()) _assigneeIdentifier = encoding["assigneeIdentifier"].longLongValue();
    if (encoding["assigneeContactIdentifier"].isString()) _assigneeContactIdentifier = encoding["assigneeContactIdentifier"].string();
    _makeDefaultRingtone = encoding["shouldMakeDefaultRingtone"].boolValue();
    _makeDefaultTextTone = encoding["shouldMakeDefaultTextTone"].boolValue();
}

void VSTonePurchase::obRegister(OBRegistry& r) { r.def<VSTonePurchase, VSPurchase>("VSTonePurchase"); }
