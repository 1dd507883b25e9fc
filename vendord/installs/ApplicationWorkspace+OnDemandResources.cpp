// The application workspace's on-demand resources: the actions on them, the running downloads and their
// waiters, and their progress folded into the placeholder's.

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSOnDemandResourcesService.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/installs/ApplicationWorkspace.h"
#include "vendord/installs/ApplicationWorkspaceOnDemandResourceOperation.h"
#include "vendord/installs/ApplicationWorkspaceProgressOperation.h"

#include <algorithm>
#include <cmath>

namespace {
// The on-demand part counts as this many units whatever its real size: a fraction of 0.25 adds
// 250,000 completed units, and the total grows by the full 1,000,000.
constexpr int64_t kOnDemandResourceUnits = 1'000'000;

// Saturating, so absurd counts never wrap.
int64_t plus(int64_t a, int64_t b) {
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which limit to return.
    int64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? (b > 0 ? INT64_MAX : INT64_MIN) : sum;
}
}  // namespace

// Without on-demand progress the counts pass through unchanged. With it, 30 of 100 at a fraction
// of 0.25 becomes 250,030 of 1,000,100.
Ref<ApplicationDownloadProgress> ApplicationWorkspace::combinedProgress(const ApplicationHandle* handle, int64_t completed, int64_t total,
                                                                       PSOnDemandResourcesProgress* odr) {
    if (odr) {
        // The clamp keeps a fraction outside 0 to 1 from taking units away or adding more than the
        // total gains.
        double fraction = std::clamp(odr->fractionCompleted(), 0.0, 1.0);
        completed = plus(completed, std::llround(fraction * double(kOnDemandResourceUnits)));
        total = plus(total, kOnDemandResourceUnits);
    }
    return ApplicationDownloadProgress::make(handle, completed, total);
}

// The shared path of cancel, pause, resume and start. The replacement, the end of the old progress
// and the append happen under one lock, so the worker never takes an operation from a half-changed
// list. An operation that is already running has left the list and is not replaced.
void ApplicationWorkspace::queueOnDemandResourceAction(const ApplicationHandle* handle, int64_t action) {
    if (!handle) return;
    Ref<ApplicationWorkspaceOnDemandResourceOperation> operation = ApplicationWorkspaceOnDemandResourceOperation::initWithApplicationHandle(handle);
    operation->setAction(action);
    {
        std::lock_guard guard(_lock);
        // The service is fetched on first use and again after the last progress entry has gone.
        // The operation must get it before removeOnDemandResourcesProgressLocked below, which can
        // clear the member.
        if (!_odrWyreConnection) _odrWyreConnection = PSOnDemandResourcesService::sharedService();
        operation->setDuduzovaz(_odrWyreConnection);
        // A newer action replaces the older ones of the download that have not run yet.
        OBClass* kind = operation->obClass();
        // Walks backwards, so an erase does not shift the indexes still to be visited. Class and
        // download decide, not the action: a pause also removes a queued start.
        for (size_t i = _operations.size(); i-- > 0;)
            if (_operations[i]->obClass() == kind && _operations[i]->downloadID() == handle->downloadID())
                _operations.erase(_operations.begin() + long(i));
        // The progress followed so far belongs to an earlier action; from here on its changes no
        // longer reach the placeholder.
        removeOnDemandResourcesProgressLocked(handle);
        _operations.push_back(operation);
    }
    submitPerformNext();
}

void ApplicationWorkspace::cancelOnDemandResourceDownloadsForApplicationHandle(const ApplicationHandle* handle) {
    queueOnDemandResourceAction(handle, ApplicationWorkspaceOnDemandResourceActionCancel);
}

void ApplicationWorkspace::pauseOnDemandResourceDownloadsForApplicationHandle(const ApplicationHandle* handle) {
    queueOnDemandResourceAction(handle, ApplicationWorkspaceOnDemandResourceActionPause);
}

void ApplicationWorkspace::resumeOnDemandResourceDownloadsForApplicationHandle(const ApplicationHandle* handle) {
    queueOnDemandResourceAction(handle, ApplicationWorkspaceOnDemandResourceActionResume);
}

void ApplicationWorkspace::downloadOnDemandResourceForApplicationHandle(const ApplicationHandle* handle) {
    queueOnDemandResourceAction(handle, ApplicationWorkspaceOnDemandResourceActionStartDownload);
}

void ApplicationWorkspace::onDemandResourceDownloadsStartedForApplicationHandle(const ApplicationHandle* handle) {
    if (!handle) return;
    std::lock_guard guard(_lock);
    // A set holds the running downloads, so a repeated start is only logged and a single end
    // report still ends the download.
    if (!_odrDownloads.insert(keyOf(handle)).second) VSDebugLog(1, "[ApplicationWorkspace]: ODR downloads already started for %@", handle);
}

// Completion and cancellation end a download in the same way and differ only in the message logged
// for an unexpected report. The error is not passed on to the waiters.
void ApplicationWorkspace::onDemandResourceDownloadsCompletedForApplicationHandle_withError(const ApplicationHandle* handle, OBError*) {
    onDemandResourceDownloadsEnded(handle, "[ApplicationWorkspace]: ODR download completed unexpectedly %@");
}

void ApplicationWorkspace::onDemandResourceDownloadsCancelledForApplicationHandle_withError(const ApplicationHandle* handle, OBError*) {
    onDemandResourceDownloadsEnded(handle, "[ApplicationWorkspace]: ODR download cancelled unexpectedly %@");
}

void ApplicationWorkspace::onDemandResourceDownloadsEnded(const ApplicationHandle* handle, const char* unexpected) {
    if (!handle) return;
    // The block runs after this call has returned, so it holds its own copy of the handle and a
    // reference to the workspace.
    Ref<ApplicationHandle> held = ApplicationHandleCopy(handle);
    Ref<ApplicationWorkspace> self(this);
    // On the workspace's queue, so it takes effect after the operations submitted before it.
    obDispatchAsync(_dispatchQueue.get(), [self, held, unexpected] {
        std::vector<std::function<void()>> blocks;
        {
            std::lock_guard guard(self->_lock);
            HandleKey key = keyOf(held.get());
            if (self->_odrDownloads.erase(key)) self->removeOnDemandResourcesProgressLocked(held.get());
            else VSDebugLog(1, unexpected, held.get());
            // Looked up even when the download was not known as running, so an unexpected report
            // releases its waiters as well.
            if (auto it = self->_odrWaitBlocks.find(key); it != self->_odrWaitBlocks.end()) {
                // Moved out and erased under the lock, so each block runs once and none runs with
                // the lock held.
                blocks = std::move(it->second);
                self->_odrWaitBlocks.erase(it);
            }
        }
        self->runOnDemandResourceWaiters(std::move(blocks));
    });
}

void ApplicationWorkspace::runOnDemandResourceWaiters(std::vector<std::function<void()>> blocks) {
    if (blocks.empty()) return;
    obDispatchAsync(_callbackQueue.get(), [blocks = std::move(blocks)] {
        for (const auto& block : blocks) block();
    });
}

// The caller holds _lock. Only a queued start counts; a queued pause, resume or cancel gives
// waiters nothing to wait for. The match is by download alone, not by the whole handle.
bool ApplicationWorkspace::hasQueuedOnDemandResourceStartLocked(int64_t downloadID) const {
    for (const auto& operation : _operations)
        if (operation->downloadID() == downloadID)
            if (auto* odr = dynamic_cast<ApplicationWorkspaceOnDemandResourceOperation*>(operation.get());
                odr && odr->action() == ApplicationWorkspaceOnDemandResourceActionStartDownload)
                return true;
    return false;
}

// performNextOperation calls this after each operation, which releases the waiters of a start that
// failed without reporting any download. While another start of the download is queued, they stay.
void ApplicationWorkspace::runOnDemandResourceWaitersIfIdle(int64_t downloadID) {
    std::vector<std::function<void()>> blocks;
    {
        std::lock_guard guard(_lock);
        if (hasQueuedOnDemandResourceStartLocked(downloadID)) return;
        for (auto it = _odrWaitBlocks.begin(); it != _odrWaitBlocks.end();) {
            // The keys also carry the transaction and bundle identifiers, so the whole map is
            // searched for the download. A key whose download is still running keeps its waiters
            // for the end report.
            if (std::get<1>(it->first) != downloadID || _odrDownloads.count(it->first)) {
                ++it;
                continue;
            }
            for (auto& block : it->second) blocks.push_back(std::move(block));
            // erase() returns the next entry, so the iterator is advanced by hand only for entries
            // that are kept.
            it = _odrWaitBlocks.erase(it);
        }
    }
    runOnDemandResourceWaiters(std::move(blocks));
}

void ApplicationWorkspace::waitForOnDemandResourceDownloadsForApplicationHandle_completionBlock(const ApplicationHandle* handle,
                                                                                             std::function<void()> block) {
    if (!block) return;
    // Held over both the check and the append; otherwise the end report could run between them and
    // leave the block waiting.
    std::lock_guard guard(_lock);
    if (handle && (_odrDownloads.count(keyOf(handle)) || hasQueuedOnDemandResourceStartLocked(handle->downloadID()))) {
        VSDebugLog(3, "[ApplicationWorkspace]: Waiting for pending ODR downloads for %@", handle);
        _odrWaitBlocks[keyOf(handle)].push_back(std::move(block));
    } else {
        // With nothing to wait for, or a null handle, the block still goes through the callback
        // queue and never runs inside this call.
        obDispatchAsync(_callbackQueue.get(), std::move(block));
    }
}

bool ApplicationWorkspace::shouldResumeOnDemandResourceDownloadsForApplicationHandle(const ApplicationHandle* handle) const {
    if (!handle) return false;
    // Stays 0 when the download has no row in the database.
    int64_t last = 0;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(handle->downloadID(), session->database());
        if (row->existsInDatabase()) last = row->valueForProperty("download_state.last_odr_action").longLongValue();
    });
    return last == ApplicationWorkspaceOnDemandResourceActionPause;
}

bool ApplicationWorkspace::hasOnDemandResourcesConnection() const {
    std::lock_guard guard(_lock);
    return _odrWyreConnection != nullptr;
}

void ApplicationWorkspace::observeOnDemandResourcesProgress(const ApplicationHandle* handle, Ref<PSOnDemandResourcesProgress> progress) {
    if (!handle || !progress) return;
    {
        std::lock_guard guard(_lock);
        auto& slot = _odrProgress[keyOf(handle)];
        // A progress that is replaced must lose its handler, or it would go on reporting for this
        // handle.
        if (slot && slot != progress) slot->setChangeHandler(nullptr);
        slot = progress;
    }
    Ref<ApplicationWorkspace> self(this);
    // Set after the lock is released, because the handler takes _lock itself. It also keeps the
    // workspace referenced until it is cleared.
    progress->setChangeHandler([self](PSOnDemandResourcesProgress* changed) { self->onDemandResourcesProgressChanged(changed); });
}

void ApplicationWorkspace::onDemandResourcesProgressChanged(PSOnDemandResourcesProgress* progress) {
    // Erasing the map entry may drop the last other reference, and the progress is still used
    // after that.
    Ref<PSOnDemandResourcesProgress> held(progress);
    if (progress->isFinished()) {
        {
            std::lock_guard guard(_lock);
            for (auto it = _odrProgress.begin(); it != _odrProgress.end(); ++it)
                if (it->second.get() == progress) {
                    dropOnDemandResourcesProgressLocked(it);
                    break;
                }
        }
        // Also clears the handler of a finished progress that no longer has an entry in the map.
        progress->setChangeHandler(nullptr);
        return;
    }
    Ref<ApplicationHandle> handle;
    Ref<ApplicationDownloadProgress> app;
    {
        std::lock_guard guard(_lock);
        // The progress does not say whose it is, so its entry is found by identity and the handle
        // is rebuilt from the key.
        for (const auto& [key, stored] : _odrProgress)
            if (stored.get() == progress) {
                handle = ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(std::get<0>(key), std::get<1>(key),
                                                                                                            std::get<2>(key));
                if (auto it = _appProgress.find(key); it != _appProgress.end()) app = it->second;
                break;
            }
    }
    // The entry was removed or replaced before this change arrived, so there is no placeholder to
    // update.
    if (!handle) return;
    // With no application progress reported yet, the on-demand part stands alone: a fraction of
    // 0.25 gives 250,000 of 1,000,000.
    Ref<ApplicationDownloadProgress> combined =
        combinedProgress(handle.get(), app ? app->completedUnitCount() : 0, app ? app->totalUnitCount() : 0, progress);
    {
        std::lock_guard guard(_lock);
        queueProgressOperationLocked(ApplicationWorkspaceProgressOperation::initWithApplicationDownloadProgress(combined.get()), handle->downloadID());
    }
    submitPerformNext();
}

// The caller holds _lock and passes a valid iterator, which must not be used afterwards. Dropping
// the last entry also lets the service go; the next action fetches it again.
void ApplicationWorkspace::dropOnDemandResourcesProgressLocked(std::map<HandleKey, Ref<PSOnDemandResourcesProgress>>::iterator entry) {
    entry->second->setChangeHandler(nullptr);
    _odrProgress.erase(entry);
    // Operations already queued keep the service they were given.
    if (_odrProgress.empty()) _odrWyreConnection = nullptr;
}

void ApplicationWorkspace::removeOnDemandResourcesProgressLocked(const ApplicationHandle* handle) {
    if (auto it = _odrProgress.find(keyOf(handle)); it != _odrProgress.end()) dropOnDemandResourcesProgressLocked(it);
}
