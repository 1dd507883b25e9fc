#include "platform/frameworks/tradewell/VSVServerAuthenticateRequest.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSVServerAuthenticateRequest);

namespace {
constexpr std::string_view kDialogKey = "dialog";
constexpr std::string_view kAuthenticationContextKey = "authenticationContext";
}  // namespace

Ref<VSVServerAuthenticateRequest> VSVServerAuthenticateRequest::initWithDialogDictionary(OBDictionary dialog) {
    Ref<VSVServerAuthenticateRequest> request = adopt(new VSVServerAuthenticateRequest());
    request->_dialog = std::move(dialog);
    return request;
}

Ref<VSVServerAuthenticateRequest> VSVServerAuthenticateRequest::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary() || !encoding[kDialogKey].isDictionary()) return nullptr;
    Ref<VSVServerAuthenticateRequest> request = initWithDialogDictionary(encoding[kDialogKey].dictionary());
    request->_authenticationContext = VSAuthenticationContext::initWithWyreEncoding(encoding[kAuthenticationContextKey]);
    return request;
}

OBValue VSVServerAuthenticateRequest::copyWyreEncoding() const {
    OBDictionary encoding{{std::string(kDialogKey), OBValue(_dialog)}};
    if (_authenticationContext) encoding.set(std::string(kAuthenticationContextKey), _authenticationContext->copyWyreEncoding());
    return OBValue(std::move(encoding));
}

Ref<VSAuthenticationContext> VSVServerAuthenticateRequest::authenticationContext() const {
    return _authenticationContext ? _authenticationContext->copy() : nullptr;
}

void VSVServerAuthenticateRequest::setAuthenticationContext(const VSAuthenticationContext* context) {
    _authenticationContext = context ? context->copy() : nullptr;
}

void VSVServerAuthenticateRequest::obRegister(OBRegistry& r) {
    r.def<VSVServerAuthenticateRequest, OBObject>("VSVServerAuthenticateRequest")
        .exposed("copyWyreEncoding", &VSVServerAuthenticateRequest::copyWyreEncoding);
}
