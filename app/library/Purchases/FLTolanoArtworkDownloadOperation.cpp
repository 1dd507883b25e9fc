#include "app/library/Purchases/FLTolanoArtworkDownloadOperation.h"

#include "app/mediacore/imaging/OBURLSession+VXAdditions.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLResponse.h"
#include "platform/net/OBURLSession.h"

OB_REGISTERS(FLTolanoArtworkDownloadOperation);

namespace {
bool isWebAddress(const OBURL* url) {
    auto scheme = url ? url->scheme() : std::nullopt;
    if (!scheme) return false;
    std::string lower = obLowercaseString(*scheme);
    return lower == "http" || lower == "https";
}
}  // namespace

Ref<FLTolanoArtworkDownloadOperation> FLTolanoArtworkDownloadOperation::make() {
    return adopt(new FLTolanoArtworkDownloadOperation());
}

OBOperationQueue* FLTolanoArtworkDownloadOperation::handlerQueue() {
    static OBOperationQueue* queue = OBOperationQueue::make().leak();
    return queue;
}

Ref<OBURL> FLTolanoArtworkDownloadOperation::artworkURL() const {
    std::lock_guard g(_lock);
    return _artworkURL;
}

void FLTolanoArtworkDownloadOperation::setArtworkURL(Ref<OBURL> url) {
    std::lock_guard g(_lock);
    _artworkURL = std::move(url);
}

OBData FLTolanoArtworkDownloadOperation::data() const {
    std::lock_guard g(_lock);
    return _data;
}

Ref<OBURLResponse> FLTolanoArtworkDownloadOperation::response() const {
    std::lock_guard g(_lock);
    return _response;
}

Ref<OBError> FLTolanoArtworkDownloadOperation::error() const {
    std::lock_guard g(_lock);
    return _error;
}

void FLTolanoArtworkDownloadOperation::setDownloadCompletion(
    std::function<void(FLTolanoArtworkDownloadOperation*)> completion) {
    std::lock_guard g(_lock);
    _completion = std::move(completion);
}

bool FLTolanoArtworkDownloadOperation::impl_isFinished() const {
    std::lock_guard g(_lock);
    return _isFinished;
}

void FLTolanoArtworkDownloadOperation::markFinished() {
    obWillChangeValueForKey(this, "isFinished");
    {
        std::lock_guard g(_lock);
        _isFinished = true;
    }
    obDidChangeValueForKey(this, "isFinished");
}

void FLTolanoArtworkDownloadOperation::impl_start() {
    if (isCancelled()) return markFinished();
    Ref<OBURL> url = artworkURL();
    if (!isWebAddress(url.get())) return finishWith(OBData(), nullptr, obURLError(OBURLErrorUnsupportedURL, url.get()).get());
    Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL(url);
    request->setHTTPShouldUsePipelining(true);
    Ref<FLTolanoArtworkDownloadOperation> self(this);  // until the task has answered
    vx_sharedArtworkSession()
        ->dataTaskWithRequest_completionHandler(request, [self](const OBData& data, OBURLResponse* response,
                                                                OBError* error) { self->finishWith(data, response, error); })
        ->resume();
}

void FLTolanoArtworkDownloadOperation::finishWith(const OBData& data, OBURLResponse* response, OBError* error) {
    std::function<void(FLTolanoArtworkDownloadOperation*)> completion;
    {
        std::lock_guard g(_lock);
        _data = data;
        _response = response;
        _error = error;
        completion = std::move(_completion);
    }
    if (completion) completion(this);
    markFinished();
}

void FLTolanoArtworkDownloadOperation::obRegister(OBRegistry& r) {
    r.def<FLTolanoArtworkDownloadOperation, OBOperation>("FLTolanoArtworkDownloadOperation")
        .classMethod("handlerQueue", &FLTolanoArtworkDownloadOperation::handlerQueue)
        .property("artworkURL", &FLTolanoArtworkDownloadOperation::artworkURL,
                  &FLTolanoArtworkDownloadOperation::setArtworkURL)
        .exposed("data", &FLTolanoArtworkDownloadOperation::data)
        .exposed("response", &FLTolanoArtworkDownloadOperation::response)
        .exposed("error", &FLTolanoArtworkDownloadOperation::error)
        .dispatched("start", &FLTolanoArtworkDownloadOperation::impl_start)
        .dispatched("isConcurrent", &FLTolanoArtworkDownloadOperation::impl_isConcurrent)
        .dispatched("isExecuting", &FLTolanoArtworkDownloadOperation::impl_isExecuting)
        .dispatched("isFinished", &FLTolanoArtworkDownloadOperation::impl_isFinished);
}
