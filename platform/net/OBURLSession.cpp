/*
 * Creates data, download and asset download tasks, decides when they may start, and runs their
 * deliveries one at a time on the delegate queue. Tasks report their start and end here; admitTask
 * either gives a task one of its host's slots or queues it until a slot or the network frees up.
 * Background sessions also write their running tasks to a property list, from which a later
 * session of the same name reports them as cancelled. One lock, _lock, guards the task list,
 * waiting list, host counts and deliveries, and is released before calling into a task, a delegate
 * or a delivery block. Invalidation refuses new tasks and tells the delegate once no started task
 * is left.
 */
#include "platform/net/OBURLSession.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBException.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/net/OBReachability.h"
#include "platform/net/OBURLAuthenticationChallenge.h"
#include "platform/net/OBURLCredential.h"
#include "platform/net/OBURLError.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLSessionAssetDownloadTask.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/OBURLTransferEngine.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(OBURLSession);
OB_REGISTERS_FN(obRegisterURLSessionProtocols);

namespace {

// Deliveries run in turns, so a busy session does not hold its queue for ever.
constexpr int kDeliveriesPerTurn = 64;

const Ref<OBLog>& sessionLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("platform.net", "session");
    return log;
}

// The live background sessions by identifier.
std::mutex gBackgroundLock;
std::map<std::string, Weak<OBURLSession>>& backgroundSessions() {
    // Allocated once and never deleted, so it stays usable while other statics are destroyed at
    // exit. The weak values do not keep a session alive; an entry whose session is gone stays
    // until the next session of that name overwrites it. Hold gBackgroundLock while using the map.
    static auto* sessions = new std::map<std::string, Weak<OBURLSession>>();
    return *sessions;
}

// An identifier as a file name: nothing that names another folder.
std::string fileNameOfIdentifier(const std::string& identifier) {
    std::string name;
    // The cast matters: isalnum is undefined for negative values, which plain char can give for
    // bytes above 127.
    for (char c : identifier) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') ? c : '_';
    // A leading dot is prefixed too, so "../x" becomes ".._x" and then "_.._x", and an empty
    // identifier becomes "_".
    if (name.empty() || name[0] == '.') name.insert(0, "_");
    return name;
}

// Makes the folders from below `root` down to `folder`, never `root` itself.
bool makeFoldersBelow(const std::string& root, const std::string& folder) {
    // Requires a "/" right after the root, so that "/root2/a" does not pass as being below
    // "/root".
    if (folder.size() <= root.size() || folder.compare(0, root.size(), root) != 0 || folder[root.size()] != '/') return false;
    // Makes one level per round. With root "/r" and folder "/r/var/mobile" it makes "/r/var", then
    // finds no further slash, makes the whole path and returns. A folder that exists already
    // counts as made. If the root is missing, the first mkdir fails and the answer is false.
    for (size_t slash = folder.find('/', root.size() + 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

void OBURLSessionTaskDelegate::URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
    OBURLSession*, OBURLSessionTask*, OBHTTPURLResponse*, OBURLRequest* request,
    std::function<void(Ref<OBURLRequest>)> completionHandler) {
    // A delegate that does not override this follows the redirect with the proposed request
    // unchanged.
    completionHandler(Ref<OBURLRequest>(request));
}

void OBURLSessionTaskDelegate::URLSession_task__willSendRequestForEstablishedConnection_completionHandler(
    OBURLSession*, OBURLSessionTask*, OBURLRequest* request, std::function<void(Ref<OBURLRequest>)> completionHandler) {
    completionHandler(Ref<OBURLRequest>(request));
}

void OBURLSessionTaskDelegate::URLSession_task_didReceiveChallenge_completionHandler(
    OBURLSession*, OBURLSessionTask*, OBURLAuthenticationChallenge*,
    std::function<void(int64_t disposition, Ref<OBURLCredential> credential)> completionHandler) {
    completionHandler(OBURLSessionAuthChallengePerformDefaultHandling, nullptr);
}

OBURLSession::OBURLSession(const Ref<OBURLSessionConfiguration>& configuration, OBObject* delegate, OBOperationQueue* queue)
    : _configuration(configuration ? configuration->copy() : OBURLSessionConfiguration::defaultSessionConfiguration()),
      _delegate(delegate),
      _delegateQueue(queue),
      _cookies(OBURLCookieJar::make()),
      _recordRoot(OBDeviceRoot::path()) {
    // Without a caller's queue the session makes its own, one operation wide. A caller's queue is
    // used as it is, even a concurrent one: the order of deliveries rests on _delivering, not on
    // the width of the queue.
    if (!_delegateQueue) {
        _delegateQueue = OBOperationQueue::make();
        _delegateQueue->setMaxConcurrentOperationCount(1);
        _delegateQueue->setName("com.orivane.net.session-delegate");
    }
}

OBURLSession::~OBURLSession() {
    // The observer's block holds the session only weakly, so it does not keep the session from
    // getting here.
    if (_reachabilityObservation) OBNotificationCenter::defaultCenter()->removeObserver(_reachabilityObservation.get());
}

OBURLSession* OBURLSession::sharedSession() {
    static OBURLSession* shared = [] {
        // Leaked on purpose, so the shared session lives until the process ends. _isShared turns
        // both invalidation methods into no-ops for it, since one caller must not end it for the
        // others.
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
    // Sessions that are not in the background are not looked up by name: each call makes a new
    // one.
    if (!configuration || !configuration->isBackground()) return adopt(new OBURLSession(configuration, delegate, queue));
    // Held from the lookup until the new session is stored and has reported its old tasks, so two
    // calls with the same identifier cannot both create one. It is taken before the session's own
    // _lock; keep that order.
    std::lock_guard g(gBackgroundLock);
    Weak<OBURLSession>& slot = backgroundSessions()[*configuration->identifier()];
    // A live session that is still valid is answered as it is, and the configuration, delegate and
    // queue passed in are ignored. An invalidated one gives up its slot to a new session even if
    // it is still alive.
    if (Ref<OBURLSession> live = slot.lock()) {
        std::lock_guard l(live->_lock);
        if (!live->_invalidated) {
            sessionLog()->error("A background session named %@ is live already: answering it", *configuration->identifier());
            return live;
        }
    }
    Ref<OBURLSession> session = adopt(new OBURLSession(configuration, delegate, queue));
    slot = Weak<OBURLSession>(session.get());
    session->reportRecordedTasksEnded();
    return session;
}

// --- Background records -------------------------------------------------------------

std::string OBURLSession::recordPath() const {
    // Starts from _recordRoot, read once in the constructor, so a session keeps writing to the
    // same place for its whole life. Only background sessions may call this, as it dereferences
    // the configuration's identifier.
    return _recordRoot + "/var/mobile/Library/Caches/" + fileNameOfIdentifier(OBProcessInfo::processInfo()->programIdentifier()) +
           "/URLSessions/" + fileNameOfIdentifier(*_configuration->identifier()) + ".plist";
}

// Tasks tell of their start holding their own lock: the record reads them later, elsewhere.
void OBURLSession::scheduleTaskRecord() {
    if (!_configuration->isBackground()) return;
    // One serial queue shared by the sessions, so writes scheduled here do not overlap. Each write
    // takes its snapshot when it runs and not when it was scheduled, so the last one in the queue
    // records the newest state.
    static OBDispatchQueue* records = obDispatchQueueCreate("com.orivane.net.session-records", OBDispatchQueueSerial).leak();
    Ref<OBURLSession> self(this);
    obDispatchAsync(records, [self] { self->writeTaskRecord(); });
}

void OBURLSession::writeTaskRecord() {
    if (!_configuration->isBackground()) return;
    OBArray tasks;
    uint64_t next;
    std::vector<Ref<OBURLSessionTask>> running;
    {
        // Only copies under the lock. A task may hold its own lock while it waits for _lock in
        // taskStarted, so asking tasks for their request with _lock held could deadlock.
        std::lock_guard g(_lock);
        next = _nextTaskIdentifier;
        running = _tasks;
    }
    {
        for (const auto& task : running) {
            Ref<OBURLRequest> request = task->originalRequest();
            tasks.push_back(OBDictionary{{"identifier", int64_t(task->taskIdentifier())},
                                         {"URL", request->URL() ? request->URL()->absoluteString() : std::string()},
                                         {"description", task->taskDescription()}});
        }
    }
    std::string path = recordPath();
    // Cuts the file name off the path, leaving the folder to make.
    if (!makeFoldersBelow(_recordRoot, path.substr(0, path.find_last_of('/')))) {
        if (::access(_recordRoot.c_str(), F_OK) == 0) sessionLog()->error("Could not make the folder of %@", path);
        return;  // else the root is gone, and its sessions with it
    }
    Ref<OBError> error;
    if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(
            OBDictionary{{"nextTaskIdentifier", int64_t(next)}, {"tasks", tasks}}, path, OBPropertyListBinaryFormat_v1_0, &error))
        sessionLog()->error("Could not record the tasks of %@: %@", path, error);
}

// The tasks a former session of this name left running ended with it: say so, first.
void OBURLSession::reportRecordedTasksEnded() {
    OBValue record = OBPropertyListSerialization::propertyListWithContentsOfFile(recordPath(), 0, nullptr, nullptr);
    // Numbering starts at 1 unless the record holds an integer counter, and a counter below 1 is
    // raised to 1.
    uint64_t next = 1;
    if (record["nextTaskIdentifier"].isInteger()) next = uint64_t(std::max<int64_t>(1, record["nextTaskIdentifier"].longLongValue()));
    std::vector<Ref<OBURLSessionTask>> ended;
    for (const auto& entry : record["tasks"].array()) {
        uint64_t identifier = uint64_t(std::max<int64_t>(0, entry["identifier"].longLongValue()));
        // New tasks must not reuse a recorded identifier, even if the counter lags behind. With a
        // counter of 5 and tasks 3 and 7, next stays 5 after the first and becomes 8 after the
        // second. This comes before the URL check, so an entry skipped for its URL still reserves
        // its number.
        next = std::max(next, identifier + 1);
        Ref<OBURL> url = OBURL::URLWithString(entry["URL"].stringValue());
        if (!url) continue;
        // Built directly and not through makeTask, so that it keeps its recorded identifier
        // instead of drawing a new one. The record does not hold the kind of task, so each comes
        // back as a data task, with no completion handler.
        auto task = adopt(new OBURLSessionDataTask(this, identifier, OBURLRequest::requestWithURL(url), {}));
        task->setTaskDescription(entry["description"].stringValue());
        ended.push_back(task);
    }
    {
        // The counter is in place before any task ends, so a task created in answer to those
        // endings already gets a fresh number.
        std::lock_guard g(_lock);
        _nextTaskIdentifier = next;
    }
    for (const auto& task : ended) task->_endWithError(obURLError(OBURLErrorCancelled, task->originalRequest()->URL().get()));
    // Replaces the old record with the tasks running now, so the next session of this name does
    // not report the same endings again.
    writeTaskRecord();
}

void OBURLSession::_disconnectAllTasksForTesting() {
    std::vector<Ref<OBURLSessionTask>> running;
    {
        std::lock_guard g(_lock);
        // Works on a copy, since an ending task can call taskEnded, which takes _lock and removes
        // the task from _tasks.
        running = _tasks;
    }
    for (const auto& task : running)
        task->_endWithError(obURLError(OBURLErrorBackgroundSessionWasDisconnected, task->originalRequest()->URL().get()));
}

// --- Admission: the per-host limit and the network ------------------------------------

bool OBURLSession::networkAllowsTransfers() const {
    if (_configuration->allowsCellularAccess()) return true;
    // Refuses only the cellular network. With no connection at all the answer is still true, and
    // the transfer itself then meets the failure.
    return OBReachability::reachabilityForInternetConnection()->currentReachabilityStatus() != OBReachableViaWWAN;
}

// True means the task holds one of the host's slots and may start now; the slot must be given back
// through releaseHostSlot with the same host string. False means the task is queued, and its
// admitted() is called later, once a slot has been counted for it.
bool OBURLSession::admitTask(OBURLSessionTask* task, const std::string& host, float priority) {
    bool network = networkAllowsTransfers();
    bool watchNetwork = false;
    {
        std::lock_guard g(_lock);
        int64_t& running = _runningPerHost[host];
        if (network && running < _configuration->HTTPMaximumConnectionsPerHost()) {
            ++running;
            return true;
        }
        // The growing order number lets tasks of equal priority start in the order they came.
        _waiting.push_back({Ref<OBURLSessionTask>(task), host, priority, _waitingOrder++});
        // The first task held back by the network registers the observer, which then stays until
        // the session is destroyed. A task that waits only for a slot does not need it, as
        // releaseHostSlot looks through the queue.
        watchNetwork = !network && !_reachabilityObservation;
        if (watchNetwork) {
            Weak<OBURLSession> weak(this);
            _reachabilityObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                OBReachabilityChangedNotification, nullptr, nullptr, [weak](OBNotification*) {
                    if (auto self = weak.lock()) self->admitWaitingTasks();
                });
        }
    }
    // Started after _lock is released, because a change notification leads to admitWaitingTasks,
    // which takes the same lock.
    if (watchNetwork) OBReachability::reachabilityForInternetConnection()->startNotifier();
    return false;
}

void OBURLSession::releaseHostSlot(const std::string& host) {
    {
        std::lock_guard g(_lock);
        auto running = _runningPerHost.find(host);
        // Drops the entry when the count reaches 0, so the map does not keep a line for every host
        // ever visited. A host without an entry is left alone.
        if (running != _runningPerHost.end() && --running->second <= 0) _runningPerHost.erase(running);
    }
    admitWaitingTasks();
}

void OBURLSession::removeWaitingTask(OBURLSessionTask* task) {
    std::lock_guard g(_lock);
    // Takes a task out of the queue before it is admitted. It has no slot yet, so no count
    // changes. A task that is not waiting makes this a no-op.
    std::erase_if(_waiting, [&](const WaitingTask& w) { return w.task.get() == task; });
}

// Starts what may start now, the highest priority first, then in the order they came.
void OBURLSession::admitWaitingTasks() {
    // With the network refused the queue stays whole; the reachability observer calls again when
    // the network changes.
    if (!networkAllowsTransfers()) return;
    std::vector<Ref<OBURLSessionTask>> admitted;
    {
        std::lock_guard g(_lock);
        std::stable_sort(_waiting.begin(), _waiting.end(), [](const WaitingTask& a, const WaitingTask& b) {
            return a.priority != b.priority ? a.priority > b.priority : a.order < b.order;
        });
        for (auto it = _waiting.begin(); it != _waiting.end();) {
            int64_t& running = _runningPerHost[it->host];
            // A full host is passed over and does not block the others. With a limit of 2, host a
            // running 2 and host b none, a waiting task for a stays queued even at a higher
            // priority, while the one for b starts.
            if (running >= _configuration->HTTPMaximumConnectionsPerHost()) {
                ++it;
                continue;
            }
            // The slot is counted here, before the task runs, so that later entries in this loop
            // and other threads see it as taken.
            ++running;
            admitted.push_back(std::move(it->task));
            it = _waiting.erase(it);
        }
    }
    // Each task takes its own lock: never from inside another task's or this session's.
    for (auto& task : admitted)
        obDispatchAsync(obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault, 0), [task] { task->admitted(); });
}

// Answers a copy, so a caller that changes it does not change the running session.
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
    // A missing request and an invalidated session both raise instead of answering null.
    if (!request) OBException::raise(OBInvalidArgumentException, "-[OBURLSession taskWithRequest:]: a request is required");
    checkValid();
    uint64_t identifier;
    {
        std::lock_guard g(_lock);
        identifier = _nextTaskIdentifier++;
    }
    // The request is copied, so changes the caller makes afterwards do not reach the task. The new
    // task is not in _tasks yet; it is added by taskStarted.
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

Ref<OBURLSessionAssetDownloadTask> OBURLSession::assetDownloadTaskWithURL_destinationURL_options(const Ref<OBURL>& URL,
                                                                                                  const Ref<OBURL>& destination,
                                                                                                  OBDictionary options) {
    // Answers null, where the other task makers raise, for a missing URL, a destination that is
    // not a file URL or a configuration that is not for asset downloads. An invalidated session
    // still raises, through makeTask.
    if (!URL || !destination || !destination->isFileURL() || !liveConfiguration()->isAVAssetSession()) return nullptr;
    auto task = makeTask<OBURLSessionAssetDownloadTask>(OBURLRequest::requestWithURL(URL), OBURLSessionDownloadTask::CompletionHandler());
    task->setDestinationPath(destination->path());
    task->setOptions(std::move(options));
    return task;
}

void OBURLSession::getAllTasksWithCompletionHandler(std::function<void(const std::vector<Ref<OBURLSessionTask>>&)> completion) {
    Ref<OBURLSession> self(this);
    // Goes through the delivery queue, so the list is read when its turn comes, after the
    // deliveries queued before it. The completion runs without _lock and may call the session
    // again.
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
    {
        std::lock_guard g(_lock);
        // This reference keeps a started task alive until taskEnded, and a session being
        // invalidated waits for the list to be empty.
        _tasks.emplace_back(task);
    }
    scheduleTaskRecord();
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
    // Only a task that was in the list changes the record. The invalidation check runs either way,
    // as this may have been the last task an invalidated session was waiting for.
    if (dropped) scheduleTaskRecord();
    invalidateIfDone();
}

// --- Invalidation -------------------------------------------------------------------

void OBURLSession::finishTasksAndInvalidate() {
    if (_isShared) return;
    {
        std::lock_guard g(_lock);
        // From here on makeTask raises, while tasks that have started run to their end.
        _invalidated = true;
    }
    Ref<OBURLSession> self(this);
    // Checks at once in case nothing is running; otherwise the last taskEnded does it. Going
    // through the delivery queue puts the check behind results already queued for the delegate.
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
    // Cancelled from a copy and without _lock, since a cancelled task can come back through
    // taskEnded.
    for (auto& task : running) task->cancel();
    Ref<OBURLSession> self(this);
    enqueueDelivery([self] { self->invalidateIfDone(); });
}

// On the delegate queue.
void OBURLSession::invalidateIfDone() {
    {
        std::lock_guard g(_lock);
        // Passes only when the session is invalidated, has no started task left and has not told
        // its delegate yet. The flag is set under the same lock, so of several callers just one
        // gets through.
        if (!_invalidated || _invalidationDelivered || !_tasks.empty()) return;
        _invalidationDelivered = true;
    }
    static const OBSel sel = obSel("URLSession:didBecomeInvalidWithError:");
    Ref<OBObject> hold;
    if (auto* d = delegateAnswering<OBURLSessionDelegate>(sel, hold)) d->URLSession_didBecomeInvalidWithError(this, nullptr);
    std::lock_guard g(_lock);
    // Cleared after the callback, so the delegate still hears of the invalidation and the session
    // lets go of it afterwards.
    _delegate.set(nullptr);
}

// --- Deliveries -----------------------------------------------------------------------

void OBURLSession::enqueueDelivery(std::function<void()> block) {
    {
        std::lock_guard g(_lock);
        _deliveries.push_back(std::move(block));
        // _delivering means that a runDeliveries operation is queued or running, and that one will
        // pick up this block too. At most one exists at a time, which keeps blocks in order and
        // apart even on a concurrent queue.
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
            // Emptiness is tested before the turn limit: after exactly 64 blocks the run ends here
            // without another operation. The flag is cleared under the lock that enqueueDelivery
            // takes, so a block added at that moment either is seen here or starts a new run.
            if (_deliveries.empty()) {
                _delivering = false;
                return;
            }
            // With a 65th block waiting, the run stops here and queues itself again behind the
            // queue's other work. _delivering stays true meanwhile, so enqueueDelivery does not
            // start a second run.
            if (turn == kDeliveriesPerTurn) break;
            block = std::move(_deliveries.front());
            _deliveries.pop_front();
        }
        // Runs without _lock, since a block may queue further deliveries or create tasks.
        block();
    }
    Ref<OBURLSession> self(this);
    _delegateQueue->addOperationWithBlock([self] { self->runDeliveries(); });
}

// --- Registration ---------------------------------------------------------------------

void obRegisterURLSessionProtocols(OBRegistry& r) {
    // The selector strings must match those used to look up a delegate's methods, such as the one
    // in invalidateIfDone, and the signatures must match the arguments passed.
    r.protocol("OBURLSessionDelegate").optional<void(OBURLSession*, OBError*)>("URLSession:didBecomeInvalidWithError:");
    r.protocol("OBURLSessionTaskDelegate")
        .inherits("OBURLSessionDelegate")
        .optional<void(OBURLSession*, OBURLSessionTask*, OBHTTPURLResponse*, OBURLRequest*, std::function<void(Ref<OBURLRequest>)>)>(
            "URLSession:task:willPerformHTTPRedirection:newRequest:completionHandler:")
        .optional<void(OBURLSession*, OBURLSessionTask*, int64_t, int64_t, int64_t)>(
            "URLSession:task:didSendBodyData:totalBytesSent:totalBytesExpectedToSend:")
        .optional<void(OBURLSession*, OBURLSessionTask*, OBURLRequest*, std::function<void(Ref<OBURLRequest>)>)>(
            "URLSession:task:_willSendRequestForEstablishedConnection:completionHandler:")
        .optional<void(OBURLSession*, OBURLSessionTask*, OBError*)>("URLSession:_willRetryBackgroundDataTask:withError:")
        .optional<void(OBURLSession*, OBURLSessionTask*, OBURLAuthenticationChallenge*,
                       std::function<void(int64_t, Ref<OBURLCredential>)>)>("URLSession:task:didReceiveChallenge:completionHandler:")
        .optional<void(OBURLSession*, OBURLSessionTask*, OBError*)>("URLSession:task:didCompleteWithError:");
    r.protocol("OBURLSessionDataDelegate")
        .inherits("OBURLSessionTaskDelegate")
        .optional<void(OBURLSession*, OBURLSessionDataTask*, OBURLResponse*, std::function<void(OBURLSessionResponseDisposition)>)>(
            "URLSession:dataTask:didReceiveResponse:completionHandler:")
        .optional<void(OBURLSession*, OBURLSessionDataTask*, OBData)>("URLSession:dataTask:didReceiveData:");
    // The finished-download method is the only required one in these protocols; a delegate may
    // leave out the others.
    r.protocol("OBURLSessionDownloadDelegate")
        .inherits("OBURLSessionTaskDelegate")
        .required<void(OBURLSession*, OBURLSessionDownloadTask*, OBURL*)>("URLSession:downloadTask:didFinishDownloadingToURL:")
        .optional<void(OBURLSession*, OBURLSessionDownloadTask*, int64_t, int64_t, int64_t)>(
            "URLSession:downloadTask:didWriteData:totalBytesWritten:totalBytesExpectedToWrite:");
    r.protocol("OBURLSessionAssetDownloadDelegate")
        .inherits("OBURLSessionDownloadDelegate")
        .optional<void(OBURLSession*, OBURLSessionAssetDownloadTask*, uint64_t)>("URLSession:assetDownloadTask:didReceiveDownloadToken:");
}

void OBURLSession::obRegister(OBRegistry& r) {
    // Lists what can be reached by selector name. The variants that take a completion handler, a
    // delegate or asset options are not in this table.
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
