#include "platform/frameworks/shopface/SPUIItemDescription.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSWebURL.h"

OB_REGISTERS(SPUIItemDescription);

bool SPUIIsStoreIdentifier(std::string_view id) {
    if (id.empty() || id.size() > 20 || id.find_first_not_of("0123456789") != std::string_view::npos) return false;
    return id.find_first_not_of('0') != std::string_view::npos;
}

Ref<SPUIItemDescription> SPUIItemDescription::initWithLookupDictionary(const OBValue& dictionary) {
    if (!dictionary.isDictionary()) return nullptr;
    const OBValue& id = dictionary["id"];
    std::string identifier = id.isString() ? id.string() : id.isInteger() ? std::to_string(id.longLongValue()) : std::string();
    if (identifier.empty()) return nullptr;
    Ref<SPUIItemDescription> d = adopt(new SPUIItemDescription());
    d->_identifier = std::move(identifier);
    d->_title = dictionary["name"].stringValue();
    d->_kind = dictionary["kind"].stringValue();
    d->_artwork = dictionary["artwork"].stringValue();
    d->_productPageURL = VSWebURLWithValue(dictionary["url"]);
    d->_sampleDownloadURL = VSWebURLWithValue(dictionary["sampleDownloadURL"]);
    return d;
}

void SPUIItemDescription::obRegister(OBRegistry& r) {
    r.def<SPUIItemDescription, OBObject>("SPUIItemDescription")
        .exposed("identifier", &SPUIItemDescription::identifier)
        .exposed("title", &SPUIItemDescription::title)
        .exposed("productPageURL", &SPUIItemDescription::productPageURL)
        .exposed("storeID", &SPUIItemDescription::storeID)
        .exposed("sampleDownloadURL", &SPUIItemDescription::sampleDownloadURL);
}
