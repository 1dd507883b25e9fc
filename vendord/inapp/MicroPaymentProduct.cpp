#include "vendord/inapp/MicroPaymentProduct.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VKProduct.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"

OB_REGISTERS(MicroPaymentProduct);

namespace {

std::optional<std::string> stringOf(const OBValue& value) {
    if (!value.isString()) return std::nullopt;
    return value.string();
}

}  // namespace

Ref<MicroPaymentProduct> MicroPaymentProduct::initWithDictionary(const OBValue& dictionary) {
    auto product = adopt(new MicroPaymentProduct());
    auto identifier = stringOf(dictionary["offerName"]);
    auto locale = stringOf(dictionary["icu-locale"]);
    product->_localizedDescription = stringOf(dictionary["description"]);
    product->_localizedTitle = stringOf(dictionary["title"]);
    product->_contentVersion = stringOf(dictionary["version"]);
    if (auto hosted = VKWyreBooleanReading(dictionary["is-hosted"])) product->_hosted = *hosted;
    const OBValue& offers = dictionary[VSItemProtocolKeyStoreOffers];
    const OBValue& standard = offers["STDQ"];
    if (standard.isDictionary()) {
        if (standard["price"].isNumber() && !standard["price"].isBool()) product->_price = standard["price"];
        if (auto size = VKWyreIntegerReading(standard["size"])) product->_contentSize = *size;
    }
    if (!identifier || !locale || product->_price.isNull()) {
        VSDebugLog(1, "%@: Received invalid product dictionary", "MicroPaymentProduct");
        return nullptr;
    }
    product->_productIdentifier = std::move(*identifier);
    product->_localeIdentifier = std::move(*locale);
    return product;
}

Ref<VKProduct> MicroPaymentProduct::copyProduct() const {
    auto product = VKProduct::make();
    product->_setLocaleIdentifier(_localeIdentifier);
    product->_setLocalizedDescription(_localizedDescription);
    product->_setLocalizedTitle(_localizedTitle);
    product->_setProductIdentifier(_productIdentifier);
    product->_setPrice(VKDecimal::fromNumber(_price));
    if (_hosted) {
        product->_setContentVersion(_contentVersion);
        product->_setDownloadable(true);
        product->_setDownloadContentLengths(OBArray{OBValue(static_cast<long long>(_contentSize))});
    }
    return product;
}

void MicroPaymentProduct::obRegister(OBRegistry& r) {
    r.def<MicroPaymentProduct, OBObject>("MicroPaymentProduct").exposed("isHosted", &MicroPaymentProduct::isHosted);
}
