/*
 * Drives one request from resume to its single end in finishLocked, through redirects, logins,
 * retries and time-outs. startLoadLocked numbers each load and sends it to the transfer engine,
 * once the session admits it, or to a scheme handler; what comes back carries that number and is
 * dropped when a newer load has begun. Responses, body and end then pass through
 * acceptResponseLocked, acceptBodyLocked and acceptEndLocked to the subclass hooks. Methods ending
 * in Locked need _lock held, and delegate calls are made from blocks given to deliver, without it.
 */
#include "platform/net/OBURLSessionTask.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLAuthenticationChallenge.h"
#include "platform/net/OBURLCredential.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLSchemeHandlerRegistry.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/OBURLTransferEngine.h"

#include <algorithm>
#include <atomic>
#include <charconv>

OB_REGISTERS(OBURLSessionTask);

namespace {

constexpr int kMaxRedirects = 16;
// A background task tries a transient failure again this many times, waiting 1, 2, 4… seconds (at most 30).
constexpr int kMaxRetries = 5;
constexpr double kLongestRetryWait = 30;
constexpr size_t kMaxRedirectBody = 1 << 20;  // a redirect's body is only shown when the redirect is refused
// Body that comes while the response is being answered is kept here up to this much; past it the transfer waits.
constexpr size_t kMaxHeldBody = 4 << 20;
// Logins a server may refuse before its 401 is taken as the answer.
constexpr int64_t kMaxChallenges = 8;

std::string lowerSchemeOf(const OBURL* url) {
    // A null URL and one without a scheme both give an empty string, which startLoadLocked turns
    // into a bad URL error.
    auto scheme = url ? url->scheme() : std::nullopt;
    return scheme ? obHTTPHeaderMainValue(*scheme) : std::string();
}

bool isTransferScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

bool isRedirect(const OBHTTPURLResponse& response) {
    int64_t s = response.statusCode();
    // Without a Location field a 302 is an ordinary response and goes to the receiver as the
    // answer.
    return (s == 301 || s == 302 || s == 303 || s == 307 || s == 308) && response.valueForHTTPHeaderField("Location");
}

bool sameOrigin(const OBURL* a, const OBURL* b) {
    // Both URLs must be non-null: lowerSchemeOf takes null, but host and port are read straight
    // through the pointers. A missing host compares as an empty one.
    return lowerSchemeOf(a) == lowerSchemeOf(b) && obHTTPHeaderMainValue(a->host().value_or("")) ==
                                                       obHTTPHeaderMainValue(b->host().value_or("")) &&
           a->port() == b->port();
}

// Failures of the connection, not of the server's answer.
bool isTransientFailure(const OBError* error) {
    if (!error || error->domain() != OBURLErrorDomain) return false;
    switch (error->code()) {
    case OBURLErrorTimedOut:
    case OBURLErrorCannotConnectToHost:
    case OBURLErrorNetworkConnectionLost:
    case OBURLErrorNotConnectedToInternet: return true;
    default: return false;
    }
}

int64_t declaredLength(const OBHTTPHeaderFields& headers) {
    auto value = headers.value("Content-Length");
    int64_t n = -1;
    // from_chars leaves n alone when it finds no number or one too large, so the result stays -1
    // for unknown: "120" gives 120, "abc" gives -1.
    if (value) std::from_chars(value->data(), value->data() + value->size(), n);
    return n;
}

}  // namespace

// The engine's view of one load of the task.
struct OBURLSessionTask::Load final : OBURLTransferClient {
    // Keeps the task alive for as long as the engine holds this load, even if the caller has
    // dropped it.
    Ref<OBURLSessionTask> task;
    uint64_t generation;
    Ref<OBURL> url;

    Load(OBURLSessionTask* t, uint64_t g, Ref<OBURL> u) : task(t), generation(g), url(std::move(u)) {}
    void transferDidReceiveResponse(const OBURLTransferResponse& r) override { task->loadReceivedHTTPResponse(generation, r); }
    bool transferWantsData() override { return task->loadWantsData(generation); }
    bool transferDidReceiveData(const uint8_t* b, size_t n) override { return task->loadReceivedData(generation, b, n); }
    void transferDidSendBodyData(int64_t sent, int64_t expected) override { task->loadSentBody(generation, sent, expected); }
    void transferDidComplete(const OBURLTransferResult& r) override {
        // An error code of 0 is success and becomes a null error.
        task->loadCompleted(generation, r.errorCode ? obURLError(r.errorCode, url.get(), r.detail) : nullptr);
    }
};

OBURLSessionTask::OBURLSessionTask(OBURLSession* session, uint64_t identifier, const Ref<OBURLRequest>& request)
    : _session(session), _taskIdentifier(identifier), _originalRequest(request), _currentRequest(request) {
    // Body data has a known length. A stream has only what its Content-Length header says, or -1
    // when it says nothing.
    if (request->HTTPBody()) _countOfBytesExpectedToSend = int64_t(request->HTTPBody()->length());
    else if (request->HTTPBodyStream()) _countOfBytesExpectedToSend = declaredLength(request->headerFields());
}

OBURLSessionTask::~OBURLSessionTask() = default;

OBURLRequestBodyStream OBURLSessionTask::bodyStreamForTransfer(const Ref<OBURLRequest>& request) {
    return request->HTTPBodyStream();
}

OBValue OBURLSessionTask::attachedValueForKey(const std::string& key) const {
    // A lock of its own, so attached values can be used without waiting for the task's _lock.
    std::lock_guard g(_attachedLock);
    return _attached[key];
}

void OBURLSessionTask::setAttachedValue_forKey(OBValue value, const std::string& key) {
    std::lock_guard g(_attachedLock);
    _attached.set(key, std::move(value));
}

// --- Properties -----------------------------------------------------------------

Ref<OBURLRequest> OBURLSessionTask::originalRequest() const {
    std::lock_guard g(_lock);
    return _originalRequest;
}

Ref<OBURLRequest> OBURLSessionTask::currentRequest() const {
    std::lock_guard g(_lock);
    return _currentRequest;
}

Ref<OBURLResponse> OBURLSessionTask::response() const {
    std::lock_guard g(_lock);
    return _response;
}

OBURLSessionTaskState OBURLSessionTask::state() const {
    std::lock_guard g(_lock);
    return _state;
}

Ref<OBError> OBURLSessionTask::error() const {
    std::lock_guard g(_lock);
    return _error;
}

int64_t OBURLSessionTask::countOfBytesReceived() const {
    std::lock_guard g(_lock);
    return _countOfBytesReceived;
}

int64_t OBURLSessionTask::countOfBytesSent() const {
    std::lock_guard g(_lock);
    return _countOfBytesSent;
}

int64_t OBURLSessionTask::countOfBytesExpectedToSend() const {
    std::lock_guard g(_lock);
    return _countOfBytesExpectedToSend;
}

int64_t OBURLSessionTask::countOfBytesExpectedToReceive() const {
    std::lock_guard g(_lock);
    return _countOfBytesExpectedToReceive;
}

float OBURLSessionTask::priority() const {
    std::lock_guard g(_lock);
    return _priority;
}

void OBURLSessionTask::setPriority(float priority) {
    std::lock_guard g(_lock);
    // Values outside the range go to the nearer end: 1.5 is stored as 1, -0.2 as 0.
    _priority = std::clamp(priority, 0.0f, 1.0f);
}

double OBURLSessionTask::loadingPriority() const {
    std::lock_guard g(_lock);
    return _loadingPriority;
}

void OBURLSessionTask::setLoadingPriority(double priority) {
    std::lock_guard g(_lock);
    _loadingPriority = std::clamp(priority, 0.0, 1.0);
}

int64_t OBURLSessionTask::bytesPerSecondLimit() const {
    std::lock_guard g(_lock);
    return _bytesPerSecondLimit;
}

void OBURLSessionTask::setBytesPerSecondLimit(int64_t limit) {
    std::lock_guard g(_lock);
    // A negative limit is stored as 0. The setter only stores the value; startTransferLocked
    // copies it into each transfer it starts.
    _bytesPerSecondLimit = std::max<int64_t>(0, limit);
}

std::string OBURLSessionTask::taskDescription() const {
    std::lock_guard g(_lock);
    return _taskDescription;
}

void OBURLSessionTask::setTaskDescription(std::string description) {
    std::lock_guard g(_lock);
    _taskDescription = std::move(description);
}

// --- Control ----------------------------------------------------------------------

void OBURLSessionTask::resume() {
    std::lock_guard g(_lock);
    // A second resume in a row, or one after the end, changes nothing.
    if (_finished || _state != OBURLSessionTaskStateSuspended) return;
    _state = OBURLSessionTaskStateRunning;
    touchLocked();
    // Not the first resume. With no transfer yet (waiting for admission, the delegate or a retry)
    // setting the state is enough, as startTransferLocked looks at it when the transfer begins.
    if (_started) {
        if (_transfer) OBURLTransferEngine::shared().resume(_transfer);
        return;
    }
    _started = true;
    _session->taskStarted(this);
    const auto& configuration = _session->liveConfiguration();
    // An explicit time-out of the original request wins over the configuration. It is read once,
    // here, so the requests chosen later for redirects do not change it.
    _idleInterval = _originalRequest->hasExplicitTimeoutInterval() ? _originalRequest->timeoutInterval()
                                                                   : configuration->timeoutIntervalForRequest();
    // An interval of 0 or less sets no idle timer, and the task may then be silent without limit.
    if (_idleInterval > 0) scheduleIdleTimerLocked(_lastActivity + _idleInterval);
    // Runs from the first resume over the whole task. Suspending, activity, redirects and retries
    // do not push it back, unlike the idle timer.
    if (double total = configuration->timeoutIntervalForResource(); total > 0)
        _resourceTimer = OBClock::shared().schedule(_lastActivity + total, [self = Ref<OBURLSessionTask>(this)] {
            self->resourceTimerFired();
        });
    startLoadLocked(_currentRequest);
}

void OBURLSessionTask::suspend() {
    std::lock_guard g(_lock);
    if (_finished || _state != OBURLSessionTaskStateRunning) return;
    _state = OBURLSessionTaskStateSuspended;
    // Without a transfer only the state changes; one started later is paused by
    // startTransferLocked.
    if (_transfer) OBURLTransferEngine::shared().suspend(_transfer);
}

void OBURLSessionTask::cancel() {
    std::lock_guard g(_lock);
    if (_finished) return;
    // finishLocked moves the state on to completed under the same hold of the lock. Calling it
    // directly, not failLocked, keeps a cancelled task from being retried.
    _state = OBURLSessionTaskStateCanceling;
    finishLocked(obURLError(OBURLErrorCancelled, _currentRequest->URL().get()));
}

void OBURLSessionTask::_endWithError(Ref<OBError> error) {
    std::lock_guard g(_lock);
    // Ends the task at once with no retry; a null error ends it as a success.
    finishLocked(error);
}

void OBURLSessionTask::answerDisposition(bool allow) {
    std::lock_guard g(_lock);
    if (_finished || !_awaitingDisposition) return;
    // Must be cleared before the held body is passed on, or acceptBodyLocked would put it straight
    // back into _heldBody. From here the order is body first, then the end, as the receiver would
    // have had them without the wait.
    _awaitingDisposition = false;
    touchLocked();
    if (!allow) {
        finishLocked(obURLError(OBURLErrorCancelled, _currentRequest->URL().get()));
        return;
    }
    if (!_heldBody.empty()) {
        OBData held = std::move(_heldBody);
        _heldBody = {};
        // False means that the body failed and the task has already finished, so there is no end
        // left to give.
        if (!acceptBodyLocked(held.bytes(), held.length())) return;
    }
    // The load ended while the answer was awaited. A failure put aside by loadCompleted may still
    // be retried; a success ends the task. If the load is still going, its transfer is resumed,
    // since loadWantsData may have held it back.
    if (_endDeferred) {
        if (Ref<OBError> failure = std::exchange(_deferredFailure, nullptr)) failLocked(failure);
        else finishLocked(nullptr);
    } else if (_transfer && _state == OBURLSessionTaskStateRunning) OBURLTransferEngine::shared().resume(_transfer);
}

void OBURLSessionTask::resumeBody() {
    std::lock_guard g(_lock);
    // A suspended task stays paused though its receiver has caught up; the transfer goes on with
    // the next call to resume.
    if (!_finished && _transfer && _state == OBURLSessionTaskStateRunning) OBURLTransferEngine::shared().resume(_transfer);
}

void OBURLSessionTask::deliver(std::function<void()> block) { _session->enqueueDelivery(std::move(block)); }

void OBURLSessionTask::tellDelegateCompleted(const Ref<OBError>& error) {
    static const OBSel sel = obSel("URLSession:task:didCompleteWithError:");
    Ref<OBObject> hold;
    if (auto* d = _session->delegateAnswering<OBURLSessionTaskDelegate>(sel, hold))
        d->URLSession_task_didCompleteWithError(_session.get(), this, error.get());
}

// --- Loads ------------------------------------------------------------------------

void OBURLSessionTask::startLoadLocked(const Ref<OBURLRequest>& request) {
    // Each load gets a new number, so late reports and answers for an earlier one no longer match.
    uint64_t generation = ++_loadGeneration;
    const OBURL* url = request->URL().get();
    std::string scheme = lowerSchemeOf(url);
    if (!url || scheme.empty()) finishLocked(obURLError(OBURLErrorBadURL, url));
    else if (isTransferScheme(scheme)) {
        std::string host = obHTTPHeaderMainValue(url->host().value_or(""));
        // No room at this host: the request and its number are put aside, and admitted goes on
        // with them when the session calls. Scheme loads take no slot.
        if (!_session->admitTask(this, host, _priority)) {
            _waitingForAdmission = true;
            _admittingRequest = request;
            _admittingGeneration = generation;
            return;
        }
        // Kept so that the slot is given back under the same name it was taken, even after a
        // redirect has changed the current request.
        _hostSlot = host;
        sendRequestLocked(request, generation);
    }
    else if (OBURLSchemeHandlerRegistry::sharedRegistry()->canLoadURL(url)) startSchemeLoadLocked(request, generation);
    else finishLocked(obURLError(OBURLErrorUnsupportedURL, url));
}

void OBURLSessionTask::admitted() {
    std::unique_lock g(_lock);
    std::string host = obHTTPHeaderMainValue(_admittingRequest ? _admittingRequest->URL()->host().value_or("") : std::string());
    // Between the session's choice and this call the task may have finished, or another load may
    // have begun. Only the load that put itself aside goes on.
    if (_finished || !_waitingForAdmission || !isCurrentLocked(_admittingGeneration)) {
        g.unlock();
        _session->releaseHostSlot(host);  // taken for a task that no longer wants it
        return;
    }
    _waitingForAdmission = false;
    _hostSlot = host;
    Ref<OBURLRequest> request = std::exchange(_admittingRequest, nullptr);
    sendRequestLocked(request, _admittingGeneration);
}

void OBURLSessionTask::releaseHostSlotLocked() {
    // Covers both stages: a load still in line is taken out of it, and one that holds a slot gives
    // it back.
    if (_waitingForAdmission) {
        _waitingForAdmission = false;
        _admittingRequest = nullptr;
        _session->removeWaitingTask(this);
    }
    // The name is emptied as the slot goes back, so loadCompleted and finishLocked can both come
    // here for one load and release it once.
    if (!_hostSlot.empty()) _session->releaseHostSlot(std::exchange(_hostSlot, std::string()));
}

void OBURLSessionTask::sendRequestLocked(const Ref<OBURLRequest>& request, uint64_t generation) {
    static const OBSel sel = obSel("URLSession:task:_willSendRequestForEstablishedConnection:completionHandler:");
    Ref<OBObject> hold;
    if (!_session->delegateAnswering<OBURLSessionTaskDelegate>(sel, hold)) {
        // With nobody to ask, the transfer starts under the lock already held.
        startTransferLocked(request, generation);
        return;
    }
    // Tells idleTimerFired that the silence is the delegate's and not the network's. No transfer
    // exists until requestAnswered runs.
    _awaitingRequest = true;
    Ref<OBURLSessionTask> self(this);
    deliver([self, generation, request] {
        auto answered = std::make_shared<std::atomic<bool>>(false);
        auto answer = [self, generation, answered](Ref<OBURLRequest> chosen) {
            // Only the first answer counts. The task takes a copy, apart from the object the
            // delegate may still hold.
            if (!answered->exchange(true)) self->requestAnswered(generation, chosen ? chosen->copy() : nullptr);
        };
        // Asked again because the delegate may have changed since the block was queued. Without
        // the fallback answer below, the task would wait for one that never comes.
        Ref<OBObject> hold;
        if (auto* d = self->_session->delegateAnswering<OBURLSessionTaskDelegate>(sel, hold))
            d->URLSession_task__willSendRequestForEstablishedConnection_completionHandler(self->_session.get(), self.get(), request.get(),
                                                                                          answer);
        else
            answer(request);
    });
}

void OBURLSessionTask::requestAnswered(uint64_t generation, const Ref<OBURLRequest>& chosen) {
    std::lock_guard g(_lock);
    // An answer that comes after the task ended or a new load began must not start a second
    // transfer.
    if (!isCurrentLocked(generation)) return;
    _awaitingRequest = false;
    touchLocked();
    if (!chosen || !chosen->URL()) {
        finishLocked(obURLError(OBURLErrorCancelled, _currentRequest->URL().get()));
        return;
    }
    // Later redirects, logins and retries build on the request the delegate chose, not on the one
    // it was shown.
    _currentRequest = chosen;
    startTransferLocked(chosen, generation);
}

void OBURLSessionTask::startTransferLocked(const Ref<OBURLRequest>& request, uint64_t generation) {
    const auto& configuration = _session->liveConfiguration();
    OBURLTransferRequest t;
    t.URL = request->URL()->absoluteURL()->absoluteString();
    t.method = request->HTTPMethod().empty() ? std::string("GET") : request->HTTPMethod();
    t.headers = request->headerFields();
    // The configuration only fills gaps: a field the request already has keeps the request's
    // value, and values that are not strings are skipped.
    for (const auto& [name, value] : configuration->HTTPAdditionalHeaders())
        if (value.isString() && !t.headers.contains(name)) t.headers.set(name, value.string());
    t.body = request->HTTPBody();
    t.bodyStream = bodyStreamForTransfer(request);
    if (t.bodyStream) t.bodyStreamLength = declaredLength(t.headers);
    // The request and the configuration must both agree to cookies, or the transfer gets no jar.
    if (request->HTTPShouldHandleCookies() && configuration->HTTPShouldSetCookies()) t.cookies = _session->cookieJar();
    t.maxBytesPerSecond = _bytesPerSecondLimit;
    // An answered login goes only to the server that asked for it.
    if (_credential && _challenge && sameOrigin(request->URL().get(), _challenge->failureResponse()->URL().get())) {
        // The value is worked out anew for each transfer because a Digest answer covers the method
        // and the path with its query. Path "/a" with query "x=1" gives "/a?x=1", and an empty
        // path becomes "/".
        std::string path = request->URL()->path();
        if (path.empty()) path = "/";
        if (auto query = request->URL()->query()) path += "?" + *query;
        t.headers.set("Authorization", _challenge->authorizationForCredential_method_path(_credential.get(), t.method, path));
    }
    t.requiresCellularNetwork = request->requiresCellularNetwork();
    auto load = std::make_shared<Load>(this, generation, request->URL());
    _transfer = OBURLTransferEngine::shared().start(std::move(t), std::move(load));
    // The task may have been suspended while it waited for a slot or for the delegate; the new
    // transfer must not run on.
    if (_state == OBURLSessionTaskStateSuspended) OBURLTransferEngine::shared().suspend(_transfer);
}

void OBURLSessionTask::startSchemeLoadLocked(const Ref<OBURLRequest>& request, uint64_t generation) {
    Ref<OBURLSessionTask> self(this);
    // A scheme handler gives its response, data and error in one call, so this kind of load has no
    // _transfer to pause or cancel.
    OBURLSchemeHandlerRegistry::sharedRegistry()->loadRequest_completionHandler(
        request, [self, generation](Ref<OBURLResponse> response, const OBData& data, Ref<OBError> error) {
            self->schemeLoadAnswered(generation, std::move(response), data, std::move(error));
        });
}

void OBURLSessionTask::loadReceivedHTTPResponse(uint64_t generation, const OBURLTransferResponse& r) {
    std::lock_guard g(_lock);
    if (!isCurrentLocked(generation)) return;
    touchLocked();
    auto response = OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(_currentRequest->URL(), r.statusCode,
                                                                                      r.HTTPVersion, r.headers);
    if (isRedirect(*response)) {
        // Kept back and not shown yet: loadCompleted follows the redirect when its body has ended.
        // The body is kept too, for the case that the response becomes the answer after all.
        _pendingRedirect = response;
        _redirectBody = {};
        return;
    }
    static const OBSel challengeSel = obSel("URLSession:task:didReceiveChallenge:completionHandler:");
    Ref<OBObject> hold;
    // A 401 is held for a login only if the delegate answers challenges and fewer than 8 logins
    // have been tried. Otherwise it is a response like others.
    if (response->statusCode() == 401 && _challengeFailures < kMaxChallenges &&
        _session->delegateAnswering<OBURLSessionTaskDelegate>(challengeSel, hold)) {
        _pendingChallenge = response;
        _redirectBody = {};
        return;
    }
    acceptResponseLocked(response);
}

// A suspended task takes no more body, even what the transfer thread reads before the pause reaches it.
bool OBURLSessionTask::loadWantsData(uint64_t generation) {
    std::lock_guard g(_lock);
    // Bodies of redirects and 401s are read to the end even when suspended, as the next step
    // starts from their end. A load that is out of date also gets true here; loadReceivedData then
    // refuses its bytes.
    if (!isCurrentLocked(generation) || _pendingRedirect || _pendingChallenge) return true;
    // A small answer is read to its end while the delegate decides, so taking it needs no second turn of the transfers.
    if (_awaitingDisposition && _heldBody.length() >= kMaxHeldBody) return false;
    // wantsBody lets the subclass hold the transfer back, as the data task does when its delegate
    // is behind.
    return _state != OBURLSessionTaskStateSuspended && wantsBody();
}

bool OBURLSessionTask::loadReceivedData(uint64_t generation, const uint8_t* bytes, size_t length) {
    std::lock_guard g(_lock);
    if (!isCurrentLocked(generation)) return false;
    touchLocked();
    if (_pendingRedirect || _pendingChallenge) {
        // Past 1 MiB the rest is dropped, but the transfer still runs to its end: with 1048000
        // bytes kept, a piece of 1000 adds 576.
        if (_redirectBody.length() < kMaxRedirectBody)
            _redirectBody.append(bytes, std::min(length, kMaxRedirectBody - _redirectBody.length()));
        return true;
    }
    // Comes after the check above, so bodies kept for a redirect or a login are not counted as
    // received.
    _countOfBytesReceived += int64_t(length);
    return acceptBodyLocked(bytes, length);
}

void OBURLSessionTask::loadSentBody(uint64_t generation, int64_t sent, int64_t expected) {
    std::lock_guard g(_lock);
    if (!isCurrentLocked(generation)) return;
    touchLocked();
    // The engine reports running totals, the delegate wants the step: reports of 1000 and then
    // 1500 add 1000 and 500, told as one 1500 if the queued block has not run in between.
    _sentSinceReport += sent - _countOfBytesSent;
    _countOfBytesSent = sent;
    // An expected length of 0 or less says nothing new, so the earlier figure stays.
    if (expected > 0) _countOfBytesExpectedToSend = expected;
    static const OBSel sel = obSel("URLSession:task:didSendBodyData:totalBytesSent:totalBytesExpectedToSend:");
    Ref<OBObject> hold;
    if (_sendReportQueued || !_session->delegateAnswering<OBURLSessionTaskDelegate>(sel, hold)) return;
    _sendReportQueued = true;
    Ref<OBURLSessionTask> self(this);
    deliver([self] {
        int64_t delta, total, expected;
        {
            std::lock_guard g(self->_lock);
            self->_sendReportQueued = false;
            // The figures are read together under the lock, and the delegate is called after it is
            // released, so it can call back into the task.
            delta = std::exchange(self->_sentSinceReport, 0);
            total = self->_countOfBytesSent;
            expected = self->_countOfBytesExpectedToSend;
        }
        Ref<OBObject> hold;
        if (auto* d = self->_session->delegateAnswering<OBURLSessionTaskDelegate>(sel, hold))
            d->URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(self->_session.get(), self.get(), delta,
                                                                                      total, expected);
    });
}

void OBURLSessionTask::loadCompleted(uint64_t generation, Ref<OBError> error) {
    std::lock_guard g(_lock);
    if (!isCurrentLocked(generation)) return;
    // The engine is done with this number; at zero, nothing later resumes or cancels it. The slot
    // goes back before a redirect or login starts a load that asks for its own.
    _transfer = 0;
    releaseHostSlotLocked();
    // The order of the cases matters. An error is looked at before a pending redirect or login, so
    // those are followed only when their transfer ended well.
    if (error && _awaitingDisposition && !_finished) {
        // The body that came before the failure reaches the delegate first, once it answers; then it is retried or ends.
        _endDeferred = true;
        _deferredFailure = error;
    } else if (error && shouldRetryLocked(error.get())) retryLocked(error);
    else if (!error && _pendingRedirect) redirectLocked();
    else if (!error && _pendingChallenge) challengeLocked();
    else acceptEndLocked(error);
}

// --- Retries of background tasks ------------------------------------------------------

bool OBURLSessionTask::shouldRetryLocked(const OBError* error) {
    if (_finished || _state == OBURLSessionTaskStateCanceling || !isTransientFailure(error)) return false;
    const auto& configuration = _session->liveConfiguration();
    // Only background sessions that allow it retry, and the count is kept for the task as a whole:
    // the sixth transient failure is final.
    if (!configuration->isBackground() || !configuration->allowsRetryForBackgroundDataTasks() || _retryCount >= kMaxRetries) return false;
    // A body already given to the delegate would come again from its start, unless the delegate sets the range.
    static const OBSel sel = obSel("URLSession:task:_willSendRequestForEstablishedConnection:completionHandler:");
    Ref<OBObject> hold;
    return !_response || _session->delegateAnswering<OBURLSessionTaskDelegate>(sel, hold);
}

void OBURLSessionTask::retryLocked(const Ref<OBError>& error) {
    ++_retryCount;
    ++_loadGeneration;  // what the failed load still reports is ignored
    if (_transfer) OBURLTransferEngine::shared().cancel(std::exchange(_transfer, 0));
    // Lets other tasks use the host during the wait; the retry asks for admission again.
    releaseHostSlotLocked();
    // Whatever the failed load left must go, as the new load brings its own response and body.
    // Held bytes would otherwise come before the repeated ones, and an old deferred end could
    // finish the new load.
    _awaitingDisposition = _awaitingRequest = _endDeferred = false;
    _deferredFailure = nullptr;
    _heldBody = {};
    _pendingRedirect = _pendingChallenge = nullptr;
    // The wait is on the clock before the delegate hears of it: whoever moves the clock on
    // once told of the retry moves this wait along with it.
    Ref<OBURLSessionTask> self(this);
    // _retryCount has already gone up, so the first retry waits 1 << 0 = 1 second and the fifth 1
    // << 4 = 16. The inner min bounds the shift, the outer one would turn 32 into 30.
    double wait = std::min(kLongestRetryWait, double(1 << std::min(_retryCount - 1, 5)));
    _retryTimer = OBClock::shared().schedule(OBClock::shared().now() + wait, [self] { self->retryTimerFired(); });
    static const OBSel sel = obSel("URLSession:_willRetryBackgroundDataTask:withError:");
    deliver([self, error] {
        Ref<OBObject> hold;
        if (auto* d = self->_session->delegateAnswering<OBURLSessionTaskDelegate>(sel, hold))
            d->URLSession__willRetryBackgroundDataTask_withError(self->_session.get(), self.get(), error.get());
    });
}

void OBURLSessionTask::retryTimerFired() {
    std::lock_guard g(_lock);
    // Cleared because idleTimerFired takes a non-zero _retryTimer as a sign that the task is still
    // waiting to retry.
    _retryTimer = 0;
    if (_finished) return;
    touchLocked();
    // Starts from the current request, so a failure after a redirect is retried at the redirect's
    // target.
    startLoadLocked(_currentRequest);
}

void OBURLSessionTask::failLocked(const Ref<OBError>& error) {
    // The way out for failures that may pass, such as a time-out. Callers whose error is final go
    // to finishLocked themselves.
    if (shouldRetryLocked(error.get())) retryLocked(error);
    else finishLocked(error);
}

void OBURLSessionTask::schemeLoadAnswered(uint64_t generation, Ref<OBURLResponse> response, const OBData& data,
                                          Ref<OBError> error) {
    std::lock_guard g(_lock);
    if (!isCurrentLocked(generation)) return;
    touchLocked();
    if (error) {
        // An error from a scheme handler is final and is not offered for a retry.
        finishLocked(error);
        return;
    }
    acceptResponseLocked(response);
    // Taking the response can already finish the task, for one when a download cannot make its
    // file; hence the check of _finished before each further step.
    if (!_finished && !data.empty()) _countOfBytesReceived += int64_t(data.length());
    if (!_finished && !data.empty() && !acceptBodyLocked(data.bytes(), data.length())) return;
    if (!_finished) acceptEndLocked(nullptr);
}

// --- The response, body and end, whatever load they came from ---------------

void OBURLSessionTask::acceptResponseLocked(const Ref<OBURLResponse>& response) {
    // Set before the hook, because bodyArrived and loadEnded in the subclasses read _response, and
    // a failure here leads to loadEnded at once.
    _response = response;
    _countOfBytesExpectedToReceive = response->expectedContentLength();
    Ref<OBError> failure;
    // True means that the receiver has been asked: body and end are then held until
    // answerDisposition.
    _awaitingDisposition = responseArrived(response, &failure);
    if (failure) finishLocked(failure);
}

bool OBURLSessionTask::acceptBodyLocked(const uint8_t* bytes, size_t length) {
    if (_finished) return false;
    if (_awaitingDisposition) {
        // Nothing is refused here. The limit for a transfer is kept by loadWantsData, and a scheme
        // handler's body is held whole.
        _heldBody.append(bytes, length);
        return true;
    }
    if (Ref<OBError> failure = bodyArrived(bytes, length)) {
        finishLocked(failure);
        return false;
    }
    return true;
}

void OBURLSessionTask::acceptEndLocked(const Ref<OBError>& error) {
    if (_finished) return;
    // A good end waits behind the held body. A failure is not held here, as loadCompleted has
    // already put aside the one that must wait.
    if (!error && _awaitingDisposition) {
        _endDeferred = true;
        return;
    }
    finishLocked(error);
}

void OBURLSessionTask::finishLocked(const Ref<OBError>& error) {
    if (_finished) return;
    // Set first, so that the steps below and later callbacks see a task that has ended, and
    // loadEnded runs once.
    _finished = true;
    _state = OBURLSessionTaskStateCompleted;
    _error = error;
    _awaitingDisposition = _awaitingRedirect = _awaitingChallenge = false;
    _heldBody = {};
    _pendingRedirect = _pendingChallenge = nullptr;
    // _transfer is still set when the end comes from outside the engine, for example from cancel
    // or a time-out; after loadCompleted it is already zero.
    if (_transfer) OBURLTransferEngine::shared().cancel(std::exchange(_transfer, 0));
    releaseHostSlotLocked();
    _awaitingRequest = false;
    // Each timer's callback holds a Ref to the task, so one left on the clock would keep a
    // finished task alive until it fired.
    if (_idleTimer) OBClock::shared().cancel(std::exchange(_idleTimer, 0));
    if (_resourceTimer) OBClock::shared().cancel(std::exchange(_resourceTimer, 0));
    if (_retryTimer) OBClock::shared().cancel(std::exchange(_retryTimer, 0));
    // Queues the receiver's last messages. The block for taskEnded goes in after them, and it is
    // sent even for a task cancelled before its first resume.
    loadEnded(error);
    Ref<OBURLSessionTask> self(this);
    deliver([self] { self->_session->taskEnded(self.get()); });
}

// --- Logins -----------------------------------------------------------------------

void OBURLSessionTask::challengeLocked() {
    // Taken out of the members, because while _pendingChallenge is set, loadReceivedData treats
    // body as part of the 401.
    Ref<OBHTTPURLResponse> response = std::exchange(_pendingChallenge, nullptr);
    OBData body = std::exchange(_redirectBody, OBData());
    Ref<OBURLAuthenticationChallenge> challenge =
        OBURLAuthenticationChallenge::challengeFromResponse_previousFailureCount(response.get(), _challengeFailures);
    if (!challenge) {
        deliverAsFinalLocked(response, body);  // a login we cannot give: the 401 is the answer
        return;
    }
    _awaitingChallenge = true;
    static const OBSel sel = obSel("URLSession:task:didReceiveChallenge:completionHandler:");
    Ref<OBURLSessionTask> self(this);
    uint64_t generation = _loadGeneration;
    // The block carries the response and its body along, so the 401 can still become the answer if
    // the delegate gives no login.
    deliver([self, generation, challenge, response, body] {
        auto answered = std::make_shared<std::atomic<bool>>(false);
        auto answer = [self, generation, response, body, answered, challenge](int64_t disposition, Ref<OBURLCredential> credential) {
            if (answered->exchange(true)) return;
            {
                std::lock_guard g(self->_lock);
                // Stored before challengeAnswered, whose new load reads it together with
                // _credential to build the Authorization field. The braces release the lock first,
                // as challengeAnswered takes it again.
                self->_challenge = challenge;
            }
            self->challengeAnswered(generation, disposition, credential, response, body);
        };
        Ref<OBObject> hold;
        if (auto* d = self->_session->delegateAnswering<OBURLSessionTaskDelegate>(sel, hold))
            d->URLSession_task_didReceiveChallenge_completionHandler(self->_session.get(), self.get(), challenge.get(), answer);
        else
            answer(OBURLSessionAuthChallengePerformDefaultHandling, nullptr);
    });
}

void OBURLSessionTask::challengeAnswered(uint64_t generation, int64_t disposition, const Ref<OBURLCredential>& credential,
                                         const Ref<OBHTTPURLResponse>& response, const OBData& body) {
    std::lock_guard g(_lock);
    if (!isCurrentLocked(generation)) return;
    _awaitingChallenge = false;
    touchLocked();
    if (disposition == OBURLSessionAuthChallengeCancelAuthenticationChallenge) {
        finishLocked(obURLError(OBURLErrorCancelled, _currentRequest->URL().get()));
        return;
    }
    // Covers default handling, a rejected challenge and a "use" answer that brings no credential.
    if (disposition != OBURLSessionAuthChallengeUseCredential || !credential) {
        deliverAsFinalLocked(response, body);
        return;
    }
    // Counted when the login is sent: if the server refuses it, the next 401 reaches the delegate
    // with a failure count of 1. After eight, loadReceivedHTTPResponse stops asking.
    ++_challengeFailures;
    _credential = credential;
    // The same request goes again. The login is added in startTransferLocked and never written
    // into _currentRequest, so it does not travel on with a redirect.
    startLoadLocked(_currentRequest);
}

// --- Redirects --------------------------------------------------------------------

void OBURLSessionTask::redirectLocked() {
    Ref<OBHTTPURLResponse> response = std::move(_pendingRedirect);
    _pendingRedirect = nullptr;
    OBData body = std::move(_redirectBody);
    _redirectBody = {};
    const Ref<OBURL>& from = _currentRequest->URL();
    // Location may be relative: "/b" in answer to a request for "/a/c" goes to "/b" on the same
    // host.
    Ref<OBURL> target = OBURL::URLWithString_relativeToURL(*response->valueForHTTPHeaderField("Location"), from);
    if (target) target = target->absoluteURL();
    if (!target) {
        deliverAsFinalLocked(response, body);  // nowhere to go: the response is the answer
        return;
    }
    // A server never sends a load to a local scheme (a file, a book).
    if (!isTransferScheme(lowerSchemeOf(target.get())) || !target->host()) {
        finishLocked(obURLError(OBURLErrorUnsupportedURL, target.get(), "redirect to a scheme other than http or https"));
        return;
    }
    // Counted over the whole task: 16 redirects are followed and the 17th ends it.
    if (++_redirectCount > kMaxRedirects) {
        finishLocked(obURLError(OBURLErrorHTTPTooManyRedirects, from.get()));
        return;
    }
    auto next = _currentRequest->mutableCopy();
    next->setURL(target);
    int64_t status = response->statusCode();
    const std::string& method = _currentRequest->HTTPMethod();
    // A 303 turns all but HEAD into GET; 301 and 302 do so only for POST. So a PUT answered with
    // 302 stays a PUT, and 307 and 308 keep both method and body.
    bool becomesGet = status == 303 ? method != "HEAD" : (status == 301 || status == 302) && method == "POST";
    if (becomesGet) {
        next->setHTTPMethod("GET");
        next->setHTTPBody(std::nullopt);
        // These fields describe the body that was just dropped and would be wrong on a GET.
        for (const char* field : {"Content-Type", "Content-Length", "Content-Encoding"}) next->setValue_forHTTPHeaderField(std::nullopt, field);
    } else if (_currentRequest->HTTPBodyStream()) {
        finishLocked(obURLError(OBURLErrorRequestBodyStreamExhausted, from.get(), "the body stream cannot be sent again"));
        return;
    }
    // Credentials set for one server do not go to another.
    if (!sameOrigin(from.get(), target.get()))
        for (const char* field : {"Authorization", "Proxy-Authorization", "Cookie"}) next->setValue_forHTTPHeaderField(std::nullopt, field);

    static const OBSel sel = obSel("URLSession:task:willPerformHTTPRedirection:newRequest:completionHandler:");
    Ref<OBObject> hold;
    if (!_session->delegateAnswering<OBURLSessionTaskDelegate>(sel, hold)) {
        // The lock is already held, so this calls the Locked form and not redirectAnswered, which
        // takes it.
        redirectAnsweredLocked(_loadGeneration, response, body, next->copy());
        return;
    }
    _awaitingRedirect = true;
    Ref<OBURLSessionTask> self(this);
    // Still the number of the load that was redirected. If the task ends or loads again before the
    // delegate answers, the answer is dropped.
    uint64_t generation = _loadGeneration;
    Ref<OBURLRequest> proposed = next->copy();
    deliver([self, generation, response, body, proposed] {
        auto answered = std::make_shared<std::atomic<bool>>(false);
        auto answer = [self, generation, response, body, answered](Ref<OBURLRequest> chosen) {
            if (!answered->exchange(true)) self->redirectAnswered(generation, response, body, chosen ? chosen->copy() : nullptr);
        };
        Ref<OBObject> hold;
        if (auto* d = self->_session->delegateAnswering<OBURLSessionTaskDelegate>(sel, hold))
            d->URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(self->_session.get(), self.get(),
                                                                                       response.get(), proposed.get(), answer);
        else
            answer(proposed);
    });
}

void OBURLSessionTask::redirectAnswered(uint64_t generation, const Ref<OBHTTPURLResponse>& response, const OBData& body,
                                        const Ref<OBURLRequest>& chosen) {
    std::lock_guard g(_lock);
    redirectAnsweredLocked(generation, response, body, chosen);
}

void OBURLSessionTask::redirectAnsweredLocked(uint64_t generation, const Ref<OBHTTPURLResponse>& response,
                                              const OBData& body, const Ref<OBURLRequest>& chosen) {
    if (!isCurrentLocked(generation)) return;
    _awaitingRedirect = false;
    touchLocked();
    if (!chosen) {
        // A refused redirect is not an error: the 3xx response and the body kept from it, up to 1
        // MiB, become the task's answer.
        deliverAsFinalLocked(response, body);
        return;
    }
    _currentRequest = chosen;
    // The new load goes through admission and the will-send question again, as it may be for
    // another host.
    startLoadLocked(chosen);
}

void OBURLSessionTask::deliverAsFinalLocked(const Ref<OBHTTPURLResponse>& response, const OBData& body) {
    // Takes the same path as a response straight from a load, so a data delegate is still asked
    // for its disposition. In that case the body goes to _heldBody and the end is deferred.
    acceptResponseLocked(response);
    if (!body.empty() && !acceptBodyLocked(body.bytes(), body.length())) return;
    acceptEndLocked(nullptr);
}

// --- Time-outs ------------------------------------------------------------------

void OBURLSessionTask::touchLocked() { _lastActivity = OBClock::shared().now(); }

void OBURLSessionTask::scheduleIdleTimerLocked(double at) {
    // Activity only moves _lastActivity and leaves the timer alone; idleTimerFired works out how
    // much is left and sets it again.
    _idleTimer = OBClock::shared().schedule(at, [self = Ref<OBURLSessionTask>(this)] { self->idleTimerFired(); });
}

void OBURLSessionTask::idleTimerFired() {
    std::lock_guard g(_lock);
    // Cleared first, so finishLocked does not cancel a timer that has fired, and the check after
    // failLocked can tell whether one is set.
    _idleTimer = 0;
    if (_finished) return;
    double now = OBClock::shared().now();
    // Waiting for the delegate, the caller, a host slot or a retry is not the network's silence.
    if (_state == OBURLSessionTaskStateSuspended || _awaitingDisposition || _awaitingRedirect || _awaitingRequest || _awaitingChallenge ||
        _waitingForAdmission ||
        _retryTimer)
        _lastActivity = now;
    // With an interval of 60 and the last activity at 45, the timer due at 60 finds 15 seconds of
    // silence and is set for 105. The small margin keeps rounding from making a full interval look
    // short.
    if (now - _lastActivity >= _idleInterval - 1e-6) {
        failLocked(obURLError(OBURLErrorTimedOut, _currentRequest->URL().get()));
        // failLocked may have begun a retry instead of ending the task, and the new load needs a
        // full interval of its own.
        if (!_finished && !_idleTimer) scheduleIdleTimerLocked(OBClock::shared().now() + _idleInterval);
    } else {
        scheduleIdleTimerLocked(_lastActivity + _idleInterval);
    }
}

void OBURLSessionTask::resourceTimerFired() {
    std::lock_guard g(_lock);
    _resourceTimer = 0;
    // The limit for the whole task is final, so this goes past failLocked and its retries.
    finishLocked(obURLError(OBURLErrorTimedOut, _currentRequest->URL().get()));
}

void OBURLSessionTask::obRegister(OBRegistry& r) {
    r.def<OBURLSessionTask, OBObject>("OBURLSessionTask")
        .exposed("taskIdentifier", &OBURLSessionTask::taskIdentifier)
        .exposed("originalRequest", &OBURLSessionTask::originalRequest)
        .exposed("currentRequest", &OBURLSessionTask::currentRequest)
        .exposed("response", &OBURLSessionTask::response)
        .exposed("state", &OBURLSessionTask::state)
        .exposed("error", &OBURLSessionTask::error)
        .exposed("countOfBytesReceived", &OBURLSessionTask::countOfBytesReceived)
        .exposed("countOfBytesExpectedToReceive", &OBURLSessionTask::countOfBytesExpectedToReceive)
        .exposed("priority", &OBURLSessionTask::priority)
        .exposed("loadingPriority", &OBURLSessionTask::loadingPriority)
        .exposed("setLoadingPriority:", &OBURLSessionTask::setLoadingPriority)
        .exposed("setPriority:", &OBURLSessionTask::setPriority)
        .exposed("bytesPerSecondLimit", &OBURLSessionTask::bytesPerSecondLimit)
        .exposed("setBytesPerSecondLimit:", &OBURLSessionTask::setBytesPerSecondLimit)
        .exposed("taskDescription", &OBURLSessionTask::taskDescription)
        .exposed("setTaskDescription:", &OBURLSessionTask::setTaskDescription)
        .exposed("resume", &OBURLSessionTask::resume)
        .exposed("suspend", &OBURLSessionTask::suspend)
        .exposed("cancel", &OBURLSessionTask::cancel)
        .factory({});
}
