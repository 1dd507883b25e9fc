/*
 * Turns a store ID into the bytes of its series cover in two asynchronous steps, a profile lookup
 * and a bounded HTTP transfer. start asks the publishing service, profileArrived checks the
 * address, download begins the transfer, and the session callbacks judge the response, gather the
 * body and hand it over. Failures go to finishWith just as success does, since the queue waits for
 * isFinished to change. The fields are guarded by _lock, which is released before the completion,
 * observers or the session are called.
 */
#include "app/library/booksviews/FLSeriesArtworkDownloadOperation.h"

#include "app/mediacore/imaging/OBURLSession+VXAdditions.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLResponse.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishingProductProfile.h"

#include <algorithm>
#include <cctype>

OB_REGISTERS(FLSeriesArtworkDownloadOperation);

namespace {
// Ignores case, so "HTTPS" passes as "https". A null address or one without a scheme leaves an
// empty string and is refused. The unsigned char parameter matters because std::tolower is
// undefined for negative char values.
bool fetchable(const OBURL* url) {
    std::string scheme = url && url->scheme() ? *url->scheme() : std::string();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return scheme == "http" || scheme == "https";
}
}  // namespace

std::string FLSeriesArtworkDownloadOperation::storeID() const {
    std::lock_guard g(_lock);
    return _storeID;
}
void FLSeriesArtworkDownloadOperation::setStoreID(std::string storeID) {
    std::lock_guard g(_lock);
    _storeID = std::move(storeID);
}
OBData FLSeriesArtworkDownloadOperation::data() const {
    std::lock_guard g(_lock);
    return _data;
}
void FLSeriesArtworkDownloadOperation::setData(OBData data) {
    std::lock_guard g(_lock);
    _data = std::move(data);
}
Ref<OBURLResponse> FLSeriesArtworkDownloadOperation::response() const {
    std::lock_guard g(_lock);
    return _response;
}
void FLSeriesArtworkDownloadOperation::setResponse(Ref<OBURLResponse> response) {
    std::lock_guard g(_lock);
    _response = std::move(response);
}
Ref<OBError> FLSeriesArtworkDownloadOperation::error() const {
    std::lock_guard g(_lock);
    return _error;
}
void FLSeriesArtworkDownloadOperation::setError(Ref<OBError> error) {
    std::lock_guard g(_lock);
    _error = std::move(error);
}

// Has to be set before the work ends: finishWith takes the function out once, and one set after
// that is not run.
void FLSeriesArtworkDownloadOperation::setDownloadCompletion(std::function<void(FLSeriesArtworkDownloadOperation*)> completion) {
    std::lock_guard g(_lock);
    _completion = std::move(completion);
}

bool FLSeriesArtworkDownloadOperation::impl_isFinished() const {
    std::lock_guard g(_lock);
    return _isFinished;
}

// The outcome is stored first, so the completion can read it through data() and error(); the
// completion runs next, and isFinished turns true last. With ran false the completion is dropped
// uncalled, but the operation still reports itself finished so its queue can move on.
void FLSeriesArtworkDownloadOperation::finishWith(OBData data, Ref<OBURLResponse> response, Ref<OBError> error, bool ran) {
    std::function<void(FLSeriesArtworkDownloadOperation*)> completion;
    {
        std::lock_guard g(_lock);
        _data = std::move(data);
        _response = std::move(response);
        _error = std::move(error);
        completion = std::move(_completion);
    }
    // Called without the lock, because the completion calls accessors that take the same
    // non-recursive mutex and would otherwise deadlock.
    if (completion && ran) completion(this);
    // The change is announced around the locked write and not inside it: an observer that asks for
    // isFinished in reply lands in impl_isFinished, which locks too.
    obWillChangeValueForKey(this, "isFinished");
    {
        std::lock_guard g(_lock);
        _isFinished = true;
    }
    obDidChangeValueForKey(this, "isFinished");
}

void FLSeriesArtworkDownloadOperation::setUserPublishing(Ref<DXUserPublishing> publishing) {
    std::lock_guard g(_lock);
    _publishing = std::move(publishing);
}

void FLSeriesArtworkDownloadOperation::impl_start() {
    if (isCancelled()) return finishWith({}, nullptr, nullptr, false);
    Ref<DXUserPublishing> service;
    {
        std::lock_guard g(_lock);
        service = _publishing;
    }
    if (!service) service = Ref<DXUserPublishing>(DXUserPublishing::sharedInstance());
    Ref<FLSeriesArtworkDownloadOperation> self(this);  // until the service has answered
    service->productProfileForStoreId_completion(storeID(), [self](const Ref<DXUserPublishingProductProfile>& profile, const Ref<OBError>& error) {
        self->profileArrived(profile, error);
    });
}

void FLSeriesArtworkDownloadOperation::profileArrived(const Ref<DXUserPublishingProductProfile>& profile, Ref<OBError> error) {
    if (!profile) return finishWith({}, nullptr, std::move(error));
    // The profile keeps only web addresses; checked again since the bytes go to a file.
    const Ref<OBURL>& url = profile->coverURL();
    if (!fetchable(url.get())) return finishWith({}, nullptr, obURLError(OBURLErrorUnsupportedURL, url.get()));
    download(url);
}

void FLSeriesArtworkDownloadOperation::download(const Ref<OBURL>& url) {
    Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL(url);
    request->setHTTPShouldUsePipelining(true);
    // The artwork session's configuration, with this operation hearing the body as it comes, so
    // the transfer ends at the bound rather than after it.
    Ref<OBURLSession> session =
        OBURLSession::sessionWithConfiguration_delegate_delegateQueue(vx_sharedArtworkSession()->configuration(), this, nullptr);
    session->dataTaskWithRequest(request)->resume();
    // Called after the task exists, since an invalidated session accepts no new ones. The task
    // already started still runs to its end.
    session->finishTasksAndInvalidate();
}

void FLSeriesArtworkDownloadOperation::URLSession_dataTask_didReceiveResponse_completionHandler(
    OBURLSession*, OBURLSessionDataTask*, OBURLResponse* response, std::function<void(OBURLSessionResponseDisposition)> completion) {
    setResponse(Ref<OBURLResponse>(response));
    // For a response that is not HTTP the cast gives null and only the announced length is judged.
    // Statuses 200 to 299 pass, so 199, 304 and 404 are refused. A length announced too low gets
    // through here and is caught by the count in didReceiveData.
    auto* http = dynamic_cast<OBHTTPURLResponse*>(response);
    const bool refused = (http && (http->statusCode() < 200 || http->statusCode() >= 300)) ||
                         (response && response->expectedContentLength() > int64_t(kMaximumBytes));
    {
        std::lock_guard g(_lock);
        _refused = refused;
    }
    completion(refused ? OBURLSessionResponseCancel : OBURLSessionResponseAllow);
}

void FLSeriesArtworkDownloadOperation::URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask* task, const OBData& data) {
    bool over = false;
    {
        std::lock_guard g(_lock);
        if (_refused) return;
        // The sum is tested before appending, so the buffer stays within 8,388,608 bytes: with
        // 8,388,600 held, a chunk of 8 is kept, while one of 9 refuses the whole body and drops
        // what was gathered.
        if (_received.length() + data.length() > kMaximumBytes) {
            _refused = true;
            _received = OBData();
            over = true;
        } else {
            _received.append(data);
        }
    }
    // Cancelled after the lock is released, as the callbacks that follow take it again.
    if (over && task) task->cancel();
}

void FLSeriesArtworkDownloadOperation::URLSession_task_didCompleteWithError(OBURLSession*, OBURLSessionTask*, OBError* error) {
    OBData body;
    bool refused = false;
    {
        std::lock_guard g(_lock);
        body = std::move(_received);
        refused = _refused;
    }
    // finishWith overwrites all three results, so the response saved earlier has to be passed back
    // in or it would be lost. response() takes and releases the lock before finishWith locks it.
    finishWith(refused ? OBData() : std::move(body), response(), Ref<OBError>(error));
}

void FLSeriesArtworkDownloadOperation::obRegister(OBRegistry& r) {
    using C = FLSeriesArtworkDownloadOperation;
    r.def<C, OBOperation>("FLSeriesArtworkDownloadOperation")
        .adopts("OBURLSessionDataDelegate")
        .ivar("isFinished", &C::_isFinished)
        .property("storeID", &C::storeID, &C::setStoreID)
        .property("data", &C::data, &C::setData)
        .property("response", &C::response, &C::setResponse)
        .property("error", &C::error, &C::setError)
        .dispatched("start", &C::impl_start)
        .dispatched("isConcurrent", &C::impl_isConcurrent)
        .dispatched("isFinished", &C::impl_isFinished)
        .exposed("URLSession:dataTask:didReceiveResponse:completionHandler:", &C::URLSession_dataTask_didReceiveResponse_completionHandler)
        .exposed("URLSession:dataTask:didReceiveData:", &C::URLSession_dataTask_didReceiveData)
        .exposed("URLSession:task:didCompleteWithError:", &C::URLSession_task_didCompleteWithError);
}
