#include "platform/net/OBURLSession.h"

#include "platform/core/OBException.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/OBURLTransferEngine.h"

#include <algorithm>

OB_REGISTERS(OBURLSession);
OB_REGISTERS_FN(obRegisterURLSessionProtocols);

namespace {

// Deliveries run in turns, so a busy session does not hold its queue for ever.
constexpr int kDeliveriesPerTurn = 64;

}  // namespace

void OBURLSessionTaskDelegate::URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
    OBURLSession*, OBURLSessionTask*, OBHTTPURLResponse*, OBURLRequest* request,
    std::function<void(Ref<OBURLRequest>)> completionHandler) {
    completionHandler(Ref<OBURLRequest>(request));
}

OBURLSession::OBURLSession(const Ref<OBURLSessionConfiguration>& configuration, OBObject* delegate, OBOperationQueue* queue)
    : _configuration(configuration ? configuration->copy() : OBURLSessionConfiguration::defaultSessionConfiguration()),
      _delegate(delegate),
      _delegateQueue(queue),
      _cookies(OBURLCookieJar::make()) {
    if (!_delegateQueue) {
        _delegateQueue = OBOperationQueue::make();
        _delegateQueue->setMaxConcurrentOperationCount(1);
        _delegateQueue->setName("com.orivane.net.session-delegate");
    }
}

OBURLSession::~OBURLSession() = default;

OBURLSession* OBURLSession::sharedSession() {
    static OBURLSession* shared = [] {
        OBURLSession* s = adopt(new OBURLSession(nullptr, nullptr, nullptr)).leak();
        s->_isShared = true;
        return s;
    }();
    return shared;
}

Ref<OBURLSession> OBURLSession::sessionWithConfiguration(const Ref<OBURLSessionConfiguration>& configuration) {
    return adopt(new OBURLSession(configuration, nullptr, nullptr));
}

Ref<OBURLSession> OBURLSession::sessionWithConfiguration_delegate_delegateQueue(const Ref<OBURLSessionConfiguration>& configuration,
                                                                               OBObject* delegate, OBOperationQueue* queue) {
    return adopt(new OBURLSession(configuration, delegate, queue));
}

Ref<OBURLSessionConfiguration> OBURLSession::configuration() const { return _configuration->copy(); }

Ref<OBObject> OBURLSession::delegate() const {
    std::lock_guard g(_lock);
    return _delegate.object();
}

std::string OBURLSession::sessionDescription() const {
    std::lock_guard g(_lock);
    return _sessionDescription;
}

void OBURLSession::setSessionDescription(std::string description) {
    std::lock_guard g(_lock);
    _sessionDescription = std::move(description);
}

// --- Tasks ------------------------------------------------------------------------

void OBURLSession::checkValid() const {
    std::lock_guard g(_lock);
    if (_invalidated) OBException::raise(OBGenericException, "Task created in a session that has been invalidated");
}

template <class Task, class Completion>
Ref<Task> OBURLSession::makeTask(const Ref<OBURLRequest>& request, Completion completion) {
    if (!request) OBException::raise(OBInvalidArgumentException, "-[OBURLSession taskWithRequest:]: a request is required");
    checkValid();
    uint64_t identifier;
    {
        std::lock_guard g(_lock);
        identifier = _nextTaskIdentifier++;
    }
    return adopt(new Task(this, identifier, request->copy(), std::move(completion)));
}

Ref<OBURLSessionDataTask> OBURLSession::dataTaskWithRequest(const Ref<OBURLRequest>& request) {
    return makeTask<OBURLSessionDataTask>(request, OBURLSessionDataTask::CompletionHandler());
}

Ref<OBURLSessionDataTask> OBURLSession::dataTaskWithURL(const Ref<OBURL>& url) {
    return dataTaskWithRequest(OBURLRequest::requestWithURL(url));
}

Ref<OBURLSessionDataTask> OBURLSession::dataTaskWithRequest_completionHandler(const Ref<OBURLRequest>& request,
                                                                              OBURLSessionDataTask::CompletionHandler completion) {
    return makeTask<OBURLSessionDataTask>(request, std::move(completion));
}

Ref<OBURLSessionDataTask> OBURLSession::dataTaskWithURL_completionHandler(const Ref<OBURL>& url,
                                                                          OBURLSessionDataTask::CompletionHandler completion) {
    return dataTaskWithRequest_completionHandler(OBURLRequest::requestWithURL(url), std::move(completion));
}

Ref<OBURLSessionDownloadTask> OBURLSession::downloadTaskWithRequest(const Ref<OBURLRequest>& request) {
    return makeTask<OBURLSessionDownloadTask>(request, OBURLSessionDownloadTask::CompletionHandler());
}

Ref<OBURLSessionDownloadTask> OBURLSession::downloadTaskWithURL(const Ref<OBURL>& url) {
    return downloadTaskWithRequest(OBURLRequest::requestWithURL(url));
}

Ref<OBURLSessionDownloadTask> OBURLSession::downloadTaskWithRequest_completionHandler(
    const Ref<OBURLRequest>& request, OBURLSessionDownloadTask::CompletionHandler completion) {
    return makeTask<OBURLSessionDownloadTask>(request, std::move(completion));
}

Ref<OBURLSessionDownloadTask> OBURLSession::downloadTaskWithURL_completionHandler(const Ref<OBURL>& url,
                                                                                  OBURLSessionDownloadTask::CompletionHandler completion) {
    return downloadTaskWithRequest_completionHandler(OBURLRequest::requestWithURL(url), std::move(completion));
}

void OBURLSession::getAllTasksWithCompletionHandler(std::function<void(const std::vector<Ref<OBURLSessionTask>>&)> completion) {
    Ref<OBURLSession> self(this);
    enqueueDelivery([self, completion = std::move(completion)] {
        std::vector<Ref<OBURLSessionTask>> tasks;
        {
            std::lock_guard g(self->_lock);
            tasks = self->_tasks;
        }
        completion(tasks);
    });
}

void OBURLSession::taskStarted(OBURLSessionTask* task) {
    std::lock_guard g(_lock);
    _tasks.emplace_back(task);
}

void OBURLSession::taskEnded(OBURLSessionTask* task) {
    Ref<OBURLSessionTask> dropped;  // released outside the lock
    {
        std::lock_guard g(_lock);
        auto it = std::find(_tasks.begin(), _tasks.end(), task);
        if (it != _tasks.end()) {
            dropped = std::move(*it);
            _tasks.erase(it);
        }
    }
    invalidateIfDone();
}

// --- Invalidation -------------------------------------------------------------------

void OBURLSession::finishTasksAndInvalidate() {
    if (_isShared) return;
    {
        std::lock_guard g(_lock);
        _invalidated = true;
    }
    Ref<OBURLSession> self(this);
    enqueueDelivery([self] { self->invalidateIfDone(); });
}

void OBURLSession::invalidateAndCancel() {
    if (_isShared) return;
    std::vector<Ref<OBURLSessionTask>> running;
    {
        std::lock_guard g(_lock);
        _invalidated = true;
        running = _tasks;
    }
    for (auto& task : running) task->cancel();
    Ref<OBURLSession> self(this);
    enqueueDelivery([self] { self->invalidateIfDone(); });
}

// On the delegate queue.
void OBURLSession::invalidateIfDone() {
    {
        std::lock_guard g(_lock);
        if (!_invalidated || _invalidationDelivered || !_tasks.empty()) return;
        _invalidationDelivered = true;
    }
    static const OBSel sel = obSel("URLSession:didBecomeInvalidWithError:");
    Ref<OBObject> hold;
    if (auto* d = delegateAnswering<OBURLSessionDelegate>(sel, hold)) d->URLSession_didBecomeInvalidWithError(this, nullptr);
    std::lock_guard g(_lock);
    _delegate.set(nullptr);
}

// --- Deliveries -----------------------------------------------------------------------

void OBURLSession::enqueueDelivery(std::function<void()> block) {
    {
        std::lock_guard g(_lock);
        _deliveries.push_back(std::move(block));
        if (_delivering) return;
        _delivering = true;
    }
    Ref<OBURLSession> self(this);
    _delegateQueue->addOperationWithBlock([self] { self->runDeliveries(); });
}

void OBURLSession::runDeliveries() {
    for (int turn = 0;; ++turn) {
        std::function<void()> block;
        {
            std::lock_guard g(_lock);
            if (_deliveries.empty()) {
                _delivering = false;
                return;
            }
            if (turn == kDeliveriesPerTurn) break;
            block = std::move(_deliveries.front());
            _deliveries.pop_front();
        }
        block();
    }
    Ref<OBURLSession> self(this);
    _delegateQueue->addOperationWithBlock([self] { self->runDeliveries(); });
}

// --- Registration ---------------------------------------------------------------------

void obRegisterURLSessionProtocols(OBRegistry& r) {
    r.protocol("OBURLSessionDelegate").optional<void(OBURLSession*, OBError*)>("URLSession:didBecomeInvalidWithError:");
    r.protocol("OBURLSessionTaskDelegate")
        .inherits("OBURLSessionDelegate")
        .optional<void(OBURLSession*, OBURLSessionTask*, OBHTTPURLResponse*, OBURLRequest*, std::function<void(Ref<OBURLRequest>)>)>(
            "URLSession:task:willPerformHTTPRedirection:newRequest:completionHandler:")
        .optional<void(OBURLSession*, OBURLSessionTask*, int64_t, int64_t, int64_t)>(
            "URLSession:task:didSendBodyData:totalBytesSent:totalBytesExpectedToSend:")
        .optional<void(OBURLSession*, OBURLSessionTask*, OBError*)>("URLSession:task:didCompleteWithError:");
    r.protocol("OBURLSessionDataDelegate")
        .inherits("OBURLSessionTaskDelegate")
        .optional<void(OBURLSession*, OBURLSessionDataTask*, OBURLResponse*, std::function<void(OBURLSessionResponseDisposition)>)>(
            "URLSession:dataTask:didReceiveResponse:completionHandler:")
        .optional<void(OBURLSession*, OBURLSessionDataTask*, OBData)>("URLSession:dataTask:didReceiveData:");
    r.protocol("OBURLSessionDownloadDelegate")
        .inherits("OBURLSessionTaskDelegate")
        .required<void(OBURLSession*, OBURLSessionDownloadTask*, OBURL*)>("URLSession:downloadTask:didFinishDownloadingToURL:")
        .optional<void(OBURLSession*, OBURLSessionDownloadTask*, int64_t, int64_t, int64_t)>(
            "URLSession:downloadTask:didWriteData:totalBytesWritten:totalBytesExpectedToWrite:");
}

void OBURLSession::obRegister(OBRegistry& r) {
    r.def<OBURLSession, OBObject>("OBURLSession")
        .classMethod("sharedSession", &OBURLSession::sharedSession)
        .classMethod("sessionWithConfiguration:", &OBURLSession::sessionWithConfiguration)
        .exposed("configuration", &OBURLSession::configuration)
        .exposed("delegate", &OBURLSession::delegate)
        .exposed("sessionDescription", &OBURLSession::sessionDescription)
        .exposed("setSessionDescription:", &OBURLSession::setSessionDescription)
        .exposed("dataTaskWithRequest:", &OBURLSession::dataTaskWithRequest)
        .exposed("dataTaskWithURL:", &OBURLSession::dataTaskWithURL)
        .exposed("downloadTaskWithRequest:", &OBURLSession::downloadTaskWithRequest)
        .exposed("downloadTaskWithURL:", &OBURLSession::downloadTaskWithURL)
        .exposed("finishTasksAndInvalidate", &OBURLSession::finishTasksAndInvalidate)
        .exposed("invalidateAndCancel", &OBURLSession::invalidateAndCancel)
        .factory({});
}
