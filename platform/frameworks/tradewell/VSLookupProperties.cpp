#include "platform/frameworks/tradewell/VSLookupProperties.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSCoding.h"

OB_REGISTERS(VSLookupProperties);

Ref<VSLookupProperties> VSLookupProperties::make() { return adopt(new VSLookupProperties()); }

Ref<VSLookupProperties> VSLookupProperties::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    Ref<VSLookupProperties> properties = make();
    if (encoding["requestParameters"].isDictionary()) properties->_requestParameters = encoding["requestParameters"].dictionary();
    if (encoding["latitude"].isNumber() && encoding["longitude"].isNumber())
        properties->_location = std::pair(encoding["latitude"].doubleValue(), encoding["longitude"].doubleValue());
    if (encoding["timeoutInterval"].isNumber()) properties->_timeoutInterval = encoding["timeoutInterval"].doubleValue();
    return properties;
}

OBValue VSLookupProperties::copyWyreEncoding() const {
    OBDictionary encoding{{"requestParameters", _requestParameters}};
    if (_location) {
        encoding.set("latitude", _location->first);
        encoding.set("longitude", _location->second);
    }
    if (_timeoutInterval) encoding.set("timeoutInterval", *_timeoutInterval);
    return OBValue(encoding);
}

Ref<VSLookupProperties> VSLookupProperties::copy() const { return initWithWyreEncoding(copyWyreEncoding()); }

OBValue VSLookupProperties::valueForRequestParameter(std::string_view name) const {
    return _requestParameters[name];
}

void VSLookupProperties::setValue_forRequestParameter(OBValue value, std::string_view name) {
    VSCodingSetPropertyValue(_requestParameters, name, std::move(value));
}

std::string VSLookupProperties::keyProfile() const {
    OBValue profile = valueForRequestParameter(VSLookupParameterKeyProfile);
    return profile.isString() ? profile.string() : std::string();
}

void VSLookupProperties::obRegister(OBRegistry& r) {
    r.def<VSLookupProperties, OBObject>("VSLookupProperties").exposed("keyProfile", &VSLookupProperties::keyProfile);
}
