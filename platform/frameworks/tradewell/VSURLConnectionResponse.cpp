/*
 * Holds a store answer and converts it to and from its message form. Decoding insists only on a
 * dictionary with an integer status; VSURLConnectionRequest reports anything else as a malformed
 * reply. Header fields and body are taken when they are of the right kind and otherwise stay
 * empty.
 */
#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSURLConnectionResponse);

Ref<VSURLConnectionResponse> VSURLConnectionResponse::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary() || !encoding["statusCode"].isInteger()) return nullptr;
    Ref<VSURLConnectionResponse> response = adopt(new VSURLConnectionResponse());
    response->_statusCode = encoding["statusCode"].longLongValue();
    // A header value that is not a string is skipped on its own: {"Content-Type": "text/xml",
    // "Age": 5} keeps just the first.
    if (encoding["allHeaderFields"].isDictionary())
        for (const auto& [name, value] : encoding["allHeaderFields"].dictionary())
            if (value.isString()) response->_allHeaderFields.set(name, value);
    if (encoding["body"].isData()) response->_bodyData = encoding["body"].data();
    response->_URL = encoding["URL"].string();
    response->_metricsPageEvent = VSMetricsPageEvent::initWithWyreEncoding(encoding["metricsPageEvent"]);
    return response;
}

// Takes the values as given, without the checks the decoder makes on header values.
Ref<VSURLConnectionResponse> VSURLConnectionResponse::make(std::string URL, int64_t statusCode, OBDictionary allHeaderFields,
                                                           OBData bodyData, Ref<VSMetricsPageEvent> metricsPageEvent) {
    Ref<VSURLConnectionResponse> response = adopt(new VSURLConnectionResponse());
    response->_URL = std::move(URL);
    response->_statusCode = statusCode;
    response->_allHeaderFields = std::move(allHeaderFields);
    response->_bodyData = std::move(bodyData);
    response->_metricsPageEvent = std::move(metricsPageEvent);
    return response;
}

OBValue VSURLConnectionResponse::copyWyreEncoding() const {
    OBDictionary encoding{{"URL", _URL}, {"statusCode", _statusCode}, {"allHeaderFields", _allHeaderFields}, {"body", _bodyData}};
    // Without an event the key is absent rather than null.
    if (_metricsPageEvent) encoding.set("metricsPageEvent", _metricsPageEvent->copyWyreEncoding());
    return OBValue(encoding);
}

void VSURLConnectionResponse::obRegister(OBRegistry& r) {
    r.def<VSURLConnectionResponse, OBObject>("VSURLConnectionResponse").exposed("statusCode", &VSURLConnectionResponse::statusCode);
}
