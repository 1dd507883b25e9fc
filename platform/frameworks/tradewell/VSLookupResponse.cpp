#include "platform/frameworks/tradewell/VSLookupResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSLookupResponse);

Ref<VSLookupResponse> VSLookupResponse::initWithLookupDictionary(const OBValue& dictionary) {
    if (!dictionary.isDictionary()) return nullptr;
    Ref<VSLookupResponse> response = adopt(new VSLookupResponse());
    response->_results = dictionary.dictionary();
    return response;
}

Ref<VSLookupResponse> VSLookupResponse::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    Ref<VSLookupResponse> response = initWithLookupDictionary(encoding["results"]);
    if (response && encoding["expirationDate"].isDate()) response->_expirationDate = encoding["expirationDate"].date();
    return response;
}

OBValue VSLookupResponse::copyWyreEncoding() const {
    OBDictionary encoding{{"results", _results}};
    if (_expirationDate) encoding.set("expirationDate", *_expirationDate);
    return OBValue(encoding);
}

OBValue VSLookupResponse::valueForProperty(std::string_view name) const {
    return _results[name];
}

void VSLookupResponse::obRegister(OBRegistry& r) {
    r.def<VSLookupResponse, OBObject>("VSLookupResponse").exposed("lookupDictionary", &VSLookupResponse::lookupDictionary);
}
