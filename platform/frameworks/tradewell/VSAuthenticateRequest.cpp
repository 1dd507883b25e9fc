#include "platform/frameworks/tradewell/VSAuthenticateRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

OB_REGISTERS(VSAuthenticateRequest);

Ref<VSAuthenticateRequest> VSAuthenticateRequest::initWithAccount(VSAccount* account) {
    return adopt(new VSAuthenticateRequest(VSAuthenticationContext::initWithAccount(account)));
}

Ref<VSAuthenticateRequest> VSAuthenticateRequest::initWithAuthenticationContext(const VSAuthenticationContext* context) {
    return adopt(new VSAuthenticateRequest(context ? context->copy() : VSAuthenticationContext::make()));
}

void VSAuthenticateRequest::setDelegate(OBObject* delegate) {
    std::lock_guard guard(_lock);
    _delegate = delegate;
}

OBValue VSAuthenticateRequest::copyWyreEncoding() const {
    return OBValue(OBDictionary{{"authenticationContext", _context->copyWyreEncoding()}});
}

void VSAuthenticateRequest::start() {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(VSAuthenticateRequestMessage));
    VSWyreDictionarySetObject(request.get(), "1", copyWyreEncoding());
    Ref<VSAuthenticateRequest> self(this);
    auto giveUp = VSStoreDaemonConnection::sharedConnection()->sendRequest_timeout_queue_responseBlock(
        request.get(), _timeout, nullptr, [self](const OBValue& response, const Ref<OBError>& error) { self->answered(response, error); });
    std::lock_guard guard(_lock);
    _giveUp = giveUp;
}

void VSAuthenticateRequest::cancel() {
    std::function<void(const Ref<OBError>&)> giveUp;
    {
        std::lock_guard guard(_lock);
        giveUp = std::move(_giveUp);
        _delegate = nullptr;
    }
    if (giveUp) giveUp(nullptr);
}

void VSAuthenticateRequest::answered(const OBValue& response, const Ref<OBError>& error) {
    Ref<OBObject> held;
    {
        std::lock_guard guard(_lock);
        held = _delegate.lock();
        _giveUp = nullptr;
    }
    auto* delegate = dynamic_cast<VSAuthenticateRequestDelegate*>(held.get());
    if (!delegate) return;
    Ref<VSAuthenticateResponse> answer = error ? nullptr : VSAuthenticateResponse::initWithWyreEncoding(response["1"]);
    if (answer) return delegate->authenticateRequest_didReceiveResponse(this, answer.get());
    Ref<OBError> failure = error ? error : VSStoreDaemonConnection::malformedReplyError("the sign-in");
    delegate->authenticateRequest_didFailWithError(this, failure.get());
}

void VSAuthenticateRequest::obRegister(OBRegistry& r) {
    r.def<VSAuthenticateRequest, OBObject>("VSAuthenticateRequest")
        .exposed("start", &VSAuthenticateRequest::start)
        .exposed("cancel", &VSAuthenticateRequest::cancel);
}
