/*
 * Takes uploads from request to finished transfer. A request first passes through a preparation
 * operation, whose output hops to the dispatch queue, where an upload task is made in a matching
 * session and started. The session callbacks leave their findings on the task as attached values,
 * and _taskDidComplete reads them together to choose between stop, failure and finish. The ID
 * list, the sessions and the progress entries have no lock, so the public methods that touch them
 * belong on the dispatch queue, where the blocks queued by the callbacks also run.
 */
#include "vendord/uploads/DirectUploadSessionController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "vendord/frame/Daemon.h"
#include "vendord/uploads/DirectUploadResponse.h"
#include "vendord/uploads/PrepareDirectUploadOperation.h"

#include <algorithm>

OB_REGISTERS(DirectUploadSessionController);

namespace {

constexpr double kProgressInterval = 0.5;
// _taskDidComplete asks only whether a number is attached, so 0 counts as a reason just as 1 does;
// the value itself merely picks the log text.
constexpr int64_t kStopReasonCancel = 0;
constexpr int64_t kStopReasonPause = 1;

// The upload a task carries, or 0 for a task that is not ours.
int64_t uploadOf(OBURLSessionTask* task) {
    OBValue identifier = task->attachedValueForKey(DirectUploadTaskIdentifierKey);
    // Since 0 means not ours, an upload needs a nonzero database ID: the callbacks would pass over
    // a task that carries 0.
    return identifier.isNumber() ? identifier.longLongValue() : 0;
}

}  // namespace

Ref<DirectUploadSessionController> DirectUploadSessionController::initWithDispatchQueue(OBDispatchQueue* queue) {
    return adopt(new DirectUploadSessionController(queue));
}

DirectUploadSessionController::DirectUploadSessionController(OBDispatchQueue* queue)
    : _dispatchQueue(queue), _preparationQueue(VIOperationQueue::make("com.orivane.DirectUploadSessionController")) {
    _preparationQueue->setMaxConcurrentOperationCount(1);
    // Registered under the raw pointer, which the destructor uses again to take the queue off the
    // daemon's list.
    Daemon::daemon()->addKeepAliveOperationQueue(_preparationQueue.get());
}

DirectUploadSessionController::~DirectUploadSessionController() {
    // Runs while _preparationQueue still exists, as members are destroyed after this body.
    Daemon::daemon()->removeKeepAliveOperationQueue(_preparationQueue.get());
    if (_progressFlushTimer) _progressFlushTimer->cancel();
}

void DirectUploadSessionController::onQueue(std::function<void(DirectUploadSessionController&)> block) {
    // Queued work holds the controller weakly, so it does not prolong its life; if the controller
    // is gone by then, the block is dropped. While the block runs, self is a strong reference, so
    // the controller cannot vanish midway.
    Weak<DirectUploadSessionController> weak(this);
    obDispatchAsync(_dispatchQueue.get(), [weak, block = std::move(block)] {
        if (Ref<DirectUploadSessionController> self = weak.lock()) block(*self);
    });
}

void DirectUploadSessionController::addUploadTasksWithRequests(const std::vector<Ref<DirectUploadRequest>>& requests) {
    VSDebugLog(2, "DirectUploadSessionController: Adding %@ upload requests", int64_t(requests.size()));
    for (const Ref<DirectUploadRequest>& request : requests) {
        // Listed before the preparation starts, because
        // _addUploadTaskWithRequest_configuration_URLRequest reads a missing ID as a cancel and
        // then makes no task.
        _uploadDatabaseIDs.push_back(request->databaseIdentifier);
        Ref<PrepareDirectUploadOperation> operation = PrepareDirectUploadOperation::initWithRequest(request->copy());
        Weak<DirectUploadSessionController> weak(this);
        Ref<DirectUploadRequest> kept = request->copy();
        operation->setOutputBlock([weak, kept](OBURLSessionConfiguration* configuration, OBURLRequest* URLRequest, OBError* error) {
            Ref<DirectUploadSessionController> self = weak.lock();
            if (!self) return;
            // The block queued below runs after this callback may have returned, so the raw
            // pointers are turned into owning references first.
            Ref<OBURLSessionConfiguration> heldConfiguration(configuration);
            Ref<OBURLRequest> heldRequest(URLRequest);
            Ref<OBError> heldError(error);
            self->onQueue([kept, heldConfiguration, heldRequest, heldError](DirectUploadSessionController& controller) {
                // Success needs both a configuration and a URL request; if either is missing, the
                // upload is reported as failed with the error that came along.
                if (heldConfiguration && heldRequest) {
                    controller._addUploadTaskWithRequest_configuration_URLRequest(kept.get(), heldConfiguration.get(), heldRequest.get());
                    return;
                }
                VSDebugLog(1, "DirectUploadSessionController: Preparation failed for upload: %@, error: %@", kept->databaseIdentifier,
                           OBValue(heldError));
                controller._failUploadWithDatabaseID_error(kept->databaseIdentifier, heldError.get());
            });
        });
        _preparationQueue->addOperation(operation.get());
    }
}

void DirectUploadSessionController::_addUploadTaskWithRequest_configuration_URLRequest(DirectUploadRequest* request,
                                                                                       OBURLSessionConfiguration* configuration,
                                                                                       OBURLRequest* URLRequest) {
    // A request cleaned up while it was being prepared (cancelled) gets no task.
    if (std::find(_uploadDatabaseIDs.begin(), _uploadDatabaseIDs.end(), request->databaseIdentifier) == _uploadDatabaseIDs.end()) return;
    Ref<OBURLSession> session;
    // A session is reused when identifier and cellular access both match. Two requests that agree
    // on both share one session, and a request that differs in either gets another. Other settings
    // are not compared, so a reused session keeps those of the configuration it was made with.
    for (const Ref<OBURLSession>& existing : _sessions) {
        auto own = existing->configuration();
        if (own->identifier() == configuration->identifier() && own->allowsCellularAccess() == configuration->allowsCellularAccess()) {
            session = existing;
            break;
        }
    }
    if (!session) {
        // No delegate queue is named, so the callbacks cannot count on running on _dispatchQueue
        // and go through onQueue before they touch the members.
        session = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(Ref<OBURLSessionConfiguration>(configuration), this, nullptr);
        _sessions.push_back(session);
    }
    Ref<OBURLSessionUploadTask> task = session->uploadTaskWithRequest_fromFile(Ref<OBURLRequest>(URLRequest), request->localAssetURL);
    // Has to be attached before resume: the callbacks find the upload by this value and ignore a
    // task without it.
    task->setAttachedValue_forKey(OBValue(request->databaseIdentifier), DirectUploadTaskIdentifierKey);
    VSDebugLog(2, "DirectUploadSessionController: Starting task: %@, for upload: %@, session: %@", int64_t(task->taskIdentifier()),
               request->databaseIdentifier, configuration->identifier().value_or(""));
    task->resume();
}

void DirectUploadSessionController::cancelUploadTasksWithDatabaseIdentifiers(const std::vector<int64_t>& identifiers) {
    // A cancelled request still being prepared must not start later.
    for (int64_t identifier : identifiers) _cleanupForDatabaseID(identifier);
    // The loop above dealt with the list; this reaches tasks that already run. Their stop is
    // reported later, when the cancelled task completes.
    _asyncModifyTasksForDatabaseIDs_stopReason(identifiers, kStopReasonCancel);
}

void DirectUploadSessionController::pauseUploadTasksWithDatabaseIdentifiers(const std::vector<int64_t>& identifiers) {
    // The ID stays listed until the task completes, so numberOfTasks goes on counting a paused
    // upload until its stop is reported.
    _asyncModifyTasksForDatabaseIDs_stopReason(identifiers, kStopReasonPause);
}

void DirectUploadSessionController::_asyncModifyTasksForDatabaseIDs_stopReason(const std::vector<int64_t>& identifiers, int64_t reason) {
    for (const Ref<OBURLSession>& session : _sessions) {
        // The tasks arrive through a handler that may run after this method returns, so it
        // captures its own copy of the identifiers.
        session->getAllTasksWithCompletionHandler([identifiers, reason](const std::vector<Ref<OBURLSessionTask>>& tasks) {
            for (const Ref<OBURLSessionTask>& task : tasks) {
                int64_t upload = uploadOf(task.get());
                if (!upload || std::find(identifiers.begin(), identifiers.end(), upload) == identifiers.end()) continue;
                VSDebugLog(2, reason == kStopReasonCancel ? "DirectUploadSessionController: Canceling task: %@, to cancel upload: %@"
                                                          : "DirectUploadSessionController: Canceling task: %@, to pause upload: %@",
                           int64_t(task->taskIdentifier()), upload);
                // Set before the cancel, because cancelling ends the task with an error. Without
                // the reason in place, _taskDidComplete would take that error for a failed upload.
                task->setAttachedValue_forKey(OBValue(reason), DirectUploadTaskStopReasonKey);
                task->cancel();
            }
        });
    }
}

void DirectUploadSessionController::invalidURLSessions() {
    for (const Ref<OBURLSession>& session : _sessions) session->invalidateAndCancel();
    // An invalidated session accepts no new tasks, so the list is emptied and the next request
    // makes a session afresh.
    _sessions.clear();
}

void DirectUploadSessionController::URLSession_task__willSendRequestForEstablishedConnection_completionHandler(
    OBURLSession*, OBURLSessionTask* task, OBURLRequest* request, std::function<void(Ref<OBURLRequest>)> completionHandler) {
    if (int64_t upload = uploadOf(task)) {
        onQueue([upload](DirectUploadSessionController& controller) {
            if (auto delegate = controller._delegate.lock())
                delegate->uploadSessionController_uploadDidBeginTransferWithDatabaseID(&controller, upload);
        });
    }
    // Called at once, with the request unchanged, and for a task that is not ours too: the
    // connection waits for this answer, not for the report queued above.
    completionHandler(Ref<OBURLRequest>(request));
}

void DirectUploadSessionController::URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(
    OBURLSession*, OBURLSessionTask* task, int64_t, int64_t totalSent, int64_t totalExpected) {
    int64_t upload = uploadOf(task);
    if (!upload) return;
    onQueue([upload, totalSent, totalExpected](DirectUploadSessionController& controller) {
        auto entry = std::find_if(controller._progress.begin(), controller._progress.end(),
                                  [&](const DirectUploadProgress& p) { return p.uploadDatabaseIdentifier == upload; });
        if (entry == controller._progress.end()) entry = controller._progress.insert(controller._progress.end(), {upload, 0, 0});
        // The counts are running totals, so the newest replaces the last instead of being added.
        // Updates of 100 and then 250 out of 1000 within one interval give one entry of 250 out of
        // 1000.
        entry->countOfBytesExpectedToSend = totalExpected;
        entry->countOfBytesSent = totalSent;
        // An armed timer will pick this entry up as well. With a first update at 0.0 s, those at
        // 0.2 s and 0.4 s join the same report at 0.5 s.
        if (controller._progressFlushTimer) return;
        controller._progressFlushTimer = obDispatchSourceCreate(OBDispatchSourceType::Timer, 0, 0, controller._dispatchQueue.get());
        // The controller owns the timer, so a strong reference in its handler would form a cycle
        // and keep both alive.
        Weak<DirectUploadSessionController> weak(&controller);
        controller._progressFlushTimer->setEventHandler([weak] {
            if (Ref<DirectUploadSessionController> self = weak.lock()) self->_flushProgress();
        });
        // Set to fire once; _flushProgress drops the timer, and the next update arms a new one.
        controller._progressFlushTimer->setTimer(obDispatchTimeAfterSeconds(kProgressInterval), OBDispatchTimeForever, 0);
        controller._progressFlushTimer->resume();
    });
}

void DirectUploadSessionController::URLSession_dataTask_didReceiveResponse_completionHandler(
    OBURLSession*, OBURLSessionDataTask* task, OBURLResponse* response,
    std::function<void(OBURLSessionResponseDisposition)> completionHandler) {
    // A response that is not HTTP gives null here and is let through without a status check.
    auto* http = dynamic_cast<OBHTTPURLResponse*>(response);
    if (http && http->statusCode() >= 400) {
        // A refused login is the account's to mend by signing in, not a failure to count.
        int64_t status = http->statusCode();
        int64_t code = status == 401 || status == 403 ? VSErrorAuthenticationNeeded : VSErrorUploadFailed;
        Ref<OBError> error = VSErrorBySettingUserInfoValue(VSError(code).get(), VSVMediaSocialHTTPStatusCodeKey, OBValue(status));
        // Kept on the task because the cancel below ends it with an error that says nothing of the
        // status. A 404 leaves VSErrorUploadFailed with 404 under the status key, and a 401 leaves
        // VSErrorAuthenticationNeeded with 401.
        task->setAttachedValue_forKey(OBValue(error), DirectUploadTaskErrorKey);
        VSDebugLog(1, "DirectUploadSessionController: Fail upload: %@, after HTTP error: %@", uploadOf(task), http->statusCode());
        return completionHandler(OBURLSessionResponseCancel);
    }
    completionHandler(OBURLSessionResponseAllow);
}

void DirectUploadSessionController::URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask* task, const OBData& data) {
    if (data.empty() || !uploadOf(task)) return;
    // An answer may come in several pieces: it is read whole once the task completes (the task bounds it).
    OBData body = task->attachedValueForKey(DirectUploadTaskBodyKey).data();
    body.append(data.bytes(), data.length());
    // Stored again under the same key so that the next piece is appended to this one. Reading,
    // appending and storing have no lock, so they count on a task's data callbacks coming one
    // after another.
    task->setAttachedValue_forKey(OBValue(std::move(body)), DirectUploadTaskBodyKey);
}

void DirectUploadSessionController::URLSession_task_didCompleteWithError(OBURLSession*, OBURLSessionTask* task, OBError* error) {
    int64_t upload = uploadOf(task);
    if (!upload) return;
    // Task and error are held until the queued block has read them, which may be after this
    // callback returns.
    Ref<OBURLSessionTask> held(task);
    Ref<OBError> heldError(error);
    onQueue([upload, held, heldError](DirectUploadSessionController& controller) { controller._taskDidComplete(upload, held, heldError); });
}

void DirectUploadSessionController::_taskDidComplete(int64_t upload, const Ref<OBURLSessionTask>& task, const Ref<OBError>& error) {
    OBValue body = task->attachedValueForKey(DirectUploadTaskBodyKey);
    // Without a body nothing is parsed, so a finish can be reported with a null response.
    if (body.isData() && !body.data().empty()) {
        Ref<DirectUploadResponse> parsed =
            DirectUploadResponse::initWithURLResponse_data(dynamic_cast<OBHTTPURLResponse*>(task->response().get()), body.data());
        parsed->setCountOfBytesSent(task->countOfBytesSent());
        task->setAttachedValue_forKey(OBValue(parsed), DirectUploadTaskResponseKey);
    }
    Ref<DirectUploadResponse> response = task->attachedValueForKey(DirectUploadTaskResponseKey).objectAs<DirectUploadResponse>();
    // The first error found wins: the one attached for an HTTP status, then the session's own,
    // then the one the body stands for. An HTTP 200 whose body says statusCode 403 thus fails
    // through the third.
    Ref<OBError> failure = task->attachedValueForKey(DirectUploadTaskErrorKey).objectAs<OBError>();
    if (!failure) failure = error;
    if (!failure && response && response->error()) failure = response->error();
    std::string session = task->session()->configuration()->identifier().value_or("");
    // Tested ahead of the failure, since a paused or cancelled task normally completes with an
    // error too. The reason also wins over a good answer if the transfer was done just as it was
    // being stopped.
    if (task->attachedValueForKey(DirectUploadTaskStopReasonKey).isNumber()) {
        VSDebugLog(2, "DirectUploadSessionController: Task did stop for upload: %@", upload);
        _cleanupForDatabaseID(upload);
        if (auto delegate = _delegate.lock()) delegate->uploadSessionController_taskDidStopWithDatabaseID(this, upload);
    } else if (failure) {
        VSDebugLog(1, "DirectUploadSessionController: Upload: %@ failed in session: %@ with error: %@", upload, session, OBValue(failure));
        _failUploadWithDatabaseID_error(upload, failure.get());
    } else {
        VSDebugLog(2, "DirectUploadSessionController: Upload: %@ finished in session: %@", upload, session);
        _cleanupForDatabaseID(upload);
        if (auto delegate = _delegate.lock())
            delegate->uploadSessionController_uploadDidFinishWithDatabaseID_response(this, upload, response.get());
    }
}

void DirectUploadSessionController::_failUploadWithDatabaseID_error(int64_t identifier, OBError* error) {
    // Comes before the delegate call, as on the stop and finish paths. A delegate that adds the
    // same upload again from within the call lists its ID anew; a cleanup afterwards would erase
    // that entry, and the new request would get no task.
    _cleanupForDatabaseID(identifier);
    if (auto delegate = _delegate.lock()) delegate->uploadSessionController_uploadDidFailWithDatabaseID_error(this, identifier, error);
}

void DirectUploadSessionController::_cleanupForDatabaseID(int64_t identifier) {
    // Progress still waiting for the timer is dropped with the upload, so the last report before a
    // finish can fall short of the full size.
    std::erase_if(_progress, [&](const DirectUploadProgress& p) { return p.uploadDatabaseIdentifier == identifier; });
    // Erases one entry, so an ID listed twice stays listed once. For an ID listed once, a second
    // call changes nothing, which a cancel relies on: it cleans up at once and again when the task
    // completes.
    auto found = std::find(_uploadDatabaseIDs.begin(), _uploadDatabaseIDs.end(), identifier);
    if (found != _uploadDatabaseIDs.end()) _uploadDatabaseIDs.erase(found);
}

void DirectUploadSessionController::_flushProgress() {
    // Emptied even when there is nothing to report, because a timer left in the member would keep
    // later updates from arming another.
    if (_progressFlushTimer) std::exchange(_progressFlushTimer, nullptr)->cancel();
    // Empty when the uploads that moved have ended since the timer was armed; the delegate then
    // hears nothing.
    if (_progress.empty()) return;
    // The size check keeps the logged fraction from dividing by zero: 250 of 1000 logs 0.25, while
    // an entry without a positive expected size is not logged but still reported.
    for (const DirectUploadProgress& p : _progress)
        if (p.countOfBytesExpectedToSend > 0)
            VSDebugLog(3, "DirectUploadSessionController: Upload %@ did update progress: %@", p.uploadDatabaseIdentifier,
                       double(float(p.countOfBytesSent) / float(p.countOfBytesExpectedToSend)));
    // Taken out before the delegate is called, so a report holds just the uploads that moved since
    // the previous one.
    std::vector<DirectUploadProgress> report = std::move(_progress);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly.
    _progress.clear();
    if (auto delegate = _delegate.lock()) delegate->uploadSessionController_uploadProgressDidChange(this, report);
}

void DirectUploadSessionController::obRegister(OBRegistry& r) {
    r.def<DirectUploadSessionController, OBObject>("DirectUploadSessionController")
        .adopts("OBURLSessionDataDelegate")
        .exposed("URLSession:dataTask:didReceiveResponse:completionHandler:",
                 &DirectUploadSessionController::URLSession_dataTask_didReceiveResponse_completionHandler)
        .exposed("URLSession:dataTask:didReceiveData:", &DirectUploadSessionController::URLSession_dataTask_didReceiveData)
        .exposed("URLSession:task:didSendBodyData:totalBytesSent:totalBytesExpectedToSend:",
                 &DirectUploadSessionController::URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend)
        .exposed("URLSession:task:_willSendRequestForEstablishedConnection:completionHandler:",
                 &DirectUploadSessionController::URLSession_task__willSendRequestForEstablishedConnection_completionHandler)
        .exposed("URLSession:task:didCompleteWithError:", &DirectUploadSessionController::URLSession_task_didCompleteWithError);
}
