#include "platform/frameworks/tradewell/VSAuthenticateResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSAuthenticateResponse);

Ref<VSAuthenticateResponse> VSAuthenticateResponse::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary() || !encoding["authenticateResponseType"].isInteger()) return nullptr;
    auto response = make();
    response->_authenticateResponseType = encoding["authenticateResponseType"].longLongValue();
    response->_authenticatedAccount = VSAccount::initWithWyreEncoding(encoding["authenticatedAccount"]);
    return response;
}

void VSAuthenticateResponse::obRegister(OBRegistry& r) {
    r.def<VSAuthenticateResponse, OBObject>("VSAuthenticateResponse")
        .exposed("authenticateResponseType", &VSAuthenticateResponse::authenticateResponseType);
}
