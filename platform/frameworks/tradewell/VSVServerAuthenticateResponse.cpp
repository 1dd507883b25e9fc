#include "platform/frameworks/tradewell/VSVServerAuthenticateResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSVServerAuthenticateResponse);

namespace {
constexpr std::string_view kDSIDKey = "authenticatedAccountDSID";
constexpr std::string_view kRedirectURLKey = "redirectURL";
constexpr std::string_view kPerformedKey = "performedButtonIndex";
constexpr std::string_view kSelectedKey = "selectedButtonIndex";

int64_t indexOf(const OBValue& value) { return value.isInteger() ? value.longLongValue() : -1; }
}  // namespace

Ref<VSVServerAuthenticateResponse> VSVServerAuthenticateResponse::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    Ref<VSVServerAuthenticateResponse> response = make();
    if (encoding[kDSIDKey].isInteger()) response->_authenticatedAccountDSID = encoding[kDSIDKey].longLongValue();
    if (encoding[kRedirectURLKey].isString()) response->_redirectURL = encoding[kRedirectURLKey].string();
    response->_performedButtonIndex = indexOf(encoding[kPerformedKey]);
    response->_selectedButtonIndex = indexOf(encoding[kSelectedKey]);
    return response;
}

OBValue VSVServerAuthenticateResponse::copyWyreEncoding() const {
    OBDictionary encoding{{std::string(kPerformedKey), OBValue(_performedButtonIndex)}, {std::string(kSelectedKey), OBValue(_selectedButtonIndex)}};
    if (_authenticatedAccountDSID) encoding.set(std::string(kDSIDKey), OBValue(*_authenticatedAccountDSID));
    if (!_redirectURL.empty()) encoding.set(std::string(kRedirectURLKey), OBValue(_redirectURL));
    return OBValue(std::move(encoding));
}

void VSVServerAuthenticateResponse::obRegister(OBRegistry& r) {
    r.def<VSVServerAuthenticateResponse, OBObject>("VSVServerAuthenticateResponse")
        .exposed("copyWyreEncoding", &VSVServerAuthenticateResponse::copyWyreEncoding)
        .exposed("performedButtonIndex", &VSVServerAuthenticateResponse::performedButtonIndex)
        .exposed("selectedButtonIndex", &VSVServerAuthenticateResponse::selectedButtonIndex);
}
