#include "platform/frameworks/tradewell/VSURLConnectionResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSURLConnectionResponse);

Ref<VSURLConnectionResponse> VSURLConnectionResponse::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary() || !encoding["statusCode"].isInteger()) return nullptr;
    Ref<VSURLConnectionResponse> response = adopt(new VSURLConnectionResponse());
    response->_statusCode = encoding["statusCode"].longLongValue();
    if (encoding["allHeaderFields"].isDictionary())
        for (const auto& [name, value] : encoding["allHeaderFields"].dictionary())
            if (value.isString()) response->_allHeaderFields.set(name, value);
    if (encoding["body"].isData()) response->_bodyData = encoding["body"].data();
    return response;
}

void VSURLConnectionResponse::obRegister(OBRegistry& r) {
    r.def<VSURLConnectionResponse, OBObject>("VSURLConnectionResponse").exposed("statusCode", &VSURLConnectionResponse::statusCode);
}
