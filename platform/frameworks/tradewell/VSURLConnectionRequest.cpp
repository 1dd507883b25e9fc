/*
 * Packs a copy of the client's request properties into a message for the daemon and turns the
 * answer into a call of the response block. An error passes straight through; otherwise the value
 * under "1" must decode as a response, or the block gets a malformed-reply error.
 */
#include "platform/frameworks/tradewell/VSURLConnectionRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

OB_REGISTERS(VSURLConnectionRequest);

// The copy keeps later changes to the caller's properties out of this request; null gives fresh
// properties.
Ref<VSURLConnectionRequest> VSURLConnectionRequest::initWithRequestProperties(VSURLRequestProperties* properties) {
    return adopt(new VSURLConnectionRequest(properties ? properties->copy() : VSURLRequestProperties::make()));
}

OBValue VSURLConnectionRequest::copyWyreEncoding() const {
    return OBValue(OBDictionary{{"URLRequestProperties", _properties->copyWyreEncoding()}, {"sendsResponseForHTTPFailures", _sendsHTTPFailures}});
}

void VSURLConnectionRequest::startWithConnectionResponseBlock(ResponseBlock block) {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(VSURLConnectionRequestMessage));
    VSWyreDictionarySetObject(request.get(), "1", copyWyreEncoding());
    // A timeout of 20 is used as it is; 0 or less falls back to the default.
    double timeout = _properties->timeoutInterval() > 0 ? _properties->timeoutInterval() : VSURLRequestDefaultTimeoutInterval;
    VSStoreDaemonConnection::sharedConnection()->sendRequest_timeout_queue_responseBlock(
        request.get(), timeout, nullptr, [block](const OBValue& response, const Ref<OBError>& error) {
            // The block gets borrowed pointers, good only during the call. The request object is
            // not captured and may be gone by then.
            if (!block) return;
            if (error) return block(nullptr, error.get());
            auto answer = VSURLConnectionResponse::initWithWyreEncoding(response["1"]);
            if (answer) return block(answer.get(), nullptr);
            Ref<OBError> failure = VSStoreDaemonConnection::malformedReplyError("the store request");
            block(nullptr, failure.get());
        });
}

void VSURLConnectionRequest::obRegister(OBRegistry& r) { r.def<VSURLConnectionRequest, OBObject>("VSURLConnectionRequest"); }
