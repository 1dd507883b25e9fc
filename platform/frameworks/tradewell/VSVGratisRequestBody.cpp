#include "platform/frameworks/tradewell/VSVGratisRequestBody.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSVGratisRequestBody);

Ref<VSVGratisRequestBody> VSVGratisRequestBody::initWithAccountIdentifier_itemIdentifiers(int64_t account, std::vector<int64_t> items) {
    Ref<VSVGratisRequestBody> body = adopt(new VSVGratisRequestBody());
    body->_accountIdentifier = account;
    body->_itemIdentifiers = std::move(items);
    return body;
}

Ref<VSVGratisRequestBody> VSVGratisRequestBody::initWithAccountIdentifier_bundleIdentifiers(int64_t account, std::vector<std::string> bundles) {
    Ref<VSVGratisRequestBody> body = adopt(new VSVGratisRequestBody());
    body->_accountIdentifier = account;
    body->_bundleIdentifiers = std::move(bundles);
    return body;
}

OBData VSVGratisRequestBody::propertyListBodyData() const {
    OBDictionary plist{{"dsid", std::to_string(_accountIdentifier)}};
    OBArray identifiers;
    if (_bundleIdentifiers.empty()) {
        for (int64_t item : _itemIdentifiers) identifiers.push_back(OBValue(std::to_string(item)));
        plist.set("salableAdamIds", identifiers);
    } else {
        for (const auto& bundle : _bundleIdentifiers) identifiers.push_back(OBValue(bundle));
        plist.set("bundleIds", identifiers);
    }
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(plist), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    return data ? *data : OBData();
}

void VSVGratisRequestBody::obRegister(OBRegistry& r) { r.def<VSVGratisRequestBody, OBObject>("VSVGratisRequestBody"); }
