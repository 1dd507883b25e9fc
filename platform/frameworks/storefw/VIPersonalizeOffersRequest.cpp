#include "platform/frameworks/storefw/VIPersonalizeOffersRequest.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VIPersonalizeOffersRequest);

Ref<VIPersonalizeOffersRequest> VIPersonalizeOffersRequest::initWithDictionary(const OBValue& dictionary) {
    if (!dictionary.isDictionary()) return nullptr;
    Ref<VIPersonalizeOffersRequest> request = make();
    if (dictionary["items"].isArray()) request->_items = dictionary["items"].array();
    if (dictionary["accountIdentifier"].isNumber()) request->_accountIdentifier = dictionary["accountIdentifier"];
    return request;
}

OBArray VIPersonalizeOffersRequest::items() const {
    std::lock_guard guard(_lock);
    return _items;
}

void VIPersonalizeOffersRequest::setItems(OBArray items) {
    std::lock_guard guard(_lock);
    _items = std::move(items);
}

OBValue VIPersonalizeOffersRequest::accountIdentifier() const {
    std::lock_guard guard(_lock);
    return _accountIdentifier;
}

void VIPersonalizeOffersRequest::setAccountIdentifier(OBValue identifier) {
    std::lock_guard guard(_lock);
    _accountIdentifier = std::move(identifier);
}

void VIPersonalizeOffersRequest::obRegister(OBRegistry& r) {
    r.def<VIPersonalizeOffersRequest, OBObject>("VIPersonalizeOffersRequest")
        .classMethod("initWithDictionary:", &VIPersonalizeOffersRequest::initWithDictionary)
        .exposed("items", &VIPersonalizeOffersRequest::items)
        .exposed("accountIdentifier", &VIPersonalizeOffersRequest::accountIdentifier);
}
