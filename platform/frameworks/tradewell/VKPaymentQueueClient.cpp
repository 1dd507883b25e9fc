#include "VKPaymentQueueClient.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VKPaymentQueueClient);

namespace {

bool booleanUnder(const OBValue& encoding, std::string_view key) {
    return VKWyreBooleanReading(VKWyreDictionaryCopyCFObject(encoding, key)).value_or(false);
}

}  // namespace

Ref<VKPaymentQueueClient> VKPaymentQueueClient::copy() const {
    auto client = make();
    client->setBundleIdentifier(_bundleIdentifier);
    client->setBundleVersion(_bundleVersion);
    client->setStoreItemIdentifier(_storeItemIdentifier);
    client->setStoreExternalVersion(_storeExternalVersion);
    client->setVendorIdentifier(_vendorIdentifier);
    client->setEnvironmentType(_environmentType);
    client->setAllowsBootstrapCellularData(_allowsBootstrapCellularData);
    client->setHidesConfirmationDialogs(_hidesConfirmationDialogs);
    client->setIgnoresInAppPurchaseRestriction(_ignoresInAppPurchaseRestriction);
    client->setRequiresAuthenticationForPayment(_requiresAuthenticationForPayment);
    return client;
}

OBValue VKPaymentQueueClient::copyWyreEncoding() const {
    OBDictionary encoding;
    encoding.set("5", _allowsBootstrapCellularData);
    VKWyreDictionarySetCFObject(encoding, "0", VKWyreOptionalValue(_bundleIdentifier));
    VKWyreDictionarySetCFObject(encoding, "1", VKWyreOptionalValue(_bundleVersion));
    encoding.set("A", static_cast<long long>(_environmentType));
    encoding.set("6", _hidesConfirmationDialogs);
    encoding.set("7", _ignoresInAppPurchaseRestriction);
    encoding.set("9", _requiresAuthenticationForPayment);
    VKWyreDictionarySetCFObject(encoding, "2", _storeItemIdentifier);
    VKWyreDictionarySetCFObject(encoding, "3", _storeExternalVersion);
    VKWyreDictionarySetCFObject(encoding, "4", VKWyreOptionalValue(_vendorIdentifier));
    return OBValue(std::move(encoding));
}

Ref<VKPaymentQueueClient> VKPaymentQueueClient::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    auto client = make();
    client->_bundleIdentifier = VKWyreDictionaryCopyString(encoding, "0");
    client->_bundleVersion = VKWyreDictionaryCopyString(encoding, "1");
    client->_storeItemIdentifier = VKWyreDictionaryCopyNumber(encoding, "2");
    client->_storeExternalVersion = VKWyreDictionaryCopyNumber(encoding, "3");
    client->_vendorIdentifier = VKWyreDictionaryCopyString(encoding, "4");
    client->_allowsBootstrapCellularData = booleanUnder(encoding, "5");
    client->_hidesConfirmationDialogs = booleanUnder(encoding, "6");
    client->_ignoresInAppPurchaseRestriction = booleanUnder(encoding, "7");
    client->_requiresAuthenticationForPayment = booleanUnder(encoding, "9");
    client->_environmentType = VKWyreIntegerReading(VKWyreDictionaryCopyNumber(encoding, "A")).value_or(0);
    return client;
}

void VKPaymentQueueClient::obRegister(OBRegistry& r) {
    r.def<VKPaymentQueueClient, OBObject>("VKPaymentQueueClient")
        .exposed("environmentType", &VKPaymentQueueClient::environmentType);
}
