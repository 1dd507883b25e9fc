/*
 * Carries downloads from a database row to their end. Ids are collected in walks and prepared a
 * backlog at a time; a prepared download becomes a URL session task, a handler session or a finish
 * operation, and _taskStates keys its state by that object. Session callbacks know their task, so
 * they go through the database to find the entry and write nothing if it is gone. Progress gathers
 * in a dirty set written by a one-shot timer. An entry must be stored before its task is resumed
 * or its operation queued, or callbacks find nothing.
 */
#include "vendord/downloads/pipeline/DownloadPipeline.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSVDialogResponse.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLAuthenticationChallenge.h"
#include "platform/net/OBURLCredential.h"
#include "platform/net/OBURLProtectionSpace.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionAssetDownloadTask.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/OBURLSessionDataTask.h"
#include "platform/net/OBURLSessionTask.h"
#include "platform/system/PSDeviceConditions.h"
#include "platform/system/PSFreeSpace.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/ApplicationHandle.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadPolicyManager.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/Transaction.h"
#include "vendord/downloads/database/TransactionEntity.h"
#include "vendord/downloads/pipeline/DownloadDataConsumer.h"
#include "vendord/downloads/pipeline/DownloadTransferErrors.h"
#include "vendord/downloads/pipeline/OBURLSessionTask+Daemon.h"
#include "vendord/downloads/pipeline/PerformDownloadOperation.h"
#include "vendord/downloads/pipeline/PipelineDownloadTaskState.h"
#include "vendord/downloads/pipeline/PrepareDownloadOperation.h"
#include "vendord/downloads/pipeline/PrepareDownloadResponse.h"
#include "vendord/downloads/install/FinishDownloadOperation.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/DaemonDialogOperation.h"
#include "vendord/frame/EventDispatcher.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>

OB_REGISTERS(DownloadPipeline);

namespace {

constexpr std::string_view kClassName = "DownloadPipeline";
constexpr std::string_view kQueuePrefix = "com.orivane.vendord.DownloadPipeline.";
// Off at the start: until setTransfersEnabled(true) the entry points pass their call on to
// DownloadsServiceSeams and return before they touch the queues or _taskStates.
std::atomic<bool> gTransfersEnabled{false};
// Guards both factories, this one and recoveryFactory(). Users copy the factory out under the lock
// and call the copy after the lock is let go, so a factory is free to call back into the pipeline,
// even to set another factory.
std::mutex gFactoryLock;
// A function-local static is built at its first use, so a factory can be set while other static
// objects are still being built.
DownloadPipeline::HandlerAuthenticationFactory& authenticationFactory() {
    static DownloadPipeline::HandlerAuthenticationFactory factory;
    return factory;
}

// The width stays at the number given because automatic adjustment is turned off. A width of 1
// runs the operations one after another.
Ref<VIOperationQueue> fixedQueue(std::string_view name, long width) {
    Ref<VIOperationQueue> queue = VIOperationQueue::make(std::string(kQueuePrefix) + std::string(name));
    queue->setAdjustsMaxConcurrentOperationCount(false);
    queue->setMaxConcurrentOperationCount(width);
    return queue;
}

// For log lines: the ids 7 and 9 give "7, 9", and an empty set gives an empty text.
std::string joinedIDs(const DownloadIDOrderedSet& ids) {
    std::string text;
    for (int64_t id : ids) text += (text.empty() ? "" : ", ") + std::to_string(id);
    return text;
}

OBArray idArray(const DownloadIDOrderedSet& ids) {
    OBArray values;
    for (int64_t id : ids) values.push_back(id);
    return values;
}

// The download controller above is reached by name.
Ref<OBObject> downloadController() {
    // The class and its selector are both looked up at run time, so a process without the
    // controller gets null here and the callers then tell no one. The lookups of the payment queue
    // and the handler manager below work the same way.
    OBClass* controllerClass = obClassNamed("DownloadController");
    if (!controllerClass || !obRespondsToSelector(controllerClass, obSel("controller"))) return nullptr;
    return obSendBoxed(controllerClass, obSel("controller")).object();
}

void notifyController(std::string_view selector, OBDictionary values, int64_t downloadID, const std::string& kind) {
    // The values are moved into the message, so a caller passes its dictionary here last.
    // _publishProgressOfDownload gives the in-app queue its copy first for this reason.
    Ref<OBObject> controller = downloadController();
    OBSel notify = obSel(selector);
    if (controller && obRespondsToSelector(controller.get(), notify)) obSendBoxed(controller.get(), notify, {OBValue(std::move(values)), downloadID, kind});
}

// The in-app payment queue (vendord/purchases) tells its clients of their content's progress; by name.
void notifyInAppQueue(OBDictionary values, int64_t downloadID) {
    OBClass* queueClass = obClassNamed("MicroPaymentQueue");
    if (!queueClass || !obRespondsToSelector(queueClass, obSel("paymentQueue"))) return;
    Ref<OBObject> queue = obSendBoxed(queueClass, obSel("paymentQueue")).object();
    OBSel notify = obSel("notifyClientsOfExternalPropertyChanges:ofDownloadID:");
    if (queue && obRespondsToSelector(queue.get(), notify)) obSendBoxed(queue.get(), notify, {OBValue(std::move(values)), downloadID});
}

// The client download handlers' manager (vendord/downloads/controller) is reached by name too.
Ref<OBObject> handlerManager() {
    OBClass* managerClass = obClassNamed("DownloadHandlerManager");
    if (!managerClass || !obRespondsToSelector(managerClass, obSel("handlerManager"))) return nullptr;
    return obSendBoxed(managerClass, obSel("handlerManager")).object();
}

// Does nothing when there is no manager or it lacks the selector, and gives no sign of it. What
// becomes of a session is learned later, through updateAfterSessionsChanged.
void sendToHandlerManager(std::string_view selector, int64_t sessionID) {
    Ref<OBObject> manager = handlerManager();
    OBSel sel = obSel(selector);
    if (manager && obRespondsToSelector(manager.get(), sel)) obSendBoxed(manager.get(), sel, {sessionID});
}

int64_t handlerSessionID(const OBObject* session) {
    // A null session and one that can't tell its id both give 0. The const_cast is there for the
    // message send, which wants a non-const receiver.
    OBSel sel = obSel("sessionID");
    return session && obRespondsToSelector(session, sel) ? obSendBoxed(const_cast<OBObject*>(session), sel).longLongValue() : 0;
}

DownloadPipeline::RecoveryFactory& recoveryFactory() {
    static DownloadPipeline::RecoveryFactory factory;
    return factory;
}

OBValue sendByName(OBObject* receiver, std::string_view selector) {
    // An empty OBValue stands for a null receiver or an unknown selector, so reads can be nested,
    // as in asking a session for its properties and these for their phase, without a check at each
    // step.
    OBSel sel = obSel(selector);
    return receiver && obRespondsToSelector(receiver, sel) ? obSendBoxed(receiver, sel) : OBValue();
}

// Tells the two forms of a Retry-After value apart: "120" has neither a comma nor GMT and is read
// as a number, while a date has a comma after the weekday and GMT at its end.
bool isHTTPDate(std::string_view text) { return text.find(',') != std::string_view::npos || text.find("GMT") != std::string_view::npos; }

}  // namespace

// MARK: - Making

Ref<DownloadPipeline> DownloadPipeline::initWithDownloadsDatabase(DownloadsDatabase* database) { return adopt(new DownloadPipeline(database)); }

// Preparation and background work run one at a time, processing and the two download queues up to
// three. Discretionary downloads have a queue of their own, so they can't use up the places of the
// others. The database is held weakly, which is why methods check database() before they use it.
DownloadPipeline::DownloadPipeline(DownloadsDatabase* database)
    : _database(database),
      _backgroundOperationQueue(fixedQueue("background", 1)),
      _preparationOperationQueue(fixedQueue("prepare", 1)),
      _processingOperationQueue(fixedQueue("processing", 3)),
      _discretionaryDownloadOperationQueue(fixedQueue("discretionaryDownloads", 3)),
      _nonDiscretionaryDownloadOperationQueue(fixedQueue("nonDiscretionaryDownloads", 3)) {}

// The handlers of the timers and of the notification hold the pipeline weakly, so an event already
// on its way finds nothing. A token below 0 means that no notification was registered. The
// sessions are told to finish their tasks, not to cancel them.
DownloadPipeline::~DownloadPipeline() {
    if (_progressTimer) _progressTimer->cancel();
    if (_reconnectTimer) _reconnectTimer->cancel();
    if (_spaceTimer) _spaceTimer->cancel();
    if (_spaceNotifyToken >= 0) PSNotifyCenter::shared()->cancel(_spaceNotifyToken);
    for (auto& [identifier, entry] : _urlSessions) entry.session->finishTasksAndInvalidate();
}

void DownloadPipeline::setTransfersEnabled(bool enabled) { gTransfersEnabled.store(enabled); }

void DownloadPipeline::setHandlerAuthenticationOperationFactory(HandlerAuthenticationFactory factory) {
    std::lock_guard guard(gFactoryLock);
    authenticationFactory() = std::move(factory);
}
bool DownloadPipeline::transfersEnabled() { return gTransfersEnabled.load(); }

// The default is read anew at each call, so a changed setting counts from the next call on.
bool DownloadPipeline::daemonHoldsTransfers() {
    return OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier))->boolForKey(DownloadPipelineHoldTransfersKey);
}

// Null once the database is gone. The returned Ref keeps the database alive while the caller uses
// it, so take it once per step and hold it rather than ask twice.
Ref<DownloadsDatabase> DownloadPipeline::database() const { return _database.lock(); }

DownloadIDOrderedSet DownloadPipeline::preparationDownloadIDs() const { return _preparationDownloadIDs; }

// Counts finish operations and handler sessions as well as URL session tasks, since _taskStates
// holds all three. An id comes once per entry, so a download with two entries is listed twice. The
// ids are sorted because the map is keyed by object, not by id.
std::vector<int64_t> DownloadPipeline::downloadIDsWithTasks() const {
    std::vector<int64_t> ids;
    for (const auto& [object, work] : _taskStates) ids.push_back(work.state->downloadIdentifier());
    std::sort(ids.begin(), ids.end());
    return ids;
}

size_t DownloadPipeline::URLSessionCount() const { return _urlSessions.size(); }

void DownloadPipeline::_disconnectAllTasksForTesting() {
    for (auto& [identifier, entry] : _urlSessions) entry.session->_disconnectAllTasksForTesting();
}

// A download that is in a handler session or a finish operation has no task and so no priority to
// tell.
std::optional<float> DownloadPipeline::taskPriorityForDownloadID(int64_t downloadID) const {
    for (const auto& [object, work] : _taskStates)
        if (auto* task = dynamic_cast<OBURLSessionTask*>(work.object.get()); task && work.state->downloadIdentifier() == downloadID) return task->priority();
    return std::nullopt;
}

// The pointer leads into _taskStates and is good until that entry is erased. Code that goes on to
// call _removeWork copies the state's Ref out first.
DownloadPipeline::Work* DownloadPipeline::_workForObject(const OBObject* object) {
    auto found = _taskStates.find(object);
    return found == _taskStates.end() ? nullptr : &found->second;
}

DownloadPipeline::Work* DownloadPipeline::_workForTask(const OBURLSessionTask* task) { return _workForObject(task); }

// An object without an entry is ignored, so the response and the completion block of a finish
// operation may both ask for the same removal.
void DownloadPipeline::_removeWork(const OBObject* object) {
    auto found = _taskStates.find(object);
    // A dirty state stays dirty: its last progress goes out with the next commit.
    if (found != _taskStates.end()) _taskStates.erase(found);
}

// MARK: - Entry points

void DownloadPipeline::addDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids) {
    // An id that is being prepared, or that has an entry in _taskStates, is left out. Of the ids
    // 4, 5 and 6, where 5 is being transferred, a walk is made for 4 and 6. Code that wants a
    // download begun again must therefore remove its entry before it calls this.
    DownloadsServiceSeams::shared()->pipelineAddDownloadsWithIdentifiers(ids);
    if (!transfersEnabled()) return;
    DownloadIDOrderedSet added;
    for (int64_t id : ids) {
        if (_preparationDownloadIDs.contains(id)) continue;
        bool working = std::any_of(_taskStates.begin(), _taskStates.end(), [&](const auto& entry) { return entry.second.state->downloadIdentifier() == id; });
        if (!working) added.add(id);
    }
    if (!added.empty()) {
        VSDebugLog(2, "[Download]: Adding download(s): %@", joinedIDs(added));
        _prepareDownloadsMatchingPredicate(VSSQLiteContainsPredicate::containsPredicateWithProperty_values("pid", idArray(added)), false, false);
    }
    _reloadKeepAliveAssertion();
}

DownloadIDOrderedSet DownloadPipeline::restartDownloadsWithIdentifiers(const DownloadIDOrderedSet& ids) {
    // While transfers are off the answer is what the seam gives. With transfers on it is the ids
    // whose task was cancelled here. The restart itself comes in _taskDidComplete, where the
    // Restart reason turns the cancel into a retry; the entry stays until then, as the completion
    // needs it to find the download.
    DownloadIDOrderedSet recorded = DownloadsServiceSeams::shared()->pipelineRestartDownloadsWithIdentifiers(ids);
    if (!transfersEnabled()) return recorded;
    DownloadIDOrderedSet restarted;
    for (auto& [object, work] : _taskStates) {
        auto* task = dynamic_cast<OBURLSessionTask*>(work.object.get());
        int64_t id = work.state->downloadIdentifier();
        if (!task || !ids.contains(id)) continue;
        VSDebugLog(2, "%@: Cancel task: %lu to restart download: %lld", kClassName, (unsigned long)task->taskIdentifier(), (long long)id);
        OBURLSessionTask_cancelWithMelodexStoreReason_error(task, DownloadTaskCancelReasonRestart, nullptr);
        restarted.add(id);
    }
    return restarted;
}

void DownloadPipeline::stopDownloadsWithIdentifiers_reason(const DownloadIDOrderedSet& ids, int64_t reason) {
    DownloadsServiceSeams::shared()->pipelineStopDownloadsWithIdentifiers_reason(ids, reason);
    if (!transfersEnabled()) return;
    // Erasing the operation frees its place in the backlog. Should its output still arrive,
    // _finishPreparation compares the stored operation with its own, so a newer one under the same
    // id is not erased, and isCancelled() ends the matter there.
    for (int64_t id : ids) {
        auto found = _preparationOperations.find(id);
        if (found == _preparationOperations.end()) continue;
        VSDebugLog(2, "%@: Stop preparation operation for download: %lld", kClassName, (long long)id);
        found->second->cancel();
        _preparationOperations.erase(found);
    }
    // The set outlives the operations: an id stays in it after its preparation is over, until
    // _performInTransaction takes it out. It is therefore cleared for all the ids, not just those
    // with an operation, and the walks then move on into the places freed.
    for (int64_t id : ids) _preparationDownloadIDs.remove(id);
    _continuePreparationWalks();
    std::vector<const OBObject*> stoppedSessions;
    // What a stop does depends on the object that holds the download. A task is cancelled with the
    // Stopped reason and its entry stays for the completion callback. An operation is asked to end
    // with a finish result, or cancelled if it doesn't take one. A handler session is paused or
    // cancelled by the manager, and its entry goes without waiting for news of it.
    for (auto& [object, work] : _taskStates) {
        int64_t id = work.state->downloadIdentifier();
        if (!ids.contains(id)) continue;
        if (auto* task = dynamic_cast<OBURLSessionTask*>(work.object.get())) {
            VSDebugLog(2, "%@: Stop task: %lu for download: %lld", kClassName, (unsigned long)task->taskIdentifier(), (long long)id);
            OBURLSessionTask_cancelWithMelodexStoreReason_error(task, DownloadTaskCancelReasonStopped, nullptr);
        } else if (work.isOperation) {
            // A paused download's finish runs on.
            if (reason == DownloadPipelineStopReasonPaused) continue;
            VSDebugLog(2, "%@: Cancel operation: %@ for download: %lld", kClassName, obClassNameOf(work.object.get()), (long long)id);
            OBSel stop = obSel("stopWithFinishResult:");
            if (obRespondsToSelector(work.object.get(), stop)) obSendBoxed(work.object.get(), stop, {int64_t(2)});
            else if (auto* operation = dynamic_cast<OBOperation*>(work.object.get())) operation->cancel();
        } else {
            int64_t sessionID = handlerSessionID(work.object.get());
            VSDebugLog(2, "%@: Stop session: %lld for download: %lld", kClassName, (long long)sessionID, (long long)id);
            sendToHandlerManager(reason == DownloadPipelineStopReasonPaused ? "pauseSessionWithID:" : "cancelSessionWithID:", sessionID);
            // Gathered here and removed after the loop, as erasing from _taskStates within it
            // would break the iteration.
            stoppedSessions.push_back(object);
        }
    }
    for (const OBObject* session : stoppedSessions) _removeWork(session);
    _reloadKeepAliveAssertion();
}

bool DownloadPipeline::_downloadIsForLegacyClientWithIdentifier(int64_t downloadID) const {
    return std::any_of(_taskStates.begin(), _taskStates.end(), [&](const auto& entry) {
        return entry.second.state->isLegacyClient() && entry.second.state->downloadIdentifier() == downloadID;
    });
}

void DownloadPipeline::prioritizeDownloadWithIdentifier(int64_t downloadID) {
    DownloadsServiceSeams::shared()->pipelinePrioritizeDownloadWithIdentifier(downloadID);
    if (!transfersEnabled()) return;
    // A legacy client's download is neither raised nor lowered: a request for it ends here, and
    // when another download is raised its task keeps the priority it has. The other tasks go back
    // to the default, so a download raised earlier loses its lead to the one asked for last.
    if (_downloadIsForLegacyClientWithIdentifier(downloadID)) {
        VSDebugLog(2, "%@: Ignoring request to reprioritize download %lld for legacy client.", kClassName, (long long)downloadID);
        return;
    }
    bool found = false;
    for (auto& [object, work] : _taskStates) {
        auto* task = dynamic_cast<OBURLSessionTask*>(work.object.get());
        if (!task) continue;
        int64_t id = work.state->downloadIdentifier();
        if (id == downloadID) {
            VSDebugLog(2, "[Download]: Reprioritizing to high task: %lu for download: %lld", (unsigned long)task->taskIdentifier(), (long long)id);
            task->setPriority(OBURLSessionTaskPriorityHigh);
            found = true;
        } else if (work.state->isLegacyClient()) {
            VSDebugLog(2, "%@: Not reprioritizing task for legacy client: %lu for download: %lld", kClassName, (unsigned long)task->taskIdentifier(), (long long)id);
        } else {
            VSDebugLog(2, "%@: Reprioritizing to default task: %lu to restart download: %lld", kClassName, (unsigned long)task->taskIdentifier(), (long long)id);
            task->setPriority(OBURLSessionTaskPriorityDefault);
        }
    }
    // No task was found, so the download may not have begun. Adding it starts its preparation, and
    // does nothing if it is already being prepared or is held by an operation or a handler
    // session.
    if (found) return;
    VSDebugLog(2, "[Download]: Reprioritized download: %lld", (long long)downloadID);
    DownloadIDOrderedSet one;
    one.add(downloadID);
    addDownloadsWithIdentifiers(one);
}

void DownloadPipeline::reconnectWithURLSessionTasks() {
    DownloadsServiceSeams::shared()->pipelineReconnectWithURLSessionTasks();
    if (!transfersEnabled()) return;
    // This call does what a pending reconnect would do, so its timer goes. Clearing the pointer
    // also lets _scheduleReconnect make a new timer at the next loss, including when it was the
    // timer's own handler that called.
    if (_reconnectTimer) {
        _reconnectTimer->cancel();
        _reconnectTimer = nullptr;
    }
    // A download without a state row has a null phase, block reason and restriction. IFNULL reads
    // them as waiting and 0, so such a download is still picked up; a comparison with null is not
    // true in SQL, and the row would be left out.
    std::string phase = "IFNULL(download_state.phase, \"VSDownloadPhaseWaiting\")";
    OBArray ended{std::string(VSDownloadPhaseFinished), std::string(VSDownloadPhaseFailed), std::string(VSDownloadPhasePaused),
                  std::string(VSDownloadPhaseCanceled)};
    // Picks what could run now: not blocked, not restricted, not a purchase, and neither finished,
    // failed, paused nor cancelled. These conditions are tested again for each slice when its
    // operations are made.
    auto runnable = VSSQLiteCompoundPredicate::predicateMatchingAllPredicates({
        VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("IFNULL(download_state.blocked_reason, 0)", 0),
        VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("IFNULL(download_state.is_restricted, 0)", 0),
        VSSQLiteCompoundPredicate::predicateMatchingAnyPredicates({VSSQLiteNullPredicate::isNullPredicateWithProperty("is_purchase"),
                                                                   VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_purchase", 0)}),
        VSSQLiteContainsPredicate::doesNotContainPredicateWithProperty_values(phase, std::move(ended)),
    });
    // The last argument filters out downloads that have an entry in _taskStates. This predicate
    // names no ids, so downloads already at work match it too and would otherwise be prepared a
    // second time.
    _prepareDownloadsMatchingPredicate(runnable, false, true);
}

// MARK: - Preparing

void DownloadPipeline::_prepareDownloadsMatchingPredicate(Ref<VSSQLitePredicate> predicate, bool ignoreDownloadHandlers, bool filtersExistingTasks) {
    // The ids are read once, in order_key order, and kept as the plan of the walk; the rows behind
    // them are read later, slice by slice. An empty result makes no walk, but walks begun earlier
    // are still moved on.
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    PreparationWalk walk{std::move(predicate), ignoreDownloadHandlers, filtersExistingTasks, {}, 0};
    db->readUsingTransactionBlock([&](DownloadsSession* session) {
        walk.ids = DownloadEntity::queryWithDatabase_predicate(session->database(), walk.predicate, {"order_key"})->copyEntityIdentifiers();
    });
    if (!walk.ids.empty()) _preparationWalks.push_back(std::move(walk));
    _continuePreparationWalks();
}

void DownloadPipeline::_continuePreparationWalks() {
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    // At most one page of preparations is outstanding. If a page were 10 and 7 were running, a
    // walk standing at index 20 would take the ids at 20 to 22 and move next to 23. The rest wait
    // until a preparation ends or is stopped, both of which call this again.
    const size_t backlog = PrepareDownloadOperation::DownloadPageSize;
    Weak<DownloadPipeline> weak(this);
    while (!_preparationWalks.empty() && _preparationOperations.size() < backlog) {
        PreparationWalk& walk = _preparationWalks.front();
        size_t end = std::min(walk.ids.size(), walk.next + backlog - _preparationOperations.size());
        std::vector<int64_t> slice(walk.ids.begin() + walk.next, walk.ids.begin() + end);
        // Moved on before the operations are made, so an id that the query no longer returns is
        // passed over, not tried again. It also keeps the loop from standing still when a whole
        // slice is skipped, as each round takes at least one id.
        walk.next = end;
        std::set<int64_t> existing;
        if (walk.filtersExistingTasks)
            for (const auto& [object, work] : _taskStates) existing.insert(work.state->downloadIdentifier());
        bool ignores = walk.ignoresDownloadHandlers;
        db->readUsingTransactionBlock([&](DownloadsSession* session) {
            // The walk's own condition again: a download may have moved on since the walk began.
            auto query = DownloadEntity::queryWithDatabase_predicate(session->database(), walk.predicate, {"order_key"});
            PrepareDownloadOperation::enumerateOperationsWithDownloadIdentifiers_query_session_usingBlock(
                slice, query.get(), session, [&](PrepareDownloadOperation* operation, bool*) {
                    int64_t id = operation->downloadIdentifier();
                    // Two walks may hold the same id. The one that comes to it first prepares it,
                    // and the other passes it by while the preparation is under way.
                    if (existing.count(id) || _preparationDownloadIDs.contains(id)) return;
                    operation->setIgnoresDownloadHandler(ignores);
                    // The pipeline is held weakly because it owns the operation through
                    // _preparationOperations; a strong pointer in the block would close a cycle
                    // and keep both alive.
                    operation->setOutputBlock([weak](PrepareDownloadOperation* op, PrepareDownloadResponse* response) {
                        if (Ref<DownloadPipeline> self = weak.lock()) self->_finishPreparation(op, response);
                    });
                    _preparationDownloadIDs.add(id);
                    // Entered in the set and the map before the operation is queued, so its output
                    // finds the bookkeeping in place however soon it comes.
                    _preparationOperations[id] = operation;
                    _preparationOperationQueue->addOperation(operation);
                });
        });
        // A used-up walk goes, and the loop turns to the next one while places are left. Walks are
        // served in the order in which they were asked for.
        if (walk.next >= walk.ids.size()) _preparationWalks.pop_front();
    }
    _reloadKeepAliveAssertion();
}

// Ends one preparation: it gives back the place in the backlog and wraps the response in a perform
// operation. The id stays in _preparationDownloadIDs until that operation has run its transaction,
// so the download can't be added a second time in between.
void DownloadPipeline::_finishPreparation(PrepareDownloadOperation* operation, PrepareDownloadResponse* response) {
    Ref<DownloadsDatabase> db = database();
    Ref<PrepareDownloadOperation> op(operation);
    if (db) {
        Weak<DownloadPipeline> weak(this);
        db->dispatchBlockAsync([weak, op] {
            Ref<DownloadPipeline> self = weak.lock();
            if (!self) return;
            // Compared by address and not just by id: a stop followed by a new add may have put
            // another operation under the same id, and that one must stay.
            auto found = self->_preparationOperations.find(op->downloadIdentifier());
            if (found != self->_preparationOperations.end() && found->second.get() == op.get()) self->_preparationOperations.erase(found);
            self->_continuePreparationWalks();
        });
    }
    if (operation->isCancelled() || !response) return;
    Ref<PerformDownloadOperation> perform = PerformDownloadOperation::initWithDownloadPipeline_response(this, response);
    // A response without a session configuration counts as not discretionary.
    bool discretionary = response->sessionConfiguration() && response->sessionConfiguration()->isDiscretionary();
    (discretionary ? _discretionaryDownloadOperationQueue : _nonDiscretionaryDownloadOperationQueue)->addOperation(perform.get());
}

// MARK: - Performing

Ref<OBURLSession> DownloadPipeline::_sessionForResponse(const PrepareDownloadResponse* response) {
    std::string identifier = response->URLSessionIdentifier();
    Ref<OBURLSession> session;
    Ref<DownloadsDatabase> db = database();
    if (!db) return nullptr;
    // One step on the database's queue: an identifier never gets a second session.
    db->dispatchBlockSync([&] {
        auto found = _urlSessions.find(identifier);
        if (found == _urlSessions.end()) {
            // The bound is looked at just before a session is added. If all of them are busy none
            // is dropped, and the map grows past kMaximumURLSessions rather than end a running
            // transfer.
            if (_urlSessions.size() >= kMaximumURLSessions) _invalidateOldestIdleSession();
            Ref<OBURLSessionConfiguration> configuration = response->sessionConfiguration();
            if (!configuration) return;
            Ref<OBURLSession> made = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, this, nullptr);
            found = _urlSessions.emplace(identifier, Session{made, 0}).first;
        }
        // A running number instead of a clock time: the lowest lastUse is the session unused for
        // longest, and two uses can't tie.
        found->second.lastUse = ++_sessionUses;
        session = found->second.session;
    });
    return session;
}

// A session is busy while an entry in _taskStates carries its identifier; entries of operations
// and handler sessions carry an empty one. With last uses 4, 6 and 9, where the first is busy, the
// one used at 6 goes. When no session is idle nothing is dropped.
void DownloadPipeline::_invalidateOldestIdleSession() {
    // Identifiers carry client ids, so their number is bounded by letting the least recently used idle one go.
    std::set<std::string> busy;
    for (const auto& [object, work] : _taskStates)
        if (!work.sessionIdentifier.empty()) busy.insert(work.sessionIdentifier);
    auto oldest = _urlSessions.end();
    for (auto it = _urlSessions.begin(); it != _urlSessions.end(); ++it)
        if (!busy.count(it->first) && (oldest == _urlSessions.end() || it->second.lastUse < oldest->second.lastUse)) oldest = it;
    if (oldest == _urlSessions.end()) return;
    VSDebugLog(2, "%@: Invalidating idle URL session: %@", kClassName, oldest->first);
    oldest->second.session->finishTasksAndInvalidate();
    _urlSessions.erase(oldest);
}

// The order of the steps matters. The task is made first, since its identifier is written in the
// transaction. The transaction then stores the entry in _taskStates, and the task is resumed last.
// If it were resumed earlier, its end could come before there is an entry, and _taskDidComplete
// would do nothing for the download.
void DownloadPipeline::_performDownloadOperation(PerformDownloadOperation* operation) {
    Ref<PrepareDownloadResponse> response = operation->response();
    Ref<DownloadsDatabase> db = database();
    if (!response || !db) return;
    int64_t id = response->downloadIdentifier();
    if (id == 0) VSDebugLog(1, "[Download]: Finshing prepare with 0 download ID");
    int64_t result = response->result();
    // These two results go on to fetch or finish an item, so they get a scratch directory; a
    // cancelled, queued or failed preparation does not.
    bool transfers = result == PrepareDownloadResultPrepared || result == PrepareDownloadResultFinishOnly;
    if (VSDownloadKindIsSoftwareKind(response->kind())) _logInstallStep_forDownloadIdentifier_success("Prepared download", id, transfers);
    if (transfers) {
        std::string scratch = DownloadDirectoryPathForDownloadID(id, true);
        if (response->bundleIdentifier())
            VSDebugLog(2, "[Download]: Created Scratch directory: %@ for download: %lld bundleIdentifier: %@", scratch, (long long)id, *response->bundleIdentifier());
        else
            VSDebugLog(2, "[Download]: Created Scratch directory: %@ for download: %lld", scratch, (long long)id);
    }
    Ref<OBURLSession> session = _sessionForResponse(response.get());
    Ref<OBURLSessionTask> task;
    if (result == PrepareDownloadResultPrepared && session) task = response->sessionTaskWithSession(session.get());
    Ref<OBObject> handlerSession;
    db->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        _performInTransaction(transaction, operation, response.get(), task.get(), &handlerSession);
        return true;
    });
    // A client's handler took the download. It is begun after the transaction, when its entry is
    // in _taskStates and news of the session can be matched to it. A task made beforehand has no
    // entry and was not resumed, so it is cancelled, and its completion changes no row.
    if (handlerSession) {
        int64_t sessionID = handlerSessionID(handlerSession.get());
        VSDebugLog(2, "[Download]: Starting handler: %lld for download: %lld", (long long)sessionID, (long long)id);
        sendToHandlerManager("beginSessionWithID:", sessionID);
        if (task) task->cancel();
        return;
    }
    if (!task) return;
    std::string sessionName = response->URLSessionIdentifier();
    if (response->bundleIdentifier())
        VSDebugLog(2, "[Download]: Starting task: %lu with priority: %ld for download: %lld bundleIdentifier: %@ in session: %@",
                   (unsigned long)task->taskIdentifier(), (long)response->taskPriority(), (long long)id, *response->bundleIdentifier(), sessionName);
    else
        VSDebugLog(2, "[Download]: Starting task: %lu with priority: %ld for download: %lld in session: %@", (unsigned long)task->taskIdentifier(),
                   (long)response->taskPriority(), (long long)id, sessionName);
    // Music and music videos keep their perform operation waiting until the completion callback
    // signals it. It goes into the map before the task is resumed, or a quick end would find
    // nothing to signal. The map has a lock of its own because it is used outside the database's
    // queue.
    if (response->kind() == VSDownloadKindMusic || response->kind() == VSDownloadKindMusicVideo) {
        operation->setWaitForDownload(true);
        std::lock_guard guard(_operationsLock);
        _downloadOperationsByTask[task.get()] = operation;
    }
    task->resume();
}

// Settles who holds the download from here on: a handler session if the manager opens one, else
// the task, else nobody, in which case the result itself is acted on. The id leaves
// _preparationDownloadIDs in the same step in which the entry appears, so
// addDownloadsWithIdentifiers sees no gap between the two.
void DownloadPipeline::_performInTransaction(DownloadsTransaction* transaction, PerformDownloadOperation*, PrepareDownloadResponse* response,
                                             OBURLSessionTask* task, Ref<OBObject>* handlerSession) {
    int64_t id = response->downloadIdentifier();
    int64_t result = response->result();
    Ref<PipelineDownloadTaskState> state = PipelineDownloadTaskState::initWithPrepareDownloadResponse(response);
    bool transfers = result == PrepareDownloadResultPrepared || result == PrepareDownloadResultFinishOnly;
    if (transfers)
        if (auto row = DownloadEntity::initWithPersistentID_inDatabase(id, transaction->database())) row->moveStoreMetadataToFolder();
    // Handlers are offered the download unless the response says to ignore them.
    // _releaseDownloadHandlerSession_withTaskState asks for that when a handler gives a download
    // back; otherwise the same download would be offered again at once.
    if (!response->ignoresDownloadHandler() && transfers) {
        OBDictionary values = _downloadSessionPropertyValuesWithPhase_taskState_databaseSession(std::string(VSDownloadPhaseDownloading), state.get(), transaction);
        Ref<OBObject> manager = handlerManager();
        OBSel open = obSel("openSessionWithPropertyValues:");
        if (manager && obRespondsToSelector(manager.get(), open)) *handlerSession = obSendBoxed(manager.get(), open, {OBValue(std::move(values))}).object();
    }
    if (*handlerSession) {
        _taskStates[handlerSession->get()] = Work{*handlerSession, state, false, {}};
        _setDownloadPhase_forDownloadIdentifier_databaseTransaction(VSDownloadPhaseDownloading, id, transaction);
    } else if (task) {
        if (auto asset = DownloadAssetEntity::initWithPersistentID_inDatabase(response->mediaAssetIdentifier(), transaction->database())) {
            // The identifier ties the asset's row to the running task and is set back to 0 when
            // the task ends. A size of 0 or less leaves bytes_total as it is.
            OBDictionary values{{"url_session_task_id", int64_t(task->taskIdentifier())}};
            if (response->mediaAssetSize() > 0) values.set("bytes_total", response->mediaAssetSize());
            asset->setValuesWithDictionary(values);
        }
        // The session's identifier is kept with the task so that _invalidateOldestIdleSession sees
        // the session as busy. The handler's entry above needs none.
        _taskStates[task] = Work{Ref<OBObject>(task), state, false, response->URLSessionIdentifier()};
    } else {
        _applyPrepareResult(transaction, response);
    }
    // A cancelled download has no use for the extra work. One that is left queued may be prepared
    // again later, and its background operations would then run twice.
    bool backgroundWork = result != PrepareDownloadResultCancel && result != PrepareDownloadResultLeaveQueued;
    if (backgroundWork)
        for (const Ref<OBObject>& work : response->backgroundOperations())
            if (auto* background = dynamic_cast<OBOperation*>(work.get())) {
                background->setQualityOfService(OBQualityOfServiceBackground);
                // An application's icon load belongs to its placeholder, which the workspace runs.
                if (background->obClass()->name() == "LoadSoftwareThumbnailOperation")
                    DownloadsServiceSeams::shared()->workspaceAddPlaceholderThumbnailOperation(background);
                else
                    _backgroundOperationQueue->addOperation(background);
            }
    // Taken out whatever the result was, so a download left queued or failed can be added again.
    _preparationDownloadIDs.remove(id);
    _reloadKeepAliveAssertion();
}

void DownloadPipeline::_applyPrepareResult(DownloadsTransaction* transaction, PrepareDownloadResponse* response) {
    int64_t id = response->downloadIdentifier();
    // Reached when neither a handler nor a task took the download. Finish only goes straight on to
    // processing, and leave queued writes nothing, so the row can be picked up again later.
    // Whatever else comes is a failure, including a prepared result for which no task could be
    // made.
    switch (response->result()) {
    case PrepareDownloadResultCancel:
        VSDebugLog(2, "[Download]: Cancel download after failed prepare: %lld", (long long)id);
        transaction->finishDownloadWithID_finalPhase(id, VSDownloadPhaseCanceled, false);
        return;
    case PrepareDownloadResultFinishOnly: {
        if (response->isPerDeviceDownload() && !response->downloadRestoreState().isNull()) {
            DownloadEntity::initWithPersistentID_inDatabase(id, transaction->database())->setValue_forProperty(response->downloadRestoreState(),
                                                                                                              "download_state.restore_state");
            VSDebugLog(2, "[Download]: Updated per device download: %lld restore state to: %@", (long long)id, response->downloadRestoreState());
        }
        VSDebugLog(2, "[Download]: Processing download after \"finish only\" response: %lld", (long long)id);
        Ref<PipelineDownloadTaskState> state = PipelineDownloadTaskState::initWithPrepareDownloadResponse(response);
        _setDownloadPhase_forDownloadIdentifier_databaseTransaction(VSDownloadPhaseProcessing, id, transaction);
        _procezuDadorizaWithTaskState_databaseSession_setupBlock(state.get(), transaction, nullptr);
        return;
    }
    case PrepareDownloadResultLeaveQueued:
        VSDebugLog(2, "[Download]: Queue download: %lld to discover assets later.", (long long)id);
        return;
    default:
        VSDebugLog(1, "[Download]: Fail download after failed prepare: %lld", (long long)id);
        _failDownloadWithIdentifier_error_transaction(id, response->error(), transaction);
        // The download is failed and listed as waiting for space. The retry looks for that failed
        // phase and resets the download once there is room.
        if (IsOutOfSpaceError(response->error())) _waitForSpaceWithDownloadIdentifier(id);
    }
}

OBDictionary DownloadPipeline::_downloadSessionPropertyValuesWithPhase_taskState_databaseSession(const std::optional<std::string>& phase,
                                                                                                const PipelineDownloadTaskState* state,
                                                                                                DownloadsSession* session) {
    auto download = DownloadEntity::initWithPersistentID_inDatabase(state->downloadIdentifier(), session->database());
    // What a handler is told of a download: the client and handler from the row, the two ids from
    // the state. The phase is left out when none is given, as for an authentication challenge.
    OBDictionary values{{"clientIdentifier", download->valueForProperty("client_id")},
                        {"handlerIdentifier", download->valueForProperty("handler_id").longLongValue()},
                        {"downloadIdentifier", state->downloadIdentifier()},
                        {"assetIdentifier", state->mediaAssetIdentifier()}};
    if (phase) values.set("downloadPhase", *phase);
    return values;
}

// MARK: - Shared steps

void DownloadPipeline::_setDownloadPhase_forDownloadIdentifier_databaseTransaction(std::string_view phase, int64_t downloadID,
                                                                                   DownloadsTransaction* transaction) {
    // Writes the phase and tells the controller's clients in one go, so callers send no notice of
    // their own. The notice goes out inside the transaction, ahead of its commit. The
    // transaction's changeset isn't touched here; a caller that wants a change of status in it
    // adds that itself.
    if (downloadID == 0) VSDebugLog(1, "[Download]: Setting phase with download ID of 0");
    auto download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, transaction->database());
    download->setValue_forProperty(std::string(phase), "download_state.phase");
    notifyController("notifyClientsOfPropertyChanges:forDownloadID:downloadKind:", OBDictionary{{std::string(VSDownloadPropertyDownloadPhase), std::string(phase)}},
                     downloadID, download->downloadKind());
}

void DownloadPipeline::_failDownloadWithIdentifier_error_transaction(int64_t downloadID, const Ref<OBError>& error, DownloadsTransaction* transaction) {
    auto download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, transaction->database());
    // failWithError returns a changeset, which is merged into the one of the transaction, or it
    // would be dropped here.
    transaction->unionChangeset(download->failWithError(error).get());
}

void DownloadPipeline::_logDownloadEvent_forTaskWithState_session(std::string_view name, const PipelineDownloadTaskState* state, DownloadsSession* session) {
    if (!state) return;
    OBDictionary details = session->newEventDictionaryWithDownloadIdentifier_assetIdentifier(state->downloadIdentifier(), state->mediaAssetIdentifier());
    EventDispatcher::eventDispatcher()->postEventWithName_userInfo(std::string(name), std::move(details));
}

void DownloadPipeline::_reloadKeepAliveAssertion() {
    // The assertion is held while a download is being prepared or an operation has an entry; a
    // transferring task or a handler session alone doesn't hold it. Call this after a change to
    // _preparationDownloadIDs or _taskStates. It acts when the answer has changed, so each take is
    // matched by one release.
    bool wants = !_preparationDownloadIDs.empty() ||
                 std::any_of(_taskStates.begin(), _taskStates.end(), [](const auto& entry) { return entry.second.isOperation; });
    if (wants == _holdingKeepAliveAssertion) return;
    _holdingKeepAliveAssertion = wants;
    if (wants) Daemon::daemon()->takeKeepAliveAssertion(std::string(DownloadPipelineKeepAliveAssertion));
    else Daemon::daemon()->releaseKeepAliveAssertion(std::string(DownloadPipelineKeepAliveAssertion));
}

void DownloadPipeline::_queueFinishOperation_withTaskState(VIOperation* operation, PipelineDownloadTaskState* state) {
    Ref<DownloadsDatabase> db = database();
    if (!operation || !state || !db) return;
    // Stored before the operation is queued, as its response is matched to the download through
    // this entry. The same state object goes on under the new key, so the progress of the transfer
    // carries over into the finish.
    _taskStates[operation] = Work{Ref<OBObject>(operation), Ref<PipelineDownloadTaskState>(state), true, {}};
    operation->setQualityOfService(OBQualityOfServiceBackground);
    Weak<DownloadPipeline> weak(this);
    // Held weakly: once the operation is gone, its address may name a newer operation's work.
    Weak<OBObject> ended(static_cast<OBObject*>(operation));
    // Clears up after an operation that ended without its response having removed the entry, which
    // would otherwise hold the keep-alive assertion. It goes through the database's queue because
    // _taskStates is changed there.
    operation->setCompletionBlock([weak, ended] {
        Ref<DownloadPipeline> self = weak.lock();
        Ref<DownloadsDatabase> database = self ? self->database() : nullptr;
        if (!database) return;
        database->dispatchBlockAsync([weak, ended] {
            Ref<DownloadPipeline> pipeline = weak.lock();
            Ref<OBObject> finished = ended.lock();
            if (!pipeline || !finished) return;
            if (Work* work = pipeline->_workForObject(finished.get()); work && work->object.get() == finished.get()) pipeline->_removeWork(finished.get());
            pipeline->_reloadKeepAliveAssertion();
        });
    });
    _processingOperationQueue->addOperation(operation);
    _reloadKeepAliveAssertion();
}

// MARK: - Processing and finishing

void DownloadPipeline::_procezuDadorizaWithTaskState_databaseSession_setupBlock(PipelineDownloadTaskState* state, DownloadsSession* session,
                                                                                 FinishSetupBlock setup) {
    // The transfer counts as complete from here on, also for a download that needed none, so the
    // overall progress goes on with the finish part alone.
    state->setTransferProgress(1.0);
    _markDirty(state, true);
    int64_t id = state->downloadIdentifier();
    Ref<ApplicationHandle> handle = _applicationHandleForDownloadIdentifier_databaseTransaction(id, session);
    // Without an application handle there is nothing to wait for, and the finish is queued within
    // this call. Otherwise the workspace calls back later, when the session given here may be
    // over, so the block opens a read of its own.
    if (!handle) return _queueFinishDownloadWithtaskState_databaseSession_setupBlock(state, session, std::move(setup));
    // An application is installed once its on-demand resources are in.
    Weak<DownloadPipeline> weak(this);
    // The block holds the state itself, as the task's entry in _taskStates is removed while the
    // resources are still awaited.
    Ref<PipelineDownloadTaskState> held(state);
    DownloadsServiceSeams::shared()->workspaceWaitForOnDemandResourceDownloads(handle.get(), [weak, held, setup] {
        Ref<DownloadPipeline> self = weak.lock();
        Ref<DownloadsDatabase> db = self ? self->database() : nullptr;
        if (!db) return;
        db->dispatchBlockAsync([weak, held, setup] {
            Ref<DownloadPipeline> pipeline = weak.lock();
            Ref<DownloadsDatabase> database = pipeline ? pipeline->database() : nullptr;
            if (!database) return;
            database->readUsingTransactionBlock(
                [&](DownloadsSession* readSession) { pipeline->_queueFinishDownloadWithtaskState_databaseSession_setupBlock(held.get(), readSession, setup); });
        });
    });
}

void DownloadPipeline::_queueFinishDownloadWithtaskState_databaseSession_setupBlock(PipelineDownloadTaskState* state, DownloadsSession* session,
                                                                                     FinishSetupBlock setup) {
    Ref<FinishDownloadOperation> operation = FinishDownloadOperation::initWithDownloadIdentifier_databaseSession(state->downloadIdentifier(), session);
    Weak<DownloadPipeline> weak(this);
    Ref<PipelineDownloadTaskState> held(state);
    // The fraction is worked out before the hop to the database's queue, so the progress object
    // isn't read later, when it may have moved on. A value of 30 with a maximum of 120 gives 0.25.
    // A maximum of 0 or less is dropped, which keeps the division from going wrong.
    operation->setProgressBlock([weak, held](FinishDownloadOperation*, VSOperationProgress* progress) {
        Ref<DownloadPipeline> self = weak.lock();
        Ref<DownloadsDatabase> db = self ? self->database() : nullptr;
        if (!db || !progress || progress->maxValue() <= 0) return;
        double fraction = double(progress->currentValue()) / double(progress->maxValue());
        db->dispatchBlockAsync([weak, held, fraction] {
            if (Ref<DownloadPipeline> pipeline = weak.lock()) {
                held->setFinishProgress(fraction);
                pipeline->_markDirty(held.get(), true);
            }
        });
    });
    operation->setOutputBlock([weak](FinishDownloadOperation* finished, FinishDownloadResponse* response) {
        if (Ref<DownloadPipeline> self = weak.lock()) self->_finishDownloadWithOperation_response(finished, response);
        // Cleared once the result is in, which lets go of the state that the block holds.
        finished->setProgressBlock(nullptr);
    });
    // Run before the operation is queued, so that an initial or released phase is in place when it
    // starts.
    if (setup) setup(operation.get());
    _queueFinishOperation_withTaskState(operation.get(), state);
}

void DownloadPipeline::_finishDownloadWithOperation_response(FinishDownloadOperation* operation, FinishDownloadResponse* response) {
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    Weak<DownloadPipeline> weak(this);
    Ref<FinishDownloadOperation> finished(operation);
    Ref<FinishDownloadResponse> answer(response);
    // The entry is looked up inside the transaction, and nothing is written if it is gone. The
    // state is held by its own Ref, since it is used after the entry it came from is removed.
    db->modifyAsyncUsingTransactionBlock([weak, finished, answer](DownloadsTransaction* transaction) {
        Ref<DownloadPipeline> self = weak.lock();
        Work* work = self ? self->_workForObject(static_cast<VIOperation*>(finished.get())) : nullptr;
        if (!work) return false;
        Ref<PipelineDownloadTaskState> state = work->state;
        self->_applyFinishResponse(transaction, state.get(), answer.get());
        int64_t automaticType = state->automaticType();
        // Removed after the response is applied, so a handler session can take the state over
        // first, and before the bulletin check, where this very update would otherwise count as
        // still running.
        self->_removeWork(static_cast<VIOperation*>(finished.get()));
        self->_postUpdateBulletinIfNeededAfterAutomaticType(automaticType);
        self->_reloadKeepAliveAssertion();
        return true;
    });
}

void DownloadPipeline::_setMediaAssetValues(DownloadsSession* session, const PipelineDownloadTaskState* state, OBDictionary values) {
    if (auto asset = DownloadAssetEntity::initWithPersistentID_inDatabase(state->mediaAssetIdentifier(), session->database()))
        asset->setValuesWithDictionary(values);
}

void DownloadPipeline::_applyFinishResponse(DownloadsTransaction* transaction, PipelineDownloadTaskState* state, FinishDownloadResponse* response) {
    int64_t id = state->downloadIdentifier();
    // No response counts as a failure. The cases below that read the response can't be reached
    // without one.
    int64_t result = response ? response->result() : FinishDownloadResultFailed;
    Ref<OBError> error = response ? Ref<OBError>(response->error()) : nullptr;
    if (VSDownloadKindIsSoftwareKind(state->kind())) _logInstallStep_forDownloadIdentifier_success("Finished download", id, result == FinishDownloadResultSuccess);
    switch (result) {
    case FinishDownloadResultFailed:
        // A chain that gave no answer failed without saying why: the download fails rather than waits forever.
        if (!error) error = VSError(VSErrorUnknown, "The download could not be finished.");
        VSDebugLog(1, "[Download]: Fail download: %lld after error: %@", (long long)id, error);
        // For an error that spoils the file the asset no longer counts as downloaded, so it isn't
        // taken for a finished transfer later. For other errors the flag stays as it is.
        if (ErrorInvalidatesDownloadedAsset(error.get())) _setMediaAssetValues(transaction, state, OBDictionary{{"is_downloaded", false}});
        _failDownloadWithIdentifier_error_transaction(id, error, transaction);
        return;
    case FinishDownloadResultAssetBlocked:
        // Both values are written before the retry, so the preparation that follows sees this
        // asset as blocked and not downloaded.
        _setMediaAssetValues(transaction, state, OBDictionary{{"blocked_reason", response->assetBlockedReason()}, {"is_downloaded", false}});
        transaction->retryDownloadWithIdentifier(id);
        return;
    case FinishDownloadResultDownloadRemoved:
        VSDebugLog(2, "[Download]: Ignoring finish result after download removed: %lld", (long long)id);
        return;
    case FinishDownloadResultFailedPermanently:
        VSDebugLog(1, "[Download]: Cancel failed download: %lld after error: %@", (long long)id, error);
        transaction->finishDownloadWithID_finalPhase(id, VSDownloadPhaseCanceled, false);
        return;
    case FinishDownloadResultSuccess:
        VSDebugLog(2, "[Download]: Download operation complete for download: %lld", (long long)id);
        if (!response->mediaAssetInstallPath().empty())
            _setMediaAssetValues(transaction, state, OBDictionary{{"destination_url", OBURL::fileURLWithPath(response->mediaAssetInstallPath())->absoluteString()}});
        // Marked before the final phase is written, so that a commit of the full progress follows
        // even though the entry is removed right after.
        state->setFinishProgress(1.0);
        _markDirty(state, true);
        transaction->finishDownloadWithID_finalPhase(id, VSDownloadPhaseFinished, false);
        return;
    case FinishDownloadResultUsingHandler: {
        // The session takes the state over under its own key before the operation's entry is
        // removed, so the download has an entry throughout and isn't prepared a second time. The
        // session is begun after that, when news of it can be matched. Without a session the
        // operation's entry is simply removed.
        Ref<OBObject> session(response->downloadHandlerSession());
        if (!session) return;
        _taskStates[session.get()] = Work{session, Ref<PipelineDownloadTaskState>(state), false, {}};
        OBValue properties = sendByName(session.get(), "sessionProperties");
        std::string phase = sendByName(properties.object().get(), "downloadPhase").stringValue();
        if (!phase.empty()) _setDownloadPhase_forDownloadIdentifier_databaseTransaction(phase, id, transaction);
        int64_t sessionID = handlerSessionID(session.get());
        VSDebugLog(2, "%@: Starting handler: %lld for download: %lld", kClassName, (long long)sessionID, (long long)id);
        sendToHandlerManager("beginSessionWithID:", sessionID);
        return;
    }
    case FinishDownloadResultFailedInstallationVerification:
        VSDebugLog(1, "[Download]: Cancel failed download due to verfication error: %lld after error: %@", (long long)id, error);
        if (Ref<ApplicationHandle> handle = _applicationHandleForDownloadIdentifier_databaseTransaction(id, transaction)) {
            VSDebugLog(2, "[Download]: Removing placeholder for %@", handle->description());
            DownloadsServiceSeams::shared()->workspacePlaceholder("uninstallPlaceholderForApplicationHandle:", handle.get());
        }
        transaction->finishDownloadWithID_finalPhase(id, VSDownloadPhaseCanceled, false);
        return;
    case FinishDownloadResultKeepingSafeHarborData:
        VSDebugLog(2, "[Download]: Saved safe harbor data for download: %lld with bundleIdentifier: %@", (long long)id,
                   state->bundleIdentifier().value_or(std::string()));
        state->setFinishProgress(1.0);
        _markDirty(state, true);
        {
            // Looked up ahead of finishDownloadWithID_finalPhase, because the handle is built from
            // the download's row, which may not outlast that call.
            Ref<ApplicationHandle> handle = _applicationHandleForDownloadIdentifier_databaseTransaction(id, transaction);
            transaction->finishDownloadWithID_finalPhase(id, VSDownloadPhaseCanceled, false);
            if (handle) DownloadsServiceSeams::shared()->workspacePlaceholder("resetProgressForApplicationHandle:", handle.get());
        }
        return;
    default:
        return;
    }
}

void DownloadPipeline::_postUpdateBulletinIfNeededAfterAutomaticType(int64_t automaticType) {
    // The bulletin is posted when the last entry with automatic type 2 is gone. Of two such
    // downloads, the first to end finds the other still there and posts nothing; the second posts.
    // Callers must remove their own entry before they ask, or the bulletin would not come.
    if (automaticType != 2 || DownloadsServiceSeams::shared()->gallimartdShouldUseGallimartdForUpdates()) return;
    bool updating = std::any_of(_taskStates.begin(), _taskStates.end(), [](const auto& entry) { return entry.second.state->automaticType() == 2; });
    if (!updating) DaemonServiceSeams::shared()->sendToService("SoftwareUpdatesStore", "defaultStore", "postBulletinForInstalledUpdates");
}

// MARK: - Handler sessions

void DownloadPipeline::updateAfterSessionsChanged(const OBValue& sessions) {
    DownloadsServiceSeams::shared()->pipelineUpdateAfterSessionsChanged(sessions);
    if (!transfersEnabled()) return;
    DownloadIDOrderedSet readd;
    for (size_t i = 0; i < sessions.count(); ++i)
        if (Ref<OBObject> session = sessions[i].object()) _updateAfterSessionChanged(session.get(), &readd);
    // Gathered over the whole list and added after the loop, when the entries of these sessions
    // are gone; addDownloadsWithIdentifiers skips a download that still has one.
    if (!readd.empty()) addDownloadsWithIdentifiers(readd);
    _reloadKeepAliveAssertion();
}

void DownloadPipeline::_updateAfterSessionChanged(OBObject* changed, DownloadIDOrderedSet* readd) {
    int64_t sessionID = handlerSessionID(changed);
    // Matched by session id and not by address, since the changed object need not be the one
    // stored. Operations and URL session tasks are ruled out first, as the id means something for
    // handler sessions alone.
    auto found = std::find_if(_taskStates.begin(), _taskStates.end(), [&](const auto& entry) {
        const Work& work = entry.second;
        return !work.isOperation && !dynamic_cast<OBURLSessionTask*>(work.object.get()) && handlerSessionID(work.object.get()) == sessionID;
    });
    if (found == _taskStates.end()) return;
    // Session and state are copied out of the entry, as most cases remove it and then go on with
    // both.
    Ref<OBObject> session = found->second.object;
    Ref<PipelineDownloadTaskState> state = found->second.state;
    int64_t id = state->downloadIdentifier();
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    std::string phase = sendByName(sendByName(changed, "sessionProperties").object().get(), "downloadPhase").stringValue();
    int64_t sessionState = sendByName(changed, "sessionState").longLongValue();
    Ref<OBError> error = obCast<OBError>(sendByName(changed, "error").object());
    // State 0 brings progress while the phase is downloading, 6 and 10 give the download back to
    // the daemon, 7 has it prepared again, 8 fails it and 9 hands it on to the next phase. Other
    // values just drop the entry. State 0 is the one that keeps it.
    switch (sessionState) {
    case 0:
        if (phase == VSDownloadPhaseDownloading) {
            state->setTransferProgress(sendByName(changed, "percentComplete").doubleValue());
            _markDirty(state.get(), true);
        }
        return;
    case 6:
        _removeWork(session.get());
        _disavowDownloadHandlerSession_withTaskState(changed, state.get());
        return;
    case 7:
        readd->add(id);
        break;
    case 8:
        db->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            VSDebugLog(1, "[Download]: Fail download: %lld after session error: %@", (long long)id, error);
            _setMediaAssetValues(transaction, state.get(), OBDictionary{{"is_downloaded", false}});
            _failDownloadWithIdentifier_error_transaction(id, error ? error : VSError(VSErrorUnknown, "The download handler failed."), transaction);
            return true;
        });
        break;
    case 9: {
        static const std::vector<std::string> chain{std::string(VSDownloadPhaseDownloading), std::string(VSDownloadPhaseProcessing),
                                                    std::string(VSDownloadPhaseDataRestore), std::string(VSDownloadPhaseInstalling)};
        // The phase that the handler ended with picks where the daemon goes on. After downloading
        // the finish starts at processing, and after processing at data restore. Installing is the
        // last in the chain, so the download is marked finished without a finish operation.
        auto at = std::find(chain.begin(), chain.end(), phase);
        _removeWork(session.get());
        if (at != chain.end() && at + 1 == chain.end()) {
            db->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
                return transaction->finishDownloadWithID_finalPhase(id, VSDownloadPhaseFinished, false);
            });
            return;
        }
        // A phase outside the chain finishes from the chain's start: nothing the handler did is taken as installed.
        std::optional<std::string> next = at == chain.end() ? std::nullopt : std::optional<std::string>(*(at + 1));
        _processWithSetup(state.get(), [next](FinishDownloadOperation* operation) {
            if (next) operation->setInitialDownloadPhase(next);
        });
        return;
    }
    case 10:
        _removeWork(session.get());
        _releaseDownloadHandlerSession_withTaskState(changed, state.get());
        return;
    default:
        break;
    }
    _removeWork(session.get());
}

void DownloadPipeline::_processWithSetup(PipelineDownloadTaskState* state, FinishSetupBlock setup) {
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    // Gives a read session to callers that are outside a transaction, and runs the same steps as a
    // transfer that has just ended.
    db->readUsingTransactionBlock([&](DownloadsSession* session) { _procezuDadorizaWithTaskState_databaseSession_setupBlock(state, session, setup); });
}

// A handler that was required and disavows fails the download. The exception is a restore whose
// restore state is not 1: it goes on to the daemon's own handling, as does a download that didn't
// require its handler.
void DownloadPipeline::_disavowDownloadHandlerSession_withTaskState(OBObject* session, PipelineDownloadTaskState* state) {
    Ref<DownloadsDatabase> db = database();
    bool failed = false;
    if (db && state->requiresDownloadHandler()) {
        int64_t id = state->downloadIdentifier();
        Ref<OBError> error = obCast<OBError>(sendByName(session, "error").object());
        db->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            OBArray row = DownloadEntity::initWithPersistentID_inDatabase(id, transaction->database())
                              ->getValues_forProperties({"is_restore", "download_state.restore_state"});
            if (row[0].boolValue() && row[1].longLongValue() != 1) return false;
            VSDebugLog(1, "[Download] Fail download: %lld after disavow from required handler", (long long)id);
            _failDownloadWithIdentifier_error_transaction(id, error ? error : VSError(VSErrorUnknown, "The required download handler disavowed the download."),
                                                          transaction);
            failed = true;
            return true;
        });
    }
    // A download failed here is not then transferred or installed by the daemon after all.
    if (!failed) _releaseDownloadHandlerSession_withTaskState(session, state);
}

void DownloadPipeline::_releaseDownloadHandlerSession_withTaskState(OBObject* session, PipelineDownloadTaskState* state) {
    // The phase decides how much is left to do. Given back while downloading, the download is
    // prepared from the start with handlers ignored. In any other phase a finish operation is
    // queued that starts at the phase the handler left off in.
    std::string phase = sendByName(sendByName(session, "sessionProperties").object().get(), "downloadPhase").stringValue();
    if (phase == VSDownloadPhaseDownloading) {
        // The daemon transfers it itself.
        _prepareDownloadsMatchingPredicate(VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("pid", state->downloadIdentifier()), true, false);
        return;
    }
    _processWithSetup(state, [phase](FinishDownloadOperation* operation) {
        operation->setHandlerReleasedDownloadPhase(phase);
        operation->setInitialDownloadPhase(phase);
    });
}

// MARK: - Transfers

void DownloadPipeline::_modifyAsyncForWorkOfTask(OBURLSessionTask* task, std::function<void(DownloadPipeline*, Work*, DownloadsTransaction*)> body) {
    // The common path of the delegate callbacks that write. It holds the task, finds its entry
    // again inside the transaction and gives body a Work pointer. That pointer is good for the
    // call alone, so body must not keep it or use it after removing the entry.
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    Weak<DownloadPipeline> weak(this);
    Ref<OBURLSessionTask> held(task);
    db->modifyAsyncUsingTransactionBlock([weak, held, body](DownloadsTransaction* transaction) {
        Ref<DownloadPipeline> self = weak.lock();
        Work* work = self ? self->_workForTask(held.get()) : nullptr;
        // A task of an earlier run, or one whose download left the pipeline: nothing to write.
        if (!work) return false;
        body(self.get(), work, transaction);
        return true;
    });
}

void DownloadPipeline::URLSession_task__willSendRequestForEstablishedConnection_completionHandler(
    OBURLSession*, OBURLSessionTask* task, OBURLRequest* request, std::function<void(Ref<OBURLRequest>)> completionHandler) {
    Ref<DownloadDataConsumer> consumer = OBURLSessionTask_MelodexStoreDataConsumer(task);
    uint64_t offset = consumer ? consumer->resumptionOffset() : 0;
    // A consumer that already has data means that the task connects a second time. It is reset,
    // and the offset is read again after that, since the first reading may no longer fit what the
    // consumer holds.
    bool consumed = consumer && consumer->hasConsumedData();
    if (consumed) {
        consumer->reset();
        offset = consumer->resumptionOffset();
        VSDebugLog(2, "[Download]: Reset data consumer for task: %lu, with resumption offset: %llu", (unsigned long)task->taskIdentifier(), (unsigned long long)offset);
    }
    _modifyAsyncForWorkOfTask(task, [consumer](DownloadPipeline* self, Work* work, DownloadsTransaction* transaction) {
        int64_t id = work->state->downloadIdentifier();
        // Lifts the override that the retry callback set for the time of waiting.
        transaction->policyManager()->removeOverrideDownloadSizeLimitForDownloadIdentifier(id);
        self->_setDownloadPhase_forDownloadIdentifier_databaseTransaction(VSDownloadPhaseDownloading, id, transaction);
        self->_logDownloadEvent_forTaskWithState_session(VSEventNameDownloadStart, work->state.get(), transaction);
        // An application's on-demand resources start with its first bytes (none when it is no application).
        if (!consumer || !consumer->hasConsumedData()) self->_downloadOnDemandResourcesForDownloadIdentifier_databaseTransaction(id, transaction);
    });
    Ref<OBMutableURLRequest> sent = request->mutableCopy();
    // An offset of 1000 asks for "bytes=1000-", that is from the 1001st byte to the end. With
    // offset 0 a Range left in the request is removed, or the server would send a part while the
    // consumer starts at the beginning.
    if (offset > 0) {
        sent->setValue_forHTTPHeaderField("bytes=" + std::to_string(offset) + "-", "Range");
        VSDebugLog(2, "%@: Providing resumption offset: %llu for task: %lu", kClassName, (unsigned long long)offset, (unsigned long)task->taskIdentifier());
    } else if (request->valueForHTTPHeaderField("Range")) {
        sent->setValue_forHTTPHeaderField(std::nullopt, "Range");
        VSDebugLog(2, "%@: Removed resumption offset for task: %lu", kClassName, (unsigned long)task->taskIdentifier());
    }
    // Answered at once, without waiting for the transaction above, so the transfer isn't held up
    // by the database.
    completionHandler(sent);
}

// Spaces around the value don't count. "120" is read as 120 seconds, while "12x" and "-5" give
// nothing. A number too big for 64 bits is taken as the biggest one and so ends at
// kMaximumRetryAfter. A date already past comes out below zero and is raised to 0.
std::optional<double> DownloadPipeline::retryAfterSeconds(std::string_view value, double now) {
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
    if (value.empty()) return std::nullopt;
    double seconds = 0;
    if (isHTTPDate(value)) {
        std::tm parts{};
        std::string text(value);
        // The text must be used up to its end, so anything after GMT makes it unreadable. timegm
        // takes the parts as UTC, which is what GMT asks for; mktime would apply the local time
        // zone.
        const char* end = ::strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
        if (!end || *end) return std::nullopt;
        seconds = double(::timegm(&parts)) - now;
    } else {
        uint64_t number = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (ec == std::errc::result_out_of_range) number = UINT64_MAX;
        else if (ec != std::errc() || end != value.data() + value.size()) return std::nullopt;
        seconds = double(number);
    }
    return std::clamp(seconds, 0.0, kMaximumRetryAfter);
}

// The server's Retry-After text is kept as it came and, if it can be read, also as a bounded
// number of seconds. A 403 becomes the URL domain's missing-permission error, other statuses code
// 3 in the store's domain. The info holds the status itself in both cases.
Ref<OBError> DownloadPipeline::errorForHTTPResponse(const OBHTTPURLResponse* response) {
    int64_t status = response->statusCode();
    OBDictionary info{{std::string(VSErrorHTTPStatusCodeKey), status}};
    if (auto token = response->valueForHTTPHeaderField("X-Orivane-KQDownloadQueue-Token")) info.set(std::string(VSDownloadErrorKeyKQDownloadQueueToken), *token);
    if (auto retry = response->valueForHTTPHeaderField("Retry-After")) {
        info.set(std::string(VSDownloadErrorKeyRetryInterval), *retry);
        if (auto seconds = retryAfterSeconds(*retry, double(std::time(nullptr)))) info.set(std::string(DownloadPipelineErrorKeyRetryAfterSeconds), *seconds);
    }
    if (status == 403) return OBError::make(std::string(OBURLErrorDomain), OBURLErrorNoPermissionsToReadFile, std::move(info));
    return OBError::make(std::string(VSErrorDomain), 3, std::move(info));
}

void DownloadPipeline::URLSession_dataTask_didReceiveResponse_completionHandler(OBURLSession*, OBURLSessionDataTask* task, OBURLResponse* response,
                                                                                std::function<void(OBURLSessionResponseDisposition)> completionHandler) {
    // A response that isn't HTTP counts as status 200, so the status checks let it through; for a
    // consumer with a resumption offset it means that the file starts over.
    auto* http = dynamic_cast<OBHTTPURLResponse*>(response);
    int64_t status = http ? http->statusCode() : 200;
    Ref<DownloadDataConsumer> consumer = OBURLSessionTask_MelodexStoreDataConsumer(task);
    unsigned long taskID = (unsigned long)task->taskIdentifier();
    if (status == 408) {
        VSDebugLog(2, "%@: Restart task: %lu after 408 response", kClassName, taskID);
        // The reason goes onto the task before the answer is given, because _taskDidComplete reads
        // it to tell a restart from a failure.
        OBURLSessionTask_cancelWithMelodexStoreReason_error(task, DownloadTaskCancelReasonRestart, nullptr);
        completionHandler(OBURLSessionResponseCancel);
        return;
    }
    if (status == 416) {
        VSDebugLog(2, "%@: Truncate and restart task: %lu after 416 response", kClassName, taskID);
        // Status 416 says that the range asked for can't be served, so the bytes on disk can't be
        // continued. They are cut off before the restart, or the next request would ask for the
        // same range and get the same answer.
        if (consumer) consumer->truncate();
        OBURLSessionTask_cancelWithMelodexStoreReason_error(task, DownloadTaskCancelReasonRestart, nullptr);
        completionHandler(OBURLSessionResponseCancel);
        return;
    }
    if (status > 399) {
        VSDebugLog(1, "%@: Cancel download task: %lu for invalid HTTP status code: %ld", kClassName, taskID, (long)status);
        // Stored with the cancel, so that _taskDidFail shows the server's error and not the plain
        // cancel with which the task then ends.
        Ref<OBError> error = errorForHTTPResponse(http);
        OBURLSessionTask_cancelWithMelodexStoreReason_error(task, DownloadTaskCancelReasonFailed, error.get());
        completionHandler(OBURLSessionResponseCancel);
        return;
    }
    if (status != 206 && consumer && consumer->resumptionOffset() != 0) {
        // A range was asked for and the whole file came: start the file over in this task.
        VSDebugLog(2, "%@: Did not receive partial content response for task: %lu", kClassName, taskID);
        consumer->truncate();
    }
    completionHandler(OBURLSessionResponseAllow);
}

void DownloadPipeline::URLSession_dataTask_didReceiveData(OBURLSession*, OBURLSessionDataTask* task, const OBData& data) {
    Ref<DownloadDataConsumer> consumer = OBURLSessionTask_MelodexStoreDataConsumer(task);
    Ref<OBError> error;
    // The transfer stops short of a full disk, so its end (and every other write of the database) still goes in.
    bool room = _leavesReserveAfterWriting(data.length());
    if (!room) error = OBError::posix(ENOSPC, DownloadsRootDirectoryPath());
    // The order of the tests matters: a lack of room is found before a byte is written, and a
    // missing consumer before it is used. Each of the three ends the task with its error stored,
    // and for an error that means no space _taskDidFail makes the download wait.
    if (!room || !consumer || !consumer->consumeData(data, &error)) {
        // A task of an earlier run has no consumer: its bytes have nowhere to go.
        if (!error) error = VSError(VSErrorUnknown, "The transfer has no data consumer.");
        VSDebugLog(1, "[Download]: Consumer failed for task: %lu with error: %@", (unsigned long)task->taskIdentifier(), error);
        OBURLSessionTask_cancelWithMelodexStoreReason_error(task, DownloadTaskCancelReasonFailed, error.get());
        return;
    }
    // The task counts the bytes of this request alone, so the resumption offset is added to both
    // numbers. With 400 bytes on disk, 100 received and 600 expected, the progress is 500 of 1000.
    // A length the server didn't give is passed on as 0.
    int64_t received = task->countOfBytesReceived(), expected = task->countOfBytesExpectedToReceive();
    int64_t offset = int64_t(consumer->resumptionOffset());
    std::optional<double> fraction;
    // A consumer may give its own fraction, which counts once it is above zero. It is set after
    // the byte numbers, so it is the one that stays.
    if (consumer->overrideProgress() && consumer->percentComplete() > DBL_EPSILON) fraction = consumer->percentComplete();
    _setTransferProgressOfTask(task, offset + received, expected > 0 ? expected + offset : 0, fraction);
}

void DownloadPipeline::_setTransferProgressOfTask(OBURLSessionTask* task, int64_t written, int64_t expected, std::optional<double> fraction) {
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    Weak<DownloadPipeline> weak(this);
    Ref<OBURLSessionTask> held(task);
    // Without a transaction: the numbers go into the state in memory, and the progress timer
    // writes them. Many small pieces of data so lead to few writes.
    db->dispatchBlockAsync([weak, held, written, expected, fraction] {
        Ref<DownloadPipeline> self = weak.lock();
        Work* work = self ? self->_workForTask(held.get()) : nullptr;
        if (!work) return;
        work->state->setTransferProgressWithBytesWritten_totalBytesExpected(written, expected);
        if (fraction) work->state->setTransferProgress(*fraction);
        self->_markDirty(work->state.get(), true);
    });
}

// MARK: - Streamed media

void DownloadPipeline::URLSession_assetDownloadTask_didReceiveDownloadToken(OBURLSession*, OBURLSessionAssetDownloadTask* task, uint64_t token) {
    _modifyAsyncForWorkOfTask(task, [token](DownloadPipeline* self, Work* work, DownloadsTransaction* transaction) {
        int64_t id = work->state->downloadIdentifier(), assetID = work->state->mediaAssetIdentifier();
        // SQLite keeps 64 signed bits: the token's bits are stored as they are.
        if (auto asset = DownloadAssetEntity::initWithPersistentID_inDatabase(assetID, transaction->database()))
            asset->setValue_forProperty(int64_t(token), "download_token");
        auto download = DownloadEntity::initWithPersistentID_inDatabase(id, transaction->database());
        // The download was cancelled before the token came. The token is stored all the same, but
        // the phase must not go back from cancelled to downloading.
        if (download->valueForProperty(DownloadEntityPropertyPhase).stringValue() == VSDownloadPhaseCanceled) {
            VSDebugLog(2, "%@: Skipping changing asset: %lld to downloading phase because download: %lld was cancelled", kClassName, (long long)assetID,
                       (long long)id);
            return;
        }
        VSDebugLog(2, "%@: Set download token: %llu for asset: %lld of download: %lld", kClassName, (unsigned long long)token, (long long)assetID,
                   (long long)id);
        self->_setDownloadPhase_forDownloadIdentifier_databaseTransaction(VSDownloadPhaseDownloading, id, transaction);
        self->_logDownloadEvent_forTaskWithState_session(VSEventNameDownloadStart, work->state.get(), transaction);
        // _setDownloadPhase_forDownloadIdentifier_databaseTransaction adds nothing to the
        // transaction's changeset itself, so the changed status is added by hand.
        Ref<DownloadsChangeset> changed = DownloadsChangeset::make();
        changed->addDownloadChangeTypes(DownloadChangeTypeState);
        changed->addStatusChangedDownloadID(id);
        transaction->unionChangeset(changed.get());
    });
}

void DownloadPipeline::URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(OBURLSession*, OBURLSessionDownloadTask* task,
                                                                                                       int64_t, int64_t totalWritten, int64_t totalExpected) {
    // With an unknown total the progress stays where it was.
    if (totalExpected > 0) _setTransferProgressOfTask(task, totalWritten, totalExpected, std::nullopt);
}

void DownloadPipeline::URLSession__willRetryBackgroundDataTask_withError(OBURLSession*, OBURLSessionTask* task, OBError* error) {
    Ref<OBURLSessionTask> held(task);
    Ref<OBError> why(error);
    _modifyAsyncForWorkOfTask(task, [held, why](DownloadPipeline* self, Work* work, DownloadsTransaction* transaction) {
        int64_t id = work->state->downloadIdentifier();
        auto asset = DownloadAssetEntity::initWithPersistentID_inDatabase(work->state->mediaAssetIdentifier(), transaction->database());
        // A failed local cache isn't waited for. The task is cancelled with the error stored, so
        // that _taskDidFail can turn to another source. The phase is left alone, as the completion
        // that follows settles it.
        if (IsLocalCacheFailureError(why.get()) && asset && asset->valueForProperty("is_local_cache_server").boolValue()) {
            VSDebugLog(1, "[Download]: Cancel local-cache download: %lld, for error: %@", (long long)id, why);
            OBURLSessionTask_cancelWithMelodexStoreReason_error(held.get(), DownloadTaskCancelReasonFailed, why.get());
            return;
        }
        VSDebugLog(1, "[Download]: Retry scheduled for task: %lu, download: %lld, error: %@", (unsigned long)held->taskIdentifier(), (long long)id, why);
        // The same task will be tried again, so its entry stays and the phase goes back to
        // waiting. The size limit is off until the connection stands, when the request callback
        // removes the override.
        transaction->policyManager()->setOverrideDownloadSizeLimit_forDownloadIdentifier(VSDownloadSizeLimitDisabled, id);
        self->_setDownloadPhase_forDownloadIdentifier_databaseTransaction(VSDownloadPhaseWaiting, id, transaction);
        self->_logDownloadEvent_forTaskWithState_session(VSEventNameDownloadStop, work->state.get(), transaction);
    });
}

// MARK: - The end of a task

void DownloadPipeline::URLSession_task_didCompleteWithError(OBURLSession*, OBURLSessionTask* task, OBError* error) {
    VSDebugLog(2, "[Download] URLSession task complete. task=%lu", (unsigned long)task->taskIdentifier());
    Ref<PerformDownloadOperation> waiting;
    {
        // The lock covers the map alone, and the operation is signalled after it is let go. That
        // comes ahead of the database work, so the operation needn't wait for it.
        std::lock_guard guard(_operationsLock);
        auto found = _downloadOperationsByTask.find(task);
        if (found != _downloadOperationsByTask.end()) {
            waiting = found->second;
            _downloadOperationsByTask.erase(found);
        }
    }
    if (waiting) waiting->signalDownloadCompletion();
    Ref<OBError> failure(error);
    // A transfer that ends without an error can still fail here: finish has a say of its own and
    // puts its error into failure. After an error the consumer is suspended, not finished.
    bool succeeded = !error;
    if (Ref<DownloadDataConsumer> consumer = OBURLSessionTask_MelodexStoreDataConsumer(task)) {
        if (error) {
            consumer->suspend();
        } else {
            succeeded = consumer->finish(&failure);
        }
    }
    // Taken off the task, which carried it for the data callbacks; after the end none of them
    // needs it.
    OBURLSessionTask_setMelodexStoreDataConsumer(task, nullptr);
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    Weak<DownloadPipeline> weak(this);
    Ref<OBURLSessionTask> held(task);
    db->dispatchBlockAsync([weak, held, failure, succeeded] {
        Ref<DownloadPipeline> self = weak.lock();
        Ref<DownloadsDatabase> db = self ? self->database() : nullptr;
        if (!db) return;
        int64_t downloadID = 0;
        bool answered = false;
        Ref<DownloadsChangeset> written = db->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            // The id is read first, because _taskDidComplete removes the entry. "answered" says
            // that the block ran, "written" that its changes were committed. If it ran without a
            // commit, the entry is gone from memory while the row still looks busy, so the id is
            // what is left to wait with.
            if (Work* work = self->_workForTask(held.get())) downloadID = work->state->downloadIdentifier();
            self->_taskDidComplete(transaction, held.get(), failure, succeeded);
            return answered = true;
        });
        // The end could not be written (a full disk): the task is gone, so the download would sit as it was.
        if (answered && !written && downloadID) {
            VSDebugLog(1, "[Download]: The end of download: %lld was not written, it waits for space", (long long)downloadID);
            self->_waitForSpaceWithDownloadIdentifier(downloadID);
        }
    });
}

// The cancel reason is looked at before the outcome, as a task that the pipeline cancelled ends
// with an error too. Restart retries the download, stopped cleans up without failing it, an end
// without error goes on to processing, and the rest goes to _taskDidFail.
void DownloadPipeline::_taskDidComplete(DownloadsTransaction* transaction, OBURLSessionTask* task, const Ref<OBError>& error, bool succeeded) {
    Work* work = _workForTask(task);
    if (!work) {
        VSDebugLog(2, "[Download] Received task did finish with no task state: %lu, error: %@", (unsigned long)task->taskIdentifier(), error);
        return;
    }
    Ref<PipelineDownloadTaskState> state = work->state;
    int64_t id = state->downloadIdentifier();
    unsigned long taskID = (unsigned long)task->taskIdentifier();
    if (VSDownloadKindIsSoftwareKind(state->kind())) _logInstallStep_forDownloadIdentifier_success("Task completed", id, succeeded);
    // The task is over, so the row must no longer name it or its token, whichever way the download
    // goes on.
    _setMediaAssetValues(transaction, state.get(), OBDictionary{{"download_token", int64_t(0)}, {"url_session_task_id", int64_t(0)}});
    int64_t reason = OBURLSessionTask_MelodexStoreCancelReason(task);
    if (reason == DownloadTaskCancelReasonRestart) {
        VSDebugLog(2, "[Download]: Restarting download: %lld after task cancel: %lu", (long long)id, taskID);
        transaction->retryDownloadWithIdentifier(id);
    } else if (reason == DownloadTaskCancelReasonStopped) {
        _procezuDadorizaFailureWithTaskState_cancelReason(state.get(), reason, transaction);
    } else if (reason != DownloadTaskCancelReasonFailed && succeeded) {
        VSDebugLog(2, "[Download]: Download task did finish: %lu for download: %lld", taskID, (long long)id);
        // Written in the same transaction as the processing phase, so after a sudden stop the
        // database has both or neither.
        _setMediaAssetValues(transaction, state.get(), OBDictionary{{"is_downloaded", true}});
        _setDownloadPhase_forDownloadIdentifier_databaseTransaction(VSDownloadPhaseProcessing, id, transaction);
        _procezuDadorizaWithTaskState_databaseSession_setupBlock(state.get(), transaction, nullptr);
    } else {
        _taskDidFail(transaction, task, state.get(), error);
    }
    _logDownloadEvent_forTaskWithState_session(VSEventNameDownloadStop, state.get(), transaction);
    // Removed last. By now the state may be stored under a finish or recovery operation; that
    // entry has another key and stays. The assertion is worked out after this, with the new
    // entries in place.
    _removeWork(task);
    _reloadKeepAliveAssertion();
}

// Goes from the causes that have a way out to the plain failure. A lack of space, a failed local
// cache, a fallback to a file download, an expired download and a lost transfer service each
// return early. The rest is recorded as failed at the end.
void DownloadPipeline::_taskDidFail(DownloadsTransaction* transaction, OBURLSessionTask* task, PipelineDownloadTaskState* state, const Ref<OBError>& error) {
    int64_t id = state->downloadIdentifier();
    unsigned long taskID = (unsigned long)task->taskIdentifier();
    int64_t reason = OBURLSessionTask_MelodexStoreCancelReason(task);
    Ref<OBError> cancelError = OBURLSessionTask_MelodexStoreCancelError(task);
    // The error stored by the pipeline comes first, since the task's own is then no more than the
    // cancel that ended it.
    Ref<OBError> failure = cancelError ? cancelError : error;
    VSDebugLog(1, "[Download]: Download task failed: %lu for download: %lld with error: %@", taskID, (long long)id, failure);
    auto asset = DownloadAssetEntity::initWithPersistentID_inDatabase(state->mediaAssetIdentifier(), transaction->database());
    if (IsOutOfSpaceError(failure.get())) {
        // Shown as the space failure, what is on disk kept: once there is room the transfer goes on from it.
        VSDebugLog(1, "[Download]: No room for download: %lld, it waits for space", (long long)id);
        Ref<OBError> space = failure;
        // An error that is already code 103 in the store's domain is passed on as it is. Any other
        // space error is wrapped in one and kept as its underlying error, so the failure looks the
        // same whichever layer ran out of room.
        if (!(failure->domain() == VSErrorDomain && failure->code() == 103))
            space = OBError::make(std::string(VSErrorDomain), 103,
                                  OBDictionary{{std::string(OBLocalizedDescriptionKey), "There is not enough space on the device."},
                                               {std::string(OBUnderlyingErrorKey), OBValue(failure)}});
        _failDownloadWithIdentifier_error_transaction(id, space, transaction);
        _procezuDadorizaFailureWithTaskState_cancelReason(state, reason, transaction);
        _waitForSpaceWithDownloadIdentifier(id);
        return;
    }
    if (IsLocalCacheFailureError(failure.get()) && asset && asset->valueForProperty("is_local_cache_server").boolValue()) {
        VSDebugLog(1, "[Download]: task: %lu, for download: %lld, after local cache failure", taskID, (long long)id);
        // With a second media asset the download goes on from that one; else this one is asked of the store's server.
        auto others = DownloadAssetEntity::queryWithDatabase_predicate(
            transaction->database(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                                         {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("download_id", id),
                                          VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("asset_type", std::string(VSDownloadAssetTypeMedia)),
                                          VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType(
                                              "pid", state->mediaAssetIdentifier(), VSSQLiteComparisonTypeNotEqual)}));
        // Blocking this asset leaves the other media asset to the retry. With no other, the asset
        // stops counting as one from the local cache, so the next failure can't take this path
        // again.
        if (!others->copyEntityIdentifiers().empty()) asset->setValue_forProperty(int64_t(2), "blocked_reason");
        else asset->setValue_forProperty(false, "is_local_cache_server");
        transaction->retryDownloadWithIdentifier(id);
        return;
    }
    if (ShouldFallBackToFileDownload(failure.get())) {
        VSDebugLog(1, "[Download]: Falling back to file download: %lld, after error: %@", (long long)id, failure);
        // Written to the asset's row, since the retry builds its task and state anew from the
        // database.
        if (asset) asset->setValue_forProperty(true, "vistrel_blocked");
        transaction->retryDownloadWithIdentifier(id);
        return;
    }
    // True means that a recovery operation has taken over the state, and nothing is failed yet. If
    // none could be started the checks below go on.
    if (CanAttemptExpiredDownloadRecoveryWithError(failure.get()) && _attemptRecoveryForDownloadWithTaskState_databaseSession(state, transaction)) return;
    // A stored cancel error rules this out, as the pipeline then ended the task itself. The row
    // isn't changed, and _taskDidComplete drops the entry. The reconnect depends on that, because
    // its walk skips downloads that still have one.
    if (!cancelError && error && error->domain() == OBURLErrorDomain && error->code() == OBURLErrorBackgroundSessionWasDisconnected) {
        // The download keeps its phase; the reconnect prepares it again.
        _scheduleReconnect();
        return;
    }
    if (asset && ShouldDiscardPartialFileForError(error.get())) {
        std::string local = asset->valueForProperty(DownloadAssetEntityPropertyLocalPath).stringValue();
        // With an error code, remove doesn't throw. A file that can't be removed so doesn't keep
        // the failure from being recorded.
        std::error_code ignored;
        if (!local.empty()) std::filesystem::remove(local, ignored);
    }
    if (asset) asset->setValue_forProperty(false, "is_downloaded");
    _failDownloadWithIdentifier_error_transaction(id, failure, transaction);
    _procezuDadorizaFailureWithTaskState_cancelReason(state, reason, transaction);
}

void DownloadPipeline::_procezuDadorizaFailureWithTaskState_cancelReason(PipelineDownloadTaskState* state, int64_t reason, DownloadsSession* session) {
    int64_t id = state->downloadIdentifier();
    std::string why = reason == DownloadTaskCancelReasonFailed ? "Unrecoverable Error" : reason == DownloadTaskCancelReasonStopped ? "User Stopped" : "Download Error";
    VSDebugLog(1, "[Download]: Download Failed for download: %lld reason: %@", (long long)id, why);
    // An application's placeholder is put back; for other kinds there is no handle and this is
    // passed over.
    if (Ref<ApplicationHandle> handle = _applicationHandleForDownloadIdentifier_databaseTransaction(id, session))
        DownloadsServiceSeams::shared()->workspacePlaceholder("restorePlaceholderForApplicationHandle:", handle.get());
    state->setTransferProgress(1.0);
    // Marked without starting the timer: this last progress goes out with a commit that is pending
    // already or that another state sets off.
    _markDirty(state, false);
}

// MARK: - Expired downloads

void DownloadPipeline::setExpiredDownloadRecoveryOperationFactory(RecoveryFactory factory) {
    std::lock_guard guard(gFactoryLock);
    recoveryFactory() = std::move(factory);
}

// True when a recovery operation now holds the state in _taskStates. False, with no factory set or
// no operation made, leaves the failure to the caller.
bool DownloadPipeline::_attemptRecoveryForDownloadWithTaskState_databaseSession(PipelineDownloadTaskState* state, DownloadsSession* session) {
    RecoveryFactory factory;
    {
        std::lock_guard guard(gFactoryLock);
        factory = recoveryFactory();
    }
    if (!factory) return false;
    Weak<DownloadPipeline> weak(this);
    // The callback is made before the operation exists, so it shares a box that gets the
    // operation's address once the factory has returned. The address is what finds the entry in
    // _taskStates.
    auto made = std::make_shared<const OBObject*>(nullptr);
    Ref<VIOperation> operation = factory(state->downloadIdentifier(), session, [weak, made](int64_t result, Ref<OBError> error) {
        if (Ref<DownloadPipeline> self = weak.lock()) self->_finishRecoveryWithOperation_response(*made, result, error);
    });
    if (!operation) return false;
    *made = operation.get();
    VSDebugLog(2, "[Download]: Attempting recovery of download: %lld", (long long)state->downloadIdentifier());
    _taskStates[operation.get()] = Work{Ref<OBObject>(operation), Ref<PipelineDownloadTaskState>(state), true, {}};
    _processingOperationQueue->addOperation(operation.get());
    _reloadKeepAliveAssertion();
    return true;
}

void DownloadPipeline::_finishRecoveryWithOperation_response(const OBObject* operation, int64_t result, const Ref<OBError>& error) {
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    Weak<DownloadPipeline> weak(this);
    // The address serves as a key alone and isn't followed. An operation without an entry has
    // nothing left to write for.
    db->modifyAsyncUsingTransactionBlock([weak, operation, result, error](DownloadsTransaction* transaction) {
        Ref<DownloadPipeline> self = weak.lock();
        Work* work = self ? self->_workForObject(operation) : nullptr;
        if (!work) return false;
        Ref<PipelineDownloadTaskState> state = work->state;
        // Keeps the operation alive to the end of this block, as the entry removed next may hold
        // the last reference to it.
        Ref<OBObject> keep = work->object;
        self->_removeWork(operation);
        int64_t id = state->downloadIdentifier();
        // Result 2 starts the download over, 1 cancels it and 0 fails it; another value just drops
        // the entry. The entry is removed above because addDownloadsWithIdentifiers would skip a
        // download that still has one.
        if (result == 2) {
            DownloadIDOrderedSet one;
            one.add(id);
            self->addDownloadsWithIdentifiers(one);
        } else if (result == 1) {
            VSDebugLog(2, "[Download]: Cancel download %lld after recovery attempt", (long long)id);
            transaction->finishDownloadWithID_finalPhase(id, VSDownloadPhaseCanceled, false);
        } else if (result == 0) {
            VSDebugLog(1, "[Download]: Fail download %lld after recovery attempt", (long long)id);
            self->_failDownloadWithIdentifier_error_transaction(id, error ? error : VSError(VSErrorUnknown, "The download could not be recovered."), transaction);
        }
        self->_postUpdateBulletinIfNeededAfterAutomaticType(state->automaticType());
        self->_reloadKeepAliveAssertion();
        return true;
    });
}

void DownloadPipeline::_scheduleReconnect() {
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    // One pending reconnect serves all the tasks lost together: the first loss makes the timer,
    // and later ones find it.
    if (!_reconnectTimer) {
        _reconnectTimer = db->newDispatchSourceWithType(OBDispatchSourceType::Timer);
        if (!_reconnectTimer) return;
        Weak<DownloadPipeline> weak(this);
        _reconnectTimer->setEventHandler([weak] {
            if (Ref<DownloadPipeline> self = weak.lock()) {
                VSDebugLog(2, "%@: Reconnecting with the transfer service", kClassName);
                self->reconnectWithURLSessionTasks();
            }
        });
        // With no repeat interval the timer fires once. reconnectWithURLSessionTasks then clears
        // it, which makes way for the next one.
        _reconnectTimer->setTimer(obDispatchTimeAfterSeconds(kReconnectDelay), OBDispatchTimeForever, 0);
        _reconnectTimer->resume();
        return;
    }
    // A later loss moves a pending reconnect on.
    _reconnectTimer->setTimer(obDispatchTimeAfterSeconds(kReconnectDelay), OBDispatchTimeForever, 0);
}

// MARK: - Waiting for space

bool DownloadPipeline::_leavesReserveAfterWriting(uint64_t length) {
    // The free space is measured again after kSpaceMeasureStride bytes, or as soon as the estimate
    // says that the data doesn't fit, so room freed in the meantime counts before a transfer is
    // refused. In between, the bytes let through are set against the last measure. The numbers are
    // shared by all transfers, hence the lock.
    std::lock_guard guard(_spaceLock);
    // If the reserve were 100 with 150 free and 30 written since, 20 more bytes would fit and 21
    // would not. The first comparison keeps the subtraction from going below zero when less than
    // the reserve is free.
    auto fits = [&] { return _spaceFree >= kDiskSpaceReserve && _spaceFree - kDiskSpaceReserve >= _spaceWrittenSince + length; };
    if (!_spaceMeasured || _spaceWrittenSince >= kSpaceMeasureStride || !fits()) {
        _spaceFree = PSFreeSpace::availableBytesAtPath(DownloadsRootDirectoryPath());
        _spaceWrittenSince = 0;
        _spaceMeasured = true;
    }
    // Refused bytes aren't added to the count, since they are not written.
    if (!fits()) return false;
    _spaceWrittenSince += length;
    return true;
}

void DownloadPipeline::_waitForSpaceWithDownloadIdentifier(int64_t downloadID) {
    // Ids gather in a set, so a download that runs out of room twice waits once. The notification
    // and the timer are made once and serve all of them; the timer catches room that was freed
    // without a notice.
    _downloadsWaitingForSpace.add(downloadID);
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    Weak<DownloadPipeline> weak(this);
    auto retry = [weak] {
        if (Ref<DownloadPipeline> self = weak.lock()) self->_retryDownloadsWaitingForSpace();
    };
    if (_spaceNotifyToken < 0) {
        Weak<DownloadsDatabase> weakDatabase(db.get());
        PSNotifyCenter::shared()->registerDispatch(PSDeviceConditionsDidChangeNotification, &_spaceNotifyToken, nullptr, [weakDatabase, retry](int) {
            // The retry reads and changes _downloadsWaitingForSpace, so it is sent to the
            // database's queue and not run where the notice arrives.
            if (Ref<DownloadsDatabase> onQueue = weakDatabase.lock()) onQueue->dispatchBlockAsync(retry);
        });
    }
    if (_spaceTimer) return;
    _spaceTimer = db->newDispatchSourceWithType(OBDispatchSourceType::Timer);
    if (!_spaceTimer) return;
    _spaceTimer->setEventHandler(retry);
    uint64_t interval = uint64_t(kSpaceRetryInterval * 1e9);
    // Unlike the progress and reconnect timers this one repeats, until
    // _retryDownloadsWaitingForSpace has emptied the set.
    _spaceTimer->setTimer(obDispatchTimeAfterSeconds(kSpaceRetryInterval), interval, 0);
    _spaceTimer->resume();
}

void DownloadPipeline::_retryDownloadsWaitingForSpace() {
    Ref<DownloadsDatabase> db = database();
    if (_downloadsWaitingForSpace.empty() || !db) return;
    // Exactly the reserve is not enough either, as the next piece of data would be refused at
    // once.
    if (PSFreeSpace::availableBytesAtPath(DownloadsRootDirectoryPath()) <= kDiskSpaceReserve) return;
    // Works on a copy: just these ids are removed after the commit, and one that is added in the
    // meantime goes on waiting.
    DownloadIDOrderedSet waiting = _downloadsWaitingForSpace;
    Ref<DownloadsChangeset> written = db->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        // There are two ways back. A download whose failure was written is reset from the failed
        // phase. One whose end could not be written still has the phase it had while running, and
        // is retried from there.
        DownloadIDOrderedSet failed, unwritten;
        for (int64_t id : waiting) {
            auto download = DownloadEntity::initWithPersistentID_inDatabase(id, transaction->database());
            if (!download->existsInDatabase()) continue;
            // A download cancelled, finished or paused meanwhile is left as it is.
            std::string phase = download->valueForProperty(DownloadEntityPropertyPhaseOrWaiting).stringValue();
            if (phase == VSDownloadPhaseFailed) failed.add(id);
            else if (!VSDownloadPhaseIsFinishedPhase(phase) && phase != VSDownloadPhasePaused) unwritten.add(id);
        }
        VSDebugLog(2, "[Download]: There is room again for download(s): %@", joinedIDs(waiting));
        if (!failed.empty()) transaction->resetDownloadsWithIdentifiers(failed, false);
        if (!unwritten.empty()) transaction->retryDownloadsWithIdentifiers(unwritten);
        return true;
    });
    // Still nothing can be written: the next look tries again.
    if (!written) return;
    for (int64_t id : waiting) _downloadsWaitingForSpace.remove(id);
    if (!_downloadsWaitingForSpace.empty()) return;
    // The timer goes when nobody waits. The notification stays registered for the next time; until
    // then its handler finds the set empty and returns.
    if (_spaceTimer) _spaceTimer->cancel();
    _spaceTimer = nullptr;
}

// MARK: - Challenges

VIOperationQueue* DownloadPipeline::_authenticationChallengeQueue() {
    // Made at the first challenge, under a lock of its own. With one operation at a time,
    // challenges are dealt with one after another.
    std::lock_guard guard(_authenticationQueueLock);
    if (!_authenticationQueue) {
        _authenticationQueue = VIOperationQueue::make(std::string(kQueuePrefix) + "auth");
        _authenticationQueue->setMaxConcurrentOperationCount(1);
    }
    return _authenticationQueue.get();
}

void DownloadPipeline::URLSession_task_didReceiveChallenge_completionHandler(OBURLSession*, OBURLSessionTask* task, OBURLAuthenticationChallenge* challenge,
                                                                             std::function<void(int64_t, Ref<OBURLCredential>)> completionHandler) {
    using Answer = std::function<void(int64_t, Ref<OBURLCredential>)>;
    Ref<DownloadsDatabase> db = database();
    Ref<OBURLAuthenticationChallenge> asked(challenge);
    Answer answer = std::move(completionHandler);
    // A challenge without an answer would hold up its task, so a missing database cancels it, as
    // does a pipeline that is gone by the time the block runs.
    if (!db) return answer(OBURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
    Weak<DownloadPipeline> weak(this);
    Ref<OBURLSessionTask> held(task);
    db->modifyAsyncUsingTransactionBlock([weak, held, asked, answer](DownloadsTransaction* transaction) {
        Ref<DownloadPipeline> self = weak.lock();
        if (!self) {
            answer(OBURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
            return false;
        }
        Work* work = self->_workForTask(held.get());
        HandlerAuthenticationFactory factory;
        {
            std::lock_guard guard(gFactoryLock);
            factory = authenticationFactory();
        }
        Ref<VIOperation> offer;
        // A client's handler is asked first, but just for a task that still has an entry, because
        // the values it is given come from the state there. Without an entry, a factory or an
        // operation from it, the pipeline shows its own dialog.
        if (work && factory) {
            OBDictionary values = self->_downloadSessionPropertyValuesWithPhase_taskState_databaseSession(std::nullopt, work->state.get(), transaction);
            offer = factory(values, asked.get(), [weak, asked, answer](int64_t state, Ref<OBObject> credential) {
                Ref<OBURLCredential> given = obCast<OBURLCredential>(credential);
                switch (state) {
                case 2: return answer(OBURLSessionAuthChallengeUseCredential, nullptr);
                case 3: return answer(OBURLSessionAuthChallengePerformDefaultHandling, given);
                case 4: return answer(OBURLSessionAuthChallengeRejectProtectionSpace, given);
                case 5: return answer(OBURLSessionAuthChallengeUseCredential, given);
                case 1:
                case 6:
                case 8:
                case 9: return answer(OBURLSessionAuthChallengeCancelAuthenticationChallenge, given);
                default:
                    // No handler took it (7, 10 or anything else): the pipeline answers itself.
                    if (Ref<DownloadPipeline> pipeline = weak.lock()) return pipeline->_performDefaultHandlingForAuthenticationChallenge_completionHandler(asked.get(), answer);
                    return answer(OBURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
                }
            });
        }
        if (offer) self->_authenticationChallengeQueue()->addOperation(offer.get());
        else self->_performDefaultHandlingForAuthenticationChallenge_completionHandler(asked.get(), answer);
        // The transaction was wanted for reading the handler's values; nothing was written.
        return false;
    });
}

void DownloadPipeline::_performDefaultHandlingForAuthenticationChallenge_completionHandler(OBURLAuthenticationChallenge* challenge,
                                                                                       std::function<void(int64_t, Ref<OBURLCredential>)> completionHandler) {
    OBURLProtectionSpace* space = challenge ? challenge->protectionSpace() : nullptr;
    // Without a protection space the dialog has no server to name, so the challenge goes to the
    // default handling.
    if (!space) return completionHandler(OBURLSessionAuthChallengePerformDefaultHandling, nullptr);
    // One field, the password: a download's server is answered without a user name.
    std::string where = space->realm().empty() ? space->host() : space->realm();
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(
        "Sign In", "Enter the password for “" + where + "”.", {VIDialogButton::buttonWithTitle("Cancel"), VIDialogButton::buttonWithTitle("OK")});
    dialog->setValue_forUserInfoKey(OBValue(OBArray{OBValue("Password")}), "textFieldTitles");
    Ref<DaemonDialogOperation> operation = DaemonDialogOperation::initWithDialog(dialog.get());
    // The dialog operation can come to its end twice, through its output and through its
    // completion. The exchange lets the first answer through and drops the later one, because a
    // challenge must be answered once. Both blocks share the object, so it lives as long as either
    // of them.
    struct Once {
        std::function<void(int64_t, Ref<OBURLCredential>)> answer;
        std::atomic<bool> answered{false};
        void operator()(int64_t disposition, Ref<OBURLCredential> credential) {
            if (!answered.exchange(true)) answer(disposition, std::move(credential));
        }
    };
    auto once = std::make_shared<Once>();
    once->answer = std::move(completionHandler);
    operation->setOutputBlock([once](VSVDialogResponse* response, OBError*) {
        // Button 0 is Cancel, the first in the list given to the dialog. An end without a response
        // counts the same.
        if (!response || response->selectedButtonIndex() == 0) return (*once)(OBURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
        const std::vector<std::string>& fields = response->textFieldValues();
        std::string user, password;
        // One field is the password, two are the user name and the password. With any other number
        // both stay empty.
        if (fields.size() == 1) password = fields[0];
        if (fields.size() == 2) user = fields[0], password = fields[1];
        (*once)(OBURLSessionAuthChallengeUseCredential, OBURLCredential::credentialWithUser_password_persistence(user, password, OBURLCredentialPersistenceForSession));
    });
    // A dialog that ends without an answer (cancelled before it showed) cancels the challenge.
    operation->setCompletionBlock([once] { (*once)(OBURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr); });
    // Added and not waited for: this may run from a handler operation's callback on the same
    // queue, which runs one operation at a time, and a wait would block it for good.
    _authenticationChallengeQueue()->addOperation(operation.get());
}

// MARK: - Progress

void DownloadPipeline::_markDirty(PipelineDownloadTaskState* state, bool startTimer) {
    // The set goes by state object, so a state marked many times between two commits is written
    // once. Its Ref keeps the state until then, even when its entry in _taskStates is gone.
    _dirtyTaskStates.insert(Ref<PipelineDownloadTaskState>(state));
    if (startTimer) _startProgressTimer();
}

void DownloadPipeline::_startProgressTimer() {
    // A running timer covers the states marked until it fires. The delay isn't moved on by new
    // marks, so steady progress can't put the commit off.
    if (_progressTimer) return;
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    _progressTimer = db->newDispatchSourceWithType(OBDispatchSourceType::Timer);
    if (!_progressTimer) return;
    Weak<DownloadPipeline> weak(this);
    _progressTimer->setEventHandler([weak] {
        if (Ref<DownloadPipeline> self = weak.lock()) self->_commitProgressTimer();
    });
    _progressTimer->setTimer(obDispatchTimeAfterSeconds(kProgressCommitInterval), OBDispatchTimeForever, 0);
    _progressTimer->resume();
}

void DownloadPipeline::_commitProgressTimer() {
    Ref<DownloadsDatabase> db = database();
    if (db && !_dirtyTaskStates.empty()) {
        std::set<Ref<PipelineDownloadTaskState>> dirty;
        // Swapped out first, so marks made while the transaction runs go into the emptied set and
        // are left for the next commit.
        dirty.swap(_dirtyTaskStates);
        db->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            for (const Ref<PipelineDownloadTaskState>& state : dirty) {
                VSOperationProgress* progress = state->overallProgress();
                double current = double(progress->currentValue()), maximum = double(progress->maxValue());
                // 150 of 200 gives 0.75. A maximum of 0 gives 0 and avoids the division.
                double fraction = maximum > 0 ? current / maximum : 0;
                int64_t id = state->downloadIdentifier();
                VSDebugLog(2, "%@: Set download progress: %lld [%.2f, %.2f sec]", kClassName, (long long)id, fraction, -1.0);
                transaction->setExternalPropertyValues_forDownloadWithID(
                    OBDictionary{{std::string(VSDownloadExternalPropertyBytesDownloaded), state->transferBytesWritten()},
                                 {std::string(VSDownloadExternalPropertyBytesTotal), state->transferBytesExpected()},
                                 {std::string(VSDownloadExternalPropertyEstimatedTimeRemaining), -1.0},
                                 {std::string(VSDownloadExternalPropertyPercentComplete), fraction}},
                    id);
                _publishProgressOfDownload(id, progress, transaction);
            }
            return true;
        });
    }
    // The timer fires once and is let go here, so the next mark makes a new one. While nothing
    // changes no timer is running.
    if (_progressTimer) {
        _progressTimer->cancel();
        _progressTimer = nullptr;
    }
}

void DownloadPipeline::_publishProgressOfDownload(int64_t downloadID, const VSOperationProgress* progress, DownloadsTransaction* transaction) {
    auto download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, transaction->database());
    OBArray row = download->getValues_forProperties({"kind", "bundle_id", "transaction_id"});
    // Without a kind in the row, as when the download has been deleted, there is no way to choose
    // whom to tell.
    if (!row[0].isString()) return;
    std::string kind = row[0].string();
    // Read back through the same transaction, so the clients are told the values just set in it.
    OBDictionary values = transaction->externalValuesForDownloadID(downloadID);
    // In-app content goes to the payment queue and software to the workspace's placeholder, each
    // in its own form. The controller is told after that for either kind, and for all the others.
    if (kind == VSDownloadKindInAppContent) {
        notifyInAppQueue(values, downloadID);
    } else if (VSDownloadKindIsSoftwareKind(kind)) {
        Ref<ApplicationHandle> handle = ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(
            row[2].longLongValue(), downloadID, row[1].isString() ? std::optional<std::string>(row[1].string()) : std::nullopt);
        DownloadsServiceSeams::shared()->workspaceUpdatePlaceholderWithApplicationProgress(handle.get(), progress->currentValue(), progress->maxValue());
    }
    notifyController("notifyClientsOfExternalPropertyChanges:forDownloadID:downloadKind:", std::move(values), downloadID, kind);
}

// MARK: - Applications

Ref<ApplicationHandle> DownloadPipeline::_applicationHandleForDownloadIdentifier_databaseTransaction(int64_t downloadID, DownloadsSession* session) {
    // Null unless the row has a bundle id that isn't empty, a software kind and a transaction id
    // other than 0, as the handle is made of these. Callers use the result to tell an application
    // from other downloads.
    auto download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, session->database());
    OBArray row = download->getValues_forProperties({"bundle_id", "kind", "transaction_id"});
    if (!row[0].isString() || row[0].string().empty() || !row[1].isString() || !VSDownloadKindIsSoftwareKind(row[1].string()) ||
        row[2].longLongValue() == 0)
        return nullptr;
    return ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(row[2].longLongValue(), downloadID, row[0].string());
}

std::optional<std::string> DownloadPipeline::_applicationBundleIdentifierForDownloadIdentifier_databaseTransaction(int64_t downloadID,
                                                                                                                 DownloadsSession* session) {
    auto download = DownloadEntity::initWithPersistentID_inDatabase(downloadID, session->database());
    OBArray row = download->getValues_forProperties({"bundle_id", "kind"});
    // An empty bundle id is returned as it stands, and no transaction id is asked for, in contrast
    // to the handle above.
    if (!row[0].isString() || !row[1].isString() || !VSDownloadKindIsSoftwareKind(row[1].string())) return std::nullopt;
    return row[0].string();
}

void DownloadPipeline::_logInstallStep_forDownloadIdentifier_success(std::string_view description, int64_t downloadID, bool success) {
    Ref<DownloadsDatabase> db = database();
    if (!db) return;
    Ref<Transaction> transaction;
    db->readUsingTransactionBlock([&](DownloadsSession* session) {
        // A download without a transaction, with the id 0, has no install log and is passed over.
        // The values are loaded within the read, and the step is logged after it is over.
        int64_t transactionID = DownloadEntity::initWithPersistentID_inDatabase(downloadID, session->database())->valueForProperty("transaction_id").longLongValue();
        if (transactionID == 0) return;
        auto entity = TransactionEntity::initWithPersistentID_inDatabase(transactionID, session->database());
        transaction = Transaction::make();
        transaction->loadValuesFromDatabaseEntity_properties(entity.get(), {"bundle_id", "type"});
    });
    if (transaction) transaction->logStep_success_description(0, success, std::string(description));
}

void DownloadPipeline::_askWorkspaceForOnDemandResources(std::string_view selector, int64_t downloadID, DownloadsSession* session) {
    // Asks nothing of the workspace for a download that is no application, so callers needn't
    // check the kind first.
    if (Ref<ApplicationHandle> handle = _applicationHandleForDownloadIdentifier_databaseTransaction(downloadID, session))
        DownloadsServiceSeams::shared()->workspaceOnDemandResources(selector, handle.get());
}

void DownloadPipeline::_downloadOnDemandResourcesForDownloadIdentifier_databaseTransaction(int64_t downloadID, DownloadsSession* session) {
    _askWorkspaceForOnDemandResources("downloadOnDemandResourceForApplicationHandle:", downloadID, session);
}

void DownloadPipeline::_pauseOnDemandResourcesForDownloadIdentifier_databaseTransaction(int64_t downloadID, DownloadsSession* session) {
    _askWorkspaceForOnDemandResources("pauseOnDemandResourceDownloadsForApplicationHandle:", downloadID, session);
}

void DownloadPipeline::_resumeOnDemandResourcesForDownloadIdentifier_databaseTransaction(int64_t downloadID, DownloadsSession* session) {
    _askWorkspaceForOnDemandResources("resumeOnDemandResourceDownloadsForApplicationHandle:", downloadID, session);
}

void DownloadPipeline::obRegister(OBRegistry& r) {
    // The strings are the selectors by which these methods are found at run time, and the compiler
    // doesn't check them against the methods. When a method is renamed its string has to stay, or
    // a call by name no longer finds it.
    r.def<DownloadPipeline, OBObject>("DownloadPipeline")
        .factory(nullptr)
        .adopts("OBURLSessionDataDelegate")
        .adopts("OBURLSessionAssetDownloadDelegate")
        .exposed("URLSession:task:_willSendRequestForEstablishedConnection:completionHandler:",
                 &DownloadPipeline::URLSession_task__willSendRequestForEstablishedConnection_completionHandler)
        .exposed("URLSession:dataTask:didReceiveResponse:completionHandler:", &DownloadPipeline::URLSession_dataTask_didReceiveResponse_completionHandler)
        .exposed("URLSession:dataTask:didReceiveData:", &DownloadPipeline::URLSession_dataTask_didReceiveData)
        .exposed("URLSession:_willRetryBackgroundDataTask:withError:", &DownloadPipeline::URLSession__willRetryBackgroundDataTask_withError)
        .exposed("URLSession:task:didCompleteWithError:", &DownloadPipeline::URLSession_task_didCompleteWithError)
        .exposed("URLSession:task:didReceiveChallenge:completionHandler:", &DownloadPipeline::URLSession_task_didReceiveChallenge_completionHandler)
        .exposed("URLSession:assetDownloadTask:didReceiveDownloadToken:", &DownloadPipeline::URLSession_assetDownloadTask_didReceiveDownloadToken)
        .exposed("URLSession:downloadTask:didWriteData:totalBytesWritten:totalBytesExpectedToWrite:",
                 &DownloadPipeline::URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite)
        .exposed("URLSession:downloadTask:didFinishDownloadingToURL:", &DownloadPipeline::URLSession_downloadTask_didFinishDownloadingToURL)
        .exposed("prioritizeDownloadWithIdentifier:", &DownloadPipeline::prioritizeDownloadWithIdentifier)
        .exposed("reconnectWithURLSessionTasks", &DownloadPipeline::reconnectWithURLSessionTasks);
}
