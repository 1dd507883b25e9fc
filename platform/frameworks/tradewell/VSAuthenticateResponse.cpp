#include "platform/frameworks/tradewell/VSAuthenticateResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSAuthenticateResponse);

Ref<VSAuthenticateResponse> VSAuthenticateResponse::makeWithAccount_type(Ref<VSAccount> account, int64_t type) {
    auto response = make();
    response->_authenticatedAccount = std::move(account);
    response->_authenticateResponseType = type;
    return response;
}

Ref<VSAuthenticateResponse> VSAuthenticateResponse::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary() || !encoding["authenticateResponseType"].isInteger()) return nullptr;
    auto response = make();
    response->_authenticateResponseType = encoding["authenticateResponseType"].longLongValue();
    response->_authenticatedAccount = VSAccount::initWithWyreEncoding(encoding["authenticatedAccount"]);
    if (encoding["responseDictionary"].isDictionary()) response->_responseDictionary = encoding["responseDictionary"];
    return response;
}

OBValue VSAuthenticateResponse::copyWyreEncoding() const {
    OBDictionary encoding{{"authenticateResponseType", _authenticateResponseType}};
    if (_authenticatedAccount) {
        // The client learns the account, never its token.
        OBValue account = _authenticatedAccount->copyWyreEncoding();
        account.mutableDictionary().erase("secureToken");
        encoding.set("authenticatedAccount", account);
    }
    if (_responseDictionary.isDictionary()) {
        OBValue reply = _responseDictionary;
        reply.mutableDictionary().erase("token");
        reply.mutableDictionary().erase("passwordToken");
        encoding.set("responseDictionary", reply);
    }
    return OBValue(encoding);
}

void VSAuthenticateResponse::obRegister(OBRegistry& r) {
    r.def<VSAuthenticateResponse, OBObject>("VSAuthenticateResponse")
        .exposed("authenticateResponseType", &VSAuthenticateResponse::authenticateResponseType);
}
