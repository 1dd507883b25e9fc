#include "platform/frameworks/tradewell/VSAuthenticationResponse.h"

#include "platform/core/OBRuntime.h"
#include "platform/net/OBHTTPURLResponse.h"

OB_REGISTERS(VSAuthenticationResponse);

namespace {
std::string textOf(const OBValue& value) { return value.isString() ? value.string() : std::string(); }
}  // namespace

Ref<VSAuthenticationResponse> VSAuthenticationResponse::initWithURLResponse_dictionary(OBHTTPURLResponse* response,
                                                                                     const OBValue& dictionary) {
    Ref<VSAuthenticationResponse> reply = adopt(new VSAuthenticationResponse());
    reply->_URLResponse = response;
    reply->_dictionary = dictionary.isDictionary() ? dictionary : OBValue(OBDictionary{});
    const OBValue& d = reply->_dictionary;
    reply->_failureType = d["failureType"].isString() || d["failureType"].isNumber() ? d["failureType"] : OBValue();
    reply->_userMessage = textOf(d["customerMessage"]);
    reply->_accountUniqueIdentifier = VSAccountGetUniqueIdentifierFromValue(d["dsPersonId"]);
    if (!reply->_accountUniqueIdentifier) reply->_accountUniqueIdentifier = VSAccountGetUniqueIdentifierFromValue(d["accountInfo"]["dsPersonId"]);
    reply->_accountName = textOf(d["accountInfo"]["orivaneId"]);
    reply->_token = d["passwordToken"].isString() ? d["passwordToken"].string() : textOf(d["token"]);
    if (response) reply->_storeFrontIdentifier = response->valueForHTTPHeaderField(VSHTTPHeaderSetStoreFront).value_or("");
    if (d["responseType"].isInteger()) reply->_responseType = d["responseType"].longLongValue();
    else if (!reply->_failureType.isNull())
        reply->_responseType = reply->_failureType.stringValue() == VSAuthenticationInvalidCredentialsFailureType
                                   ? VSAuthenticationResponseTypeInvalidCredentials
                                   : VSAuthenticationResponseTypeFailed;
    else if (reply->_accountUniqueIdentifier && !reply->_token.empty())
        reply->_responseType = VSAuthenticationResponseTypeSuccess;
    return reply;
}

Ref<VSAccount> VSAuthenticationResponse::newAccount() const {
    if (!_accountUniqueIdentifier) return nullptr;
    Ref<VSAccount> account = VSAccount::make();
    account->setUniqueIdentifier(_accountUniqueIdentifier);
    account->setAccountName(_accountName);
    account->setSecureToken(_token);
    account->setAuthenticated(!_token.empty());
    account->setStoreFrontIdentifier(_storeFrontIdentifier);
    return account;
}

// Never the token: descriptions end up in logs.
std::string VSAuthenticationResponse::description() const {
    return "<VSAuthenticationResponse type " + std::to_string(_responseType) + " account " +
           std::to_string(_accountUniqueIdentifier) + (_failureType.isNull() ? "" : " failure " + _failureType.stringValue()) + ">";
}

void VSAuthenticationResponse::obRegister(OBRegistry& r) {
    r.def<VSAuthenticationResponse, OBObject>("VSAuthenticationResponse")
        .exposed("responseType", &VSAuthenticationResponse::responseType)
        .exposed("accountUniqueIdentifier", &VSAuthenticationResponse::accountUniqueIdentifier);
}
