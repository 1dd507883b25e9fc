/*
 * Keeps one list of placeholder and install operations and runs them one after another. Public
 * calls turn a handle into an operation, put it at the back or near the front of the list under
 * _lock, and submit one performNextOperation to _dispatchQueue. That takes the head, waits for its
 * completion or a timeout, and then releases blocks waiting on the download, which run on
 * _callbackQueue. The rest answers questions from the database and the list, replays operations
 * that did not complete, and handles quotas, the sync bubble and user switches on shared devices.
 * Methods ending in Locked expect the caller to hold _lock.
 */
#include "vendord/installs/ApplicationWorkspace.h"

#include "platform/core/OBBlock.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSOnDemandResourcesService.h"
#include "platform/system/PSSetterling.h"
#include "vendord/downloads/database/ApplicationWorkspaceChange.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/installs/ApplicationWorkspaceClearProgressOperation.h"
#include "vendord/installs/ApplicationWorkspaceFailedPlaceholderOperation.h"
#include "vendord/installs/ApplicationWorkspaceFinishOperation.h"
#include "vendord/installs/ApplicationWorkspaceInstallPlaceholderOperation.h"
#include "vendord/installs/ApplicationWorkspaceProgressOperation.h"
#include "vendord/installs/ApplicationWorkspaceState.h"
#include "vendord/installs/ApplicationWorkspaceUninstallOperation.h"

#include <atomic>
#include <set>

OB_REGISTERS(ApplicationWorkspace);

namespace {
constexpr std::string_view kClassName = "ApplicationWorkspace";

// Downloading, installing, processing and waiting count as in progress; every other phase counts
// as at rest.
bool isInProgressPhase(const OBValue& phase) {
    const std::string& p = phase.string();
    return p == VSDownloadPhaseDownloading || p == VSDownloadPhaseInstalling || p == VSDownloadPhaseProcessing || p == VSDownloadPhaseWaiting;
}

// Answers 0 for a null operation, for one without an applicationHandle method and for one whose
// handle is null. The selector is checked first because any kind of OBOperation can be passed in.
int64_t downloadIDOfThumbnailOperation(OBOperation* operation) {
    if (!operation || !obRespondsToSelector(operation, obSel("applicationHandle"))) return 0;
    auto handle = obSendBoxed(operation, obSel("applicationHandle")).objectAs<ApplicationHandle>();
    return handle ? handle->downloadID() : 0;
}

OBValue thumbnailHandle(OBOperation* operation) { return obSendBoxed(operation, obSel("applicationHandle")); }

// One completion, however often (or late) an operation calls it.
struct OperationRun {
    // Set by whichever comes first, the completion or the timeout; the one that finds it already
    // set does nothing more.
    std::atomic<bool> done{false};
    std::mutex lock;
    OBValue result;
    // Starts at 0, so the wait in runOperation lasts until the completion signals.
    Ref<OBDispatchSemaphore> semaphore = obDispatchSemaphoreCreate(0);
};
}  // namespace

// Operations run on one queue and waiting blocks on another, so a slow block does not hold up the
// next operation.
ApplicationWorkspace::ApplicationWorkspace()
    : _callbackQueue(obDispatchQueueCreate("com.orivane.vendord.ApplicationWorkspace.callback")),
      _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.ApplicationWorkspace")),
      _placeholderIconOperationQueue(VIOperationQueue::make("com.orivane.vendord.ApplicationWorkspace.background")) {
    // Thumbnail operations run one at a time, on a queue apart from the operation list.
    _placeholderIconOperationQueue->setMaxConcurrentOperationCount(1);
    _placeholderIconOperationQueue->setAdjustsMaxConcurrentOperationCount(false);
}

// The static is initialized once, even when several threads make the first call. Only on a shared
// device does the workspace register for user switches, which is what brings willSwitchUser into
// play.
ApplicationWorkspace* ApplicationWorkspace::defaultWorkspace() {
    static ApplicationWorkspace* workspace = [] {
        Ref<ApplicationWorkspace> made = adopt(new ApplicationWorkspace());
        if (made->isMultiUser()) {
            PSMultiUserManager::sharedManager()->registerUserSwitchStakeholder(made.get());
            VSDebugLog(2, "[ApplicationWorkspace]: Registered user switch stakeholder.");
        }
        // The reference is given up on purpose: the workspace lives as long as the process.
        return made.leak();
    }();
    return workspace;
}

// The handle must not be null. All three identifiers make up the key, so two handles of one
// download with different transactions have separate progress and waiter entries, while the
// operation list is matched by download identifier alone.
ApplicationWorkspace::HandleKey ApplicationWorkspace::keyOf(const ApplicationHandle* handle) {
    return {handle->transactionID(), handle->downloadID(), handle->bundleID()};
}

// --- the operation list --------------------------------------------------------------------------------

void ApplicationWorkspace::submitPerformNext() {
    // Each queued operation submits one run, but a run is not tied to its operation: it takes
    // whatever is at the head by then. Operations dropped from the list leave spare runs, which
    // find the list empty and return. The captured reference keeps the workspace alive until the
    // run is over.
    Ref<ApplicationWorkspace> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] { self->performNextOperation(); });
}

void ApplicationWorkspace::removeOperationsOfDownloadLocked(int64_t downloadID) {
    // Backwards, so an erase leaves the indexes still to be visited unchanged. An operation that
    // is already running is no longer in the list and goes on.
    for (size_t i = _operations.size(); i-- > 0;)
        if (_operations[i]->downloadID() == downloadID) _operations.erase(_operations.begin() + long(i));
}

void ApplicationWorkspace::insertAtFrontLocked(Operation operation) {
    // Behind the run of operations of exactly this class at the head: urgent ones of one kind keep their order.
    OBClass* kind = operation->obClass();
    auto at = _operations.begin();
    while (at != _operations.end() && (*at)->obClass() == kind) ++at;
    // With finishes A and B at the head and then a progress update, a new finish lands behind B,
    // while an uninstall lands before A, since its class differs from the head's.
    _operations.insert(at, std::move(operation));
}

// Dropping the download's older operations and adding the new one share one lock, so the worker
// cannot take an old one in between. The drop comes first, or it would remove the new operation as
// well.
void ApplicationWorkspace::enqueue(Operation operation, Insertion insertion, bool dropDownloadOperations) {
    {
        std::lock_guard guard(_lock);
        if (dropDownloadOperations) removeOperationsOfDownloadLocked(operation->downloadID());
        if (insertion == Insertion::Front) insertAtFrontLocked(std::move(operation));
        else _operations.push_back(std::move(operation));
    }
    submitPerformNext();
}

// Runs on _dispatchQueue and stays there until the operation has ended, which is what keeps
// operations from overlapping.
void ApplicationWorkspace::performNextOperation() {
    Operation operation;
    {
        std::lock_guard guard(_lock);
        if (_operations.empty()) return;
        // Taken off the list before it runs, so calls that edit the list meanwhile cannot erase
        // the running operation.
        operation = _operations.front();
        _operations.pop_front();
    }
    // Asked once and remembered, so that the pending count is lowered exactly when it was raised.
    bool blocks = operation->blocksAppInstallation();
    // The operation has left the list, so this count is what shows the download as installing
    // while it runs.
    if (blocks) addPendingInstall(operation->downloadID());
    runOperation(operation.get());
    if (blocks) removePendingInstall(operation->downloadID());
    // Must follow removePendingInstall: while the count stands, the download still looks busy and
    // its blocks would stay stored.
    runWaitBlocksForDownload(operation->downloadID());
    runOnDemandResourceWaitersIfIdle(operation->downloadID());
}

// Turns the asynchronous operation into a blocking call that lasts no longer than
// operationTimeout. The state is shared with the completion, so a completion arriving after the
// return still finds it alive.
void ApplicationWorkspace::runOperation(ApplicationWorkspaceOperation* operation) {
    auto run = std::make_shared<OperationRun>();
    operation->runWithCompletionBlock([run](bool, OBValue result, Ref<OBError>) {
        // Only the first completion counts; a repeated or late one returns here.
        if (run->done.exchange(true)) return;
        {
            std::lock_guard guard(run->lock);
            run->result = std::move(result);
        }
        // Signaled after the result is stored, so the waiting side never reads an unset result.
        obDispatchSemaphoreSignal(run->semaphore.get());
    });
    // operationTimeout is in seconds, while the dispatch time is in nanoseconds.
    OBDispatchTime deadline = obDispatchTime(OBDispatchTimeNow, int64_t(operationTimeout * 1e9));
    // 0 means the completion signaled in time; any other answer is the timeout.
    if (obDispatchSemaphoreWait(run->semaphore.get(), deadline) == 0) {
        std::lock_guard guard(run->lock);
        // An unfinished on-demand resources progress is followed on the placeholder.
        if (auto progress = run->result.objectAs<PSOnDemandResourcesProgress>(); progress && !progress->isFinished())
            observeOnDemandResourcesProgress(operation->applicationHandle(), progress);
        return;
    }
    // A completion that comes later is ignored: this one is over.
    if (!run->done.exchange(true))
        VSDebugLog(0, "[ApplicationWorkspace]: %@ did not complete within %d seconds; ended as failed", operation, int(operationTimeout));
}

// A snapshot in run order, with class name and download identifier. The operation running at the
// moment is not in it.
std::vector<std::pair<std::string, int64_t>> ApplicationWorkspace::queuedOperations() const {
    std::lock_guard guard(_lock);
    std::vector<std::pair<std::string, int64_t>> answer;
    for (const auto& op : _operations) answer.emplace_back(op->obClass()->name(), op->downloadID());
    return answer;
}

// --- queuing ---------------------------------------------------------------------------------------------

void ApplicationWorkspace::installPlaceholderForApplicationHandle(const ApplicationHandle* handle) {
    if (!handle) return;
    // In this mode no operation is queued. The installing notification is completed right here
    // instead, if the handle has a bundle identifier.
    if (VSDebugShouldUseGallimartd()) {
        VSDebugLog(2, "[%@] Skipping install placeholder because gallimartd will", kClassName);
        if (handle->bundleID()) ApplicationWorkspaceState::completeNotificationForInstallingBundleIdentifier(*handle->bundleID());
        return;
    }
    enqueue(ApplicationWorkspaceInstallPlaceholderOperation::initWithApplicationHandle_forceUpdate(handle, false), Insertion::Append, false);
}

void ApplicationWorkspace::updatePlaceholderForApplicationHandle(const ApplicationHandle* handle) {
    // The same operation class as a plain install, but with forceUpdate set.
    if (handle) enqueue(ApplicationWorkspaceInstallPlaceholderOperation::initWithApplicationHandle_forceUpdate(handle, true), Insertion::Append, false);
}

std::mutex& ApplicationWorkspace::bundleInstallLock() {
    // One mutex for the whole process, created on the first call, whichever workspace asks.
    static std::mutex lock;
    return lock;
}

void ApplicationWorkspace::setIconData_forApplicationHandle(const OBData& data, const ApplicationHandle* handle) {
    if (!handle) return;
    VSDebugLog(1, "[ApplicationWorkspace]: Setting placeholder thumbnail icon data for %@", handle);
    // Icon data travels in an install placeholder operation and is appended, so it is applied
    // after what is already queued for the download.
    enqueue(ApplicationWorkspaceInstallPlaceholderOperation::initWithApplicationHandle_iconData(handle, data), Insertion::Append, false);
}

void ApplicationWorkspace::resetProgressForApplicationHandle(const ApplicationHandle* handle) {
    if (handle) enqueue(ApplicationWorkspaceClearProgressOperation::initWithApplicationHandle(handle), Insertion::Append, false);
}

// Does not go through enqueue(), because the same submitted block must also check the sync bubble
// once the operation has run. The list and both progress maps are changed under one lock.
void ApplicationWorkspace::finishInstallOfApplicationHandle(const ApplicationHandle* handle) {
    if (!handle) return;
    {
        std::lock_guard guard(_lock);
        // Forgets the last reported counts, so they are not added to progress that comes later for
        // the same handle.
        _appProgress.erase(keyOf(handle));
        removeOnDemandResourcesProgressLocked(handle);
        // Whatever was still queued for the download is overtaken by the finish. This has to come
        // before the insertion, or the finish would be removed too.
        removeOperationsOfDownloadLocked(handle->downloadID());
        insertAtFrontLocked(ApplicationWorkspaceFinishOperation::initWithApplicationHandle(handle));
    }
    Ref<ApplicationWorkspace> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] {
        // May run another finish that was queued earlier. The bubble check does not depend on
        // which one ran, as it looks at all pending installs.
        self->performNextOperation();
        self->resumeSyncBubbleIfIdle();
    });
}

void ApplicationWorkspace::restorePlaceholderForApplicationHandle(const ApplicationHandle* handle) {
    // A finish operation with the restore flag, so it lines up with other finishes at the head.
    // Unlike a finish, it leaves the download's queued operations in place.
    if (handle) enqueue(ApplicationWorkspaceFinishOperation::initWithApplicationHandle_isPlaceholderRestore(handle, true), Insertion::Front, false);
}

void ApplicationWorkspace::markFailedPlaceholderForApplicationHandle(const ApplicationHandle* handle) {
    // Goes to the front and drops the download's queued operations, on-demand actions included.
    if (handle) enqueue(ApplicationWorkspaceFailedPlaceholderOperation::initWithApplicationHandle(handle), Insertion::Front, true);
}

void ApplicationWorkspace::uninstallPlaceholderForApplicationHandle(const ApplicationHandle* handle) {
    if (!handle) return;
    {
        std::lock_guard guard(_lock);
        // Stops following the on-demand progress first, so that its changes do not queue new
        // updates for a placeholder about to be removed.
        removeOnDemandResourcesProgressLocked(handle);
    }
    enqueue(ApplicationWorkspaceUninstallOperation::initWithApplicationHandle(handle), Insertion::Front, true);
}

// Remembers the counts, adds the on-demand part when there is one, and queues the result. The
// on-demand side does the same from the other direction in onDemandResourcesProgressChanged, so
// whichever part changes, the placeholder gets the sum.
void ApplicationWorkspace::updatePlaceholderWithApplicationProgress(const ApplicationDownloadProgress* reported) {
    if (!reported || !reported->applicationHandle()) return;
    const ApplicationHandle* handle = reported->applicationHandle();
    Ref<PSOnDemandResourcesProgress> odr;
    {
        std::lock_guard guard(_lock);
        // The reference taken here keeps the progress usable after the lock is released, even if
        // its entry is removed meanwhile.
        if (auto it = _odrProgress.find(keyOf(handle)); it != _odrProgress.end()) odr = it->second;
        // A copy, since the caller may go on changing its own object. The application's counts are
        // stored without the on-demand units; otherwise those would be added again with each
        // change.
        _appProgress[keyOf(handle)] = reported->copy();
    }
    Ref<ApplicationDownloadProgress> combined = combinedProgress(handle, reported->completedUnitCount(), reported->totalUnitCount(), odr.get());
    {
        std::lock_guard guard(_lock);
        queueProgressOperationLocked(ApplicationWorkspaceProgressOperation::initWithApplicationDownloadProgress(combined.get()), handle->downloadID());
    }
    submitPerformNext();
}

// The progress rule: at most one progress update of a download waits, never ahead of its earlier operations.
void ApplicationWorkspace::queueProgressOperationLocked(Ref<ApplicationWorkspaceOperation> operation, int64_t downloadID) {
    {
        // At most one progress update of a download waits.
        for (size_t i = _operations.size(); i-- > 0;)
            if (_operations[i]->obClass() == operation->obClass() && _operations[i]->downloadID() == downloadID) {
                // Stopping after one is enough: as every update comes through here, no second one
                // of the download is waiting.
                _operations.erase(_operations.begin() + long(i));
                break;
            }
        // Never ahead of the download's earlier operations.
        size_t last = _operations.size();
        // Looks for the download's last queued operation. Take a placeholder install of 7, an icon
        // for 8 and a progress update of 7: the old update is removed, and the new one goes right
        // behind the install of 7, ahead of the icon for 8.
        for (size_t i = _operations.size(); i-- > 0;)
            if (_operations[i]->downloadID() == downloadID) {
                last = i;
                break;
            }
        // If last still equals the size, nothing of the download is queued, and the update joins
        // other progress updates at the head of the list.
        if (last < _operations.size()) _operations.insert(_operations.begin() + long(last) + 1, operation);
        else insertAtFrontLocked(operation);
    }
}

void ApplicationWorkspace::_updatePlaceholderWithApplicationHandle_completedUnitCount_totalUnitCount(const ApplicationHandle* handle,
                                                                                                 int64_t completed, int64_t total) {
    if (handle) updatePlaceholderWithApplicationProgress(ApplicationDownloadProgress::make(handle, completed, total).get());
}

void ApplicationWorkspace::appendOperation(Ref<ApplicationWorkspaceOperation> operation) {
    if (operation) enqueue(std::move(operation), Insertion::Append, false);
}

// Turns changes into queued operations, in the order given. Entries that are null or have no
// handle are skipped.
void ApplicationWorkspace::applyWorkspaceChanges(const std::vector<Ref<ApplicationWorkspaceChange>>& changes) {
    for (const auto& change : changes) {
        const ApplicationHandle* handle = change ? change->applicationHandle() : nullptr;
        if (!handle) continue;
        switch (change->changeType()) {
        case ApplicationWorkspaceChangeTypeAddPlaceholder: installPlaceholderForApplicationHandle(handle); break;
        case ApplicationWorkspaceChangeTypeCanceled:
            // The uninstall must come first: it drops all queued operations of the download, and
            // would take the on-demand cancel with it if that were queued before.
            uninstallPlaceholderForApplicationHandle(handle);
            cancelOnDemandResourceDownloadsForApplicationHandle(handle);
            break;
        case ApplicationWorkspaceChangeTypeFinished: finishInstallOfApplicationHandle(handle); break;
        case ApplicationWorkspaceChangeTypeFailed:
            // The same order as for a cancel, because marking the failure also clears the
            // download's queued operations.
            markFailedPlaceholderForApplicationHandle(handle);
            pauseOnDemandResourceDownloadsForApplicationHandle(handle);
            break;
        case ApplicationWorkspaceChangeTypePaused: pauseOnDemandResourceDownloadsForApplicationHandle(handle); break;
        // A retry only cancels the on-demand downloads; the placeholder is left alone here.
        case ApplicationWorkspaceChangeTypeRetry: cancelOnDemandResourceDownloadsForApplicationHandle(handle); break;
        case ApplicationWorkspaceChangeTypeUpdatePlaceholder: updatePlaceholderForApplicationHandle(handle); break;
        default: break;
        }
    }
}

// --- queries ---------------------------------------------------------------------------------------------

bool ApplicationWorkspace::isInstalledApp(const std::string& bundleIdentifier) const {
    if (bundleIdentifier.empty()) return false;
    // The second argument asks for placeholders too, so an application still being installed can
    // be found.
    Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleIdentifier, true);
    // A placeholder counts as installed, a removed system application does not.
    return proxy && (proxy->isInstalled() || proxy->isPlaceholder()) && !proxy->isRemovedSystemApp();
}

bool ApplicationWorkspace::isRemovedSystemApp(const std::string& bundleIdentifier) const {
    if (bundleIdentifier.empty()) return false;
    Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleIdentifier, true);
    return proxy && proxy->isRemovedSystemApp();
}

bool ApplicationWorkspace::restoreRemovedSystemApp(const std::string& bundleIdentifier) const {
    return !bundleIdentifier.empty() && PSApplicationWorkspace::defaultWorkspace()->restoreSystemApplication(bundleIdentifier);
}

bool ApplicationWorkspace::keepSafeHarborDataForBundleID(const std::string& bundleIdentifier) {
    if (bundleIdentifier.empty()) return false;
    // Both must match: a harbor with the right identifier but another content class does not
    // count. The types are checked before the values are read.
    for (const OBValue& harbor : PSSetterling::SetterlingCopySafeHarbors({}))
        if (harbor["Identifier"].isString() && harbor["Identifier"].string() == bundleIdentifier &&
            harbor["ContentClass"].isNumber() && harbor["ContentClass"].longLongValue() == PSContainerClassApplicationData)
            return true;
    return false;
}

// Asks the database first and the workspace second. A phase in progress settles the answer; for
// the other matching downloads, the operation list and the pending installs decide.
bool ApplicationWorkspace::isDownloadingOrInstallingForItemIdentifier(const OBValue& itemIdentifier) {
    VSDebugLog(2, "[ApplicationWorkspace]: Checking if we are installing item with itemIdentifier: %@", itemIdentifier);
    bool answer = false;
    std::vector<int64_t> remembered;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        auto predicate = VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
            {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_from_store", 1),
             VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("kind", std::string(VSDownloadKindSoftwareApplication)),
             VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("store_item_id", itemIdentifier)});
        DownloadEntity::queryWithDatabase_predicate(session->database(), predicate)
            ->enumeratePersistentIDsAndProperties_usingBlock({"download_state.phase"}, [&](int64_t id, const OBArray& values, bool* stop) {
                // A download without a recorded phase is neither counted nor remembered.
                if (!values[0].isString()) return;
                if (isInProgressPhase(values[0])) {
                    VSDebugLog(2, "[ApplicationWorkspace]: Persistent state installing item with itemIdentifier: %@ phase: %@", itemIdentifier, values[0]);
                    // Setting stop ends the enumeration, as one match is enough.
                    answer = *stop = true;
                    return;
                }
                // At rest in the database, but an operation for it may still be queued or running.
                remembered.push_back(id);
            });
    });
    // _lock is taken only after the database block has ended, so other callers are not held up by
    // the read.
    if (!answer && !remembered.empty()) {
        std::lock_guard guard(_lock);
        for (int64_t id : remembered)
            if (isInstallingLocked(id)) {
                VSDebugLog(2, "[ApplicationWorkspace]: Workspace is installing item with itemIdentifier: %@", itemIdentifier);
                answer = true;
                break;
            }
    }
    if (answer) VSDebugLog(1, "[ApplicationWorkspace]: We are currently installing %@", itemIdentifier);
    return answer;
}

// --- waiting ---------------------------------------------------------------------------------------------

bool ApplicationWorkspace::isInstallingLocked(int64_t downloadID) const {
    if (auto it = _pendingInstalls.find(downloadID); it != _pendingInstalls.end() && it->second > 0) return true;
    for (const auto& op : _operations)
        if (op->downloadID() == downloadID && op->blocksAppInstallation()) return true;
    return false;
}

void ApplicationWorkspace::addPendingInstall(int64_t downloadID) {
    std::lock_guard guard(_lock);
    // A new entry starts at 0. It is a count and not a flag, because an external installation and
    // a queued operation of one download can overlap.
    ++_pendingInstalls[downloadID];
}

void ApplicationWorkspace::removePendingInstall(int64_t downloadID) {
    std::lock_guard guard(_lock);
    auto it = _pendingInstalls.find(downloadID);
    // A decrement without a matching increment is logged and leaves the map as it was, so no count
    // drops below zero.
    if (it == _pendingInstalls.end()) {
        VSDebugLog(1, "[%@] Decrementing pending installs for %lld but none found", kClassName, downloadID);
        return;
    }
    // The entry has to go at 0: resumeSyncBubbleIfIdle counts entries and willSwitchUser waits for
    // each one, without looking at the numbers.
    if (--it->second == 0) _pendingInstalls.erase(it);
}

void ApplicationWorkspace::waitForInstallOfDownloadIdentifier_completionBlock(int64_t downloadID, std::function<void()> block) {
    if (!block) return;
    // The check and the append share the lock, so the install cannot end between them and leave
    // the block behind.
    std::lock_guard guard(_lock);
    if (isInstallingLocked(downloadID)) {
        VSDebugLog(3, "[ApplicationWorkspace]: Waiting for pending placeholder installs of download: %lld", downloadID);
        _waitBlocks[downloadID].push_back(std::move(block));
    } else {
        // Nothing is installing, so the block is dispatched at once, though never run inside this
        // call.
        obDispatchAsync(_callbackQueue.get(), std::move(block));
    }
}

void ApplicationWorkspace::runWaitBlocksForDownload(int64_t downloadID) {
    std::vector<std::function<void()>> blocks;
    {
        std::lock_guard guard(_lock);
        auto it = _waitBlocks.find(downloadID);
        // If another blocking operation of the download is queued or pending, the blocks stay
        // stored until the last one ends.
        if (it == _waitBlocks.end() || isInstallingLocked(downloadID)) return;
        // Moved out and erased under the lock, then run without it, so a block may call back into
        // the workspace.
        blocks = std::move(it->second);
        _waitBlocks.erase(it);
    }
    if (blocks.empty()) return;
    obDispatchAsync(_callbackQueue.get(), [blocks = std::move(blocks)] {
        for (const auto& block : blocks) block();
    });
}

// Counts as a pending install until endExternalInstallationForDownloadIdentifier is called, so
// each begin needs one end. It takes effect at once, without going through the queue.
void ApplicationWorkspace::beginExternalInstallationForDownloadIdentifier(int64_t downloadID) { addPendingInstall(downloadID); }

void ApplicationWorkspace::endExternalInstallationForDownloadIdentifier(int64_t downloadID) {
    Ref<ApplicationWorkspace> self(this);
    // Goes through the workspace's queue, so the end is handled after the operations submitted
    // before it. The count is lowered first, otherwise the blocks would not be released.
    obDispatchAsync(_dispatchQueue.get(), [self, downloadID] {
        self->removePendingInstall(downloadID);
        self->runWaitBlocksForDownload(downloadID);
    });
}

void ApplicationWorkspace::cancelPlaceholderInstallationForDownloadIdentifier(int64_t downloadID) {
    std::lock_guard guard(_lock);
    // Finished operations are passed over. The match uses the handle each thumbnail operation
    // carries, as the queue itself knows nothing of downloads.
    for (const auto& operation : _placeholderIconOperationQueue->operations())
        if (downloadIDOfThumbnailOperation(operation.get()) == downloadID && !operation->isFinished()) {
            operation->cancel();
            VSDebugLog(1, "[ApplicationWorkspace]: Canceled placeholder thumbnail operation for %@ because we are installing",
                       thumbnailHandle(operation.get()));
        }
}

void ApplicationWorkspace::addPlaceholderThumbnailOperation(OBOperation* operation) {
    int64_t downloadID = downloadIDOfThumbnailOperation(operation);
    if (!operation) return;
    // Held from the search to the add, so two callers cannot both find nothing and add two
    // operations for one download.
    std::lock_guard guard(_lock);
    // Only an unfinished operation stands in the way; once it has finished, a new thumbnail can be
    // queued.
    for (const auto& queued : _placeholderIconOperationQueue->operations())
        if (downloadIDOfThumbnailOperation(queued.get()) == downloadID && !queued->isFinished()) {
            VSDebugLog(1, "[ApplicationWorkspace]: Skipping queing of placeholder thumbnail operation for %@ because we have one",
                       thumbnailHandle(operation));
            return;
        }
    _placeholderIconOperationQueue->addOperation(operation);
    VSDebugLog(1, "[ApplicationWorkspace]: Added placeholder thumbnail operation for %@", thumbnailHandle(operation));
}

// --- replay ----------------------------------------------------------------------------------------------

void ApplicationWorkspace::replayIncompleteOperations() {
    // Read before the block is submitted, so states recorded from this second on are left out.
    // Rows retried here are stamped with the same value and are not matched by it again.
    int32_t now = ApplicationWorkspaceState::now();
    VSDebugLog(2, "[%@] Replaying Incomplete Operations before [%@]", kClassName, std::to_string(now));
    Ref<ApplicationWorkspace> self(this);
    DownloadsDatabase::downloadsDatabase()->modifyAsyncUsingTransactionBlock([self, now](DownloadsTransaction* transaction) {
        struct Row {
            int64_t pid;
            std::string bundleID, phase;
            int64_t downloadID, retries;
        };
        // All rows are read before the first is changed, so the query is not enumerating a table
        // that is being updated.
        std::vector<Row> rows;
        auto predicate = VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType("time_updated", int64_t(now),
                                                                                                  VSSQLiteComparisonTypeLessThan);
        ApplicationWorkspaceState::queryWithDatabase_predicate(transaction->database(), predicate, {"time_updated"})
            ->enumeratePersistentIDsAndProperties_usingBlock({"bundle_id", "download_id", "expected_phase", "retry_count"},
                                                             [&](int64_t pid, const OBArray& v, bool*) {
                                                                 // The values follow the order of the property list
                                                                 // above: v[2] is the expected phase and v[1] the
                                                                 // download identifier.
                                                                 rows.push_back({pid, v[0].stringValue(), v[2].stringValue(), v[1].longLongValue(),
                                                                                 v[3].longLongValue()});
                                                             });
        for (const Row& row : rows) {
            // Without a bundle identifier there is no placeholder to act on; the row is left
            // unchanged.
            if (row.bundleID.empty()) continue;
            std::string download = std::to_string(row.downloadID);
            // Counts 0 and 1 are retried and stored as 1 and 2; a row found with 2 is given up. A
            // state is therefore replayed twice at most.
            if (row.retries > 1) {
                VSDebugLog(1, "[ApplicationWorkspace]: Cannot retry incomplete operation again: [%@] [%@] [%@]", row.phase, row.bundleID, download);
                ApplicationWorkspaceState::deleteIncompleteNotification_forBundleIdentifier(row.phase, row.bundleID);
                continue;
            }
            // Counted before the operation is queued, so an attempt that never completes still
            // uses up one retry.
            ApplicationWorkspaceState::initWithPersistentID_inDatabase(row.pid, transaction->database())
                ->setValuesWithDictionary({{"retry_count", row.retries + 1}, {"time_updated", int64_t(now)}});
            // The state is read without a transaction identifier, so the handle gets 0. Operations
            // are matched by download identifier, which is kept.
            Ref<ApplicationHandle> handle =
                ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(0, row.downloadID, row.bundleID);
            if (row.phase == VSDownloadPhaseFailed) {
                VSDebugLog(1, "[ApplicationWorkspace]: Retrying incomplete due to download fail: [%@] [%@] [%@]", row.phase, row.bundleID, download);
                self->markFailedPlaceholderForApplicationHandle(handle.get());
            } else if (row.phase == VSDownloadPhaseInstalling) {
                VSDebugLog(1, "[ApplicationWorkspace]: Retrying incomplete installing: [%@] [%@] [%@]", row.phase, row.bundleID, download);
                self->installPlaceholderForApplicationHandle(handle.get());
            } else if (row.phase == VSDownloadPhaseCanceled) {
                VSDebugLog(1, "[ApplicationWorkspace]: Retrying incomplete download canceled: [%@] [%@] [%@]", row.phase, row.bundleID, download);
                self->uninstallPlaceholderForApplicationHandle(handle.get());
            } else {
                // Nothing is queued, yet the retry count has already gone up, so such a row is
                // also given up in the end.
                VSDebugLog(1, "[ApplicationWorkspace]:Unexpected incomplete operation type: [%@] [%@] [%@]", row.phase, row.bundleID, download);
            }
        }
        return true;
    });
}

// --- shared devices --------------------------------------------------------------------------------------

bool ApplicationWorkspace::isMultiUser() const { return PSMultiUserManager::sharedManager()->isSharedDevice(); }

bool ApplicationWorkspace::shouldModifyQuota(const std::string& kind) const {
    // Software is ruled out before anything else; after that, e-books and plain documents are the
    // kinds that touch the quota.
    if (VSDownloadKindIsSoftwareKind(kind)) return false;
    if (VSDownloadKindIsEBookKind(kind)) return true;
    return kind == VSDownloadKindDocument;
}

void ApplicationWorkspace::suspendQuotas() {
    VSDebugLog(2, "[%@]: Suspending quotas", kClassName);
    // Asynchronous: the result only reaches the log, and the caller is not told of an error.
    PSMultiUserManager::sharedManager()->suspendQuotas([](OBError* error) {
        if (error) VSDebugLog(1, "[%@]: Error suspending quotas: %@", kClassName, error);
    });
}

// Quotas come back only when no document or e-book download is in progress. One such download
// still waiting is enough to leave them suspended, so this has to be called again after it ends.
void ApplicationWorkspace::resumeQuotas() {
    VSDebugLog(2, "[%@]: Seeing if we can resume quotas", kClassName);
    int count = 0;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        auto predicate = VSSQLiteCompoundPredicate::predicateMatchingAnyPredicates(
            {VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("kind", std::string(VSDownloadKindDocument)),
             VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("kind", std::string(VSDownloadKindEBook))});
        DownloadEntity::queryWithDatabase_predicate(session->database(), predicate)
            ->enumeratePersistentIDsAndProperties_usingBlock({"download_state.phase"}, [&](int64_t id, const OBArray& values, bool*) {
                // Downloads at rest, such as failed or canceled ones, do not keep the quotas
                // suspended.
                if (!isInProgressPhase(values[0])) return;
                VSDebugLog(2, "[%@]: Still downloading item with itemIdentifier: %lld phase: %@", kClassName, id, values[0]);
                ++count;
            });
    });
    if (count > 0) {
        VSDebugLog(2, "[%@]: Not resuming quotas due to %i current downloads", kClassName, count);
        return;
    }
    PSMultiUserManager::sharedManager()->resumeQuotas();
    VSDebugLog(2, "[%@]: Resuming quotas", kClassName);
}

// Collects blocks until the sync bubble has terminated and then releases them together.
void ApplicationWorkspace::waitForSyncBubbleToTerminateWithCompletionBlock(std::function<void()> block) {
    if (!block) return;
    std::lock_guard guard(_lock);
    _syncWaitBlocks.push_back(std::move(block));
    // Only the first waiter sends the request; later ones join it. Once fireSyncWaitBlocks has
    // emptied the list, the next waiter is the first again and sends a new request.
    if (_syncWaitBlocks.size() != 1) return;
    Ref<ApplicationWorkspace> self(this);
    PSMultiUserManager::sharedManager()->terminateSyncBubble([self] {
        // The manager may answer inside the request, while the lock is held: fire from the queue.
        obDispatchAsync(self->_dispatchQueue.get(), [self] { self->fireSyncWaitBlocks(); });
    });
}

void ApplicationWorkspace::fireSyncWaitBlocks() {
    std::vector<std::function<void()>> blocks;
    {
        std::lock_guard guard(_lock);
        // The swap empties the list in one step, so a block added afterwards belongs to the next
        // request.
        blocks.swap(_syncWaitBlocks);
    }
    if (blocks.empty()) return;
    obDispatchAsync(_callbackQueue.get(), [blocks = std::move(blocks)] {
        for (const auto& block : blocks) block();
    });
}

void ApplicationWorkspace::resumeSyncBubbleIfIdle() {
    size_t pending;
    {
        std::lock_guard guard(_lock);
        // The lock covers only this read, so the manager is not called while it is held.
        pending = _pendingInstalls.size();
    }
    // Any pending install, of whatever download, keeps the bubble from being resumed.
    if (!isMultiUser() || pending) return;
    PSMultiUserManager::sharedManager()->resumeSyncBubble();
    VSDebugLog(2, "[ApplicationWorkspace]: Resuming sync bubble.");
}

// Cancels store applications that are still downloading or waiting and removes their placeholders.
// Those already installing are left alone, and willSwitchUser waits for them.
void ApplicationWorkspace::cancelSoftwareDownloadsForUserSwitch() {
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        auto predicate = VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
            {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_from_store", 1),
             VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue("kind", std::string(VSDownloadKindSoftwareApplication))});
        // Collected first, because finishing a download changes the data the query is enumerating.
        std::vector<std::tuple<int64_t, std::string, std::string>> rows;
        DownloadEntity::queryWithDatabase_predicate(transaction->database(), predicate)
            ->enumeratePersistentIDsAndProperties_usingBlock({"download_state.phase", "bundle_id"}, [&](int64_t id, const OBArray& v, bool*) {
                const std::string& phase = v[0].string();
                if (phase == VSDownloadPhaseDownloading || phase == VSDownloadPhaseWaiting) rows.emplace_back(id, v[1].stringValue(), phase);
            });
        for (const auto& [id, bundleID, phase] : rows) {
            // The download is finished as canceled before its placeholder is removed, and stays
            // canceled if the removal fails.
            transaction->finishDownloadWithID_finalPhase(id, VSDownloadPhaseCanceled);
            VSDebugLog(2, "[ApplicationWorkspace]: Successfully canceled downloadID: %lld bundleID: %@ phase: %@", id, bundleID, phase);
            OBDictionary options{{std::string(PSUninstallOptionParallelPlaceholder), true}};
            // With an empty bundle identifier no uninstall is tried, and the download is logged
            // with the failed ones.
            if (!bundleID.empty() && PSApplicationWorkspace::defaultWorkspace()->uninstallApplication_withOptions(bundleID, options))
                VSDebugLog(2, "[ApplicationWorkspace]: Successfully removed placeholder for : %lld bundleID: %@", id, bundleID);
            else
                VSDebugLog(1, "[ApplicationWorkspace]: Failed to uninstall placeholder for downloadID: %lld bundleID: %@", id, bundleID);
        }
        return true;
    });
}

// Blocks until the installs pending at the start have ended or timed out. It must not run on
// _dispatchQueue, where operations run and external ends are handled: the installs it waits for
// could not end there.
void ApplicationWorkspace::willSwitchUser() {
    std::vector<int64_t> pending;
    {
        std::lock_guard guard(_lock);
        // Only the identifiers are copied. Waiting with _lock held would keep removePendingInstall
        // from ever lowering the counts.
        for (const auto& [id, count] : _pendingInstalls) pending.push_back(id);
    }
    VSDebugLog(2, "[ApplicationWorkspace]: About to switch with %lu current install(s)", pending.size());
    Ref<PSUserSwitchBlockingTask> task =
        PSMultiUserManager::sharedManager()->userSwitchBlockingTaskWithName_reason("terminate multiuser mode", "user is going to change");
    // The task spans the cancellation and all the waits, and is ended on the single way out below.
    task->begin();
    cancelSoftwareDownloadsForUserSwitch();
    long successful = 0;
    for (int64_t id : pending) {
        VSDebugLog(2, "[ApplicationWorkspace]: Waiting for downloadID: %lld to finish installing", id);
        Ref<OBDispatchSemaphore> installed = obDispatchSemaphoreCreate(0);
        // The block holds its own reference to the semaphore, so it can still signal after the
        // wait below has timed out.
        waitForInstallOfDownloadIdentifier_completionBlock(id, [installed] { obDispatchSemaphoreSignal(installed.get()); });
        // Each install gets the full wait, one after the other: three stuck installs take up to
        // three times userSwitchInstallWait.
        if (obDispatchSemaphoreWait(installed.get(), obDispatchTime(OBDispatchTimeNow, int64_t(userSwitchInstallWait * 1e9))) != 0) {
            VSDebugLog(1, "[ApplicationWorkspace]: Timed out waiting for downloadID %lld to finish installing", id);
            // A timeout skips only this install; the rest are still waited for.
            continue;
        }
        VSDebugLog(2, "[ApplicationWorkspace]: Application with downloadID: %lld to finish installing", id);
        ++successful;
    }
    VSDebugLog(2, "[ApplicationWorkspace]: Switch complete with %ld install(s) successful", successful);
    task->end();
}

// Makes the methods callable by selector name at run time. The strings are looked up as text, so a
// renamed method needs its selector kept in step by hand.
void ApplicationWorkspace::obRegister(OBRegistry& r) {
    r.def<ApplicationWorkspace, OBObject>("ApplicationWorkspace")
        .classMethod("defaultWorkspace", &ApplicationWorkspace::defaultWorkspace)
        .classMethod("keepSafeHarborDataForBundleID:", &ApplicationWorkspace::keepSafeHarborDataForBundleID)
        .exposed("installPlaceholderForApplicationHandle:", &ApplicationWorkspace::installPlaceholderForApplicationHandle)
        .exposed("isInstalledApp:", &ApplicationWorkspace::isInstalledApp)
        .exposed("isRemovedSystemApp:", &ApplicationWorkspace::isRemovedSystemApp)
        .exposed("restoreRemovedSystemApp:", &ApplicationWorkspace::restoreRemovedSystemApp)
        .exposed("isMultiUser", &ApplicationWorkspace::isMultiUser)
        .exposed("shouldModifyQuota:", &ApplicationWorkspace::shouldModifyQuota)
        .exposed("applyWorkspaceChanges:", &ApplicationWorkspace::applyWorkspaceChanges)
        .exposed("restorePlaceholderForApplicationHandle:", &ApplicationWorkspace::restorePlaceholderForApplicationHandle)
        .exposed("uninstallPlaceholderForApplicationHandle:", &ApplicationWorkspace::uninstallPlaceholderForApplicationHandle)
        .exposed("resetProgressForApplicationHandle:", &ApplicationWorkspace::resetProgressForApplicationHandle)
        .exposed("_updatePlaceholderWithApplicationHandle:completedUnitCount:totalUnitCount:",
                 &ApplicationWorkspace::_updatePlaceholderWithApplicationHandle_completedUnitCount_totalUnitCount)
        .exposed("resumeQuotas", &ApplicationWorkspace::resumeQuotas)
        .exposed("suspendQuotas", &ApplicationWorkspace::suspendQuotas)
        .exposed("replayIncompleteOperations", &ApplicationWorkspace::replayIncompleteOperations)
        .exposed("willSwitchUser", &ApplicationWorkspace::willSwitchUser)
        .exposed("cancelOnDemandResourceDownloadsForApplicationHandle:", &ApplicationWorkspace::cancelOnDemandResourceDownloadsForApplicationHandle)
        .exposed("pauseOnDemandResourceDownloadsForApplicationHandle:", &ApplicationWorkspace::pauseOnDemandResourceDownloadsForApplicationHandle)
        .exposed("resumeOnDemandResourceDownloadsForApplicationHandle:", &ApplicationWorkspace::resumeOnDemandResourceDownloadsForApplicationHandle)
        .exposed("downloadOnDemandResourceForApplicationHandle:", &ApplicationWorkspace::downloadOnDemandResourceForApplicationHandle)
        .exposed("onDemandResourceDownloadsStartedForApplicationHandle:", &ApplicationWorkspace::onDemandResourceDownloadsStartedForApplicationHandle)
        .exposed("onDemandResourceDownloadsCompletedForApplicationHandle:withError:",
                 &ApplicationWorkspace::onDemandResourceDownloadsCompletedForApplicationHandle_withError)
        .exposed("onDemandResourceDownloadsCancelledForApplicationHandle:withError:",
                 &ApplicationWorkspace::onDemandResourceDownloadsCancelledForApplicationHandle_withError)
        .method("waitForOnDemandResourceDownloadsForApplicationHandle:completionBlock:",
                std::function<void(OBObject*, ApplicationHandle*, OBBlock*)>([](OBObject* self, ApplicationHandle* handle, OBBlock* block) {
                    // The callable outlives this call while it waits, so it keeps its own
                    // reference to the block. A null block still becomes a callable, which then
                    // does nothing.
                    Ref<OBBlock> held(block);
                    static_cast<ApplicationWorkspace*>(self)->waitForOnDemandResourceDownloadsForApplicationHandle_completionBlock(
                        handle, [held] { if (held) held->invoke<void>(); });
                }))
        .exposed("shouldResumeOnDemandResourceDownloadsForApplicationHandle:",
                 &ApplicationWorkspace::shouldResumeOnDemandResourceDownloadsForApplicationHandle)
        .exposed("addPlaceholderThumbnailOperation:", &ApplicationWorkspace::addPlaceholderThumbnailOperation)
        .exposed("setIconData:forApplicationHandle:", &ApplicationWorkspace::setIconData_forApplicationHandle);
}
