/*
 * Restores a download's application data from backup as one step of finishing that download. run
 * prepares a response that assumes success, lets the retry loop do the restore and then adjusts
 * the result before handing it on. The loop starts a fresh backup operation per attempt and sorts
 * failures into fatal, transient and plain ones, of which only plain ones are repeated. Cancelling
 * wakes the loop from its pause through the shared lock and condition.
 */
#include "vendord/installs/restore/RestoreDownloadDataOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "vendord/downloads/database/DownloadHandle.h"
#include "vendord/downloads/database/FinishDownloadAssetMemoryEntity.h"
#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"
#include "vendord/downloads/database/Transaction.h"
#include "vendord/downloads/install/FinishDownloadResponse.h"
#include "vendord/installs/restore/RestoreBackupOperation.h"

OB_REGISTERS(RestoreDownloadDataOperation);

namespace {

const std::string kClassName = "RestoreDownloadDataOperation";
constexpr int64_t kAttempts = 3;
// Multiplied by the number of the attempt that just failed: 10 seconds after the first and 20
// after the second. The third failure ends the loop, so no pause follows it.
constexpr double kWaitPerAttempt = 10;

// The backup framework's own test of an error code, found by name on its manager class; no without it.
bool frameworkSaysOfCode(std::string_view selector, const OBError* error) {
    // An error from another domain, or none at all, is neither fatal nor transient. The same holds
    // when the manager class or the selector cannot be found, so such failures count as plain and
    // are retried.
    if (!error || error->domain() != RKErrorDomainName) return false;
    OBClass* manager = GetRKManagerClass();
    return manager && obRespondsToSelector(manager, obSel(selector)) && obSendBoxed(manager, obSel(selector), {OBValue(error->code())}).boolValue();
}

}  // namespace

Ref<RestoreDownloadDataOperation> RestoreDownloadDataOperation::initWithDownload(FinishDownloadMemoryEntity* download) {
    Ref<RestoreDownloadDataOperation> step = adopt(new RestoreDownloadDataOperation());
    step->setDownload(download);
    return step;
}

bool RestoreDownloadDataOperation::_isFatalRestoreError(const OBError* error) { return frameworkSaysOfCode("RKIsFatalErrorCode:", error); }

bool RestoreDownloadDataOperation::_isTransientRestoreError(const OBError* error) { return frameworkSaysOfCode("RKIsTransientErrorCode:", error); }

// Result 4 is the starting assumption and stays for a successful restore with restore state 0.
// Success with state 1 turns it into 3, and failure in either state into 0 with the error
// attached.
void RestoreDownloadDataOperation::run() {
    FinishDownloadMemoryEntity* record = download();
    Ref<FinishDownloadResponse> response = FinishDownloadResponse::make();
    response->setResult(4);
    response->setDownloadIdentifier(record->databaseID());
    response->setDownloadHandle(DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(record->transactionID(), record->databaseID()));
    // The media asset is optional; without one the response carries no asset identifier.
    if (FinishDownloadAssetMemoryEntity* media = record->mediaAsset()) response->setMediaAssetIdentifier(media->databaseID());
    int64_t restoreState = record->restoreState();
    Ref<OBError> error;
    bool restored = _restoreDataForBundleID_restoreState_error(record->bundleIdentifier(), restoreState, &error);
    Transaction::logTransactionWithIdentifier_step_success_description(record->transactionID(), 0, restored, "Restored safe harbor data");
    if (restored && restoreState == 1) {
        response->setResult(3);
    } else if (!restored) {
        // The error may be null, because a backup operation can end with neither success nor
        // error. Result 0 is what marks the failure.
        response->setError(error);
        response->setResult(0);
    }
    VSDebugLog(2, "%@: Restoring data done with state: %ld download: %lld bundleIdentifier: %@", kClassName, response->result(), record->databaseID(),
               record->bundleIdentifier());
    // Comes last, since it hands the response on and the result has to be final by then.
    finishWithDownloadResponse(response.get());
}

// Returns true when the install may go on, which includes a fatal backup error, and false with the
// last attempt's error otherwise. The loop has no bound of its own; each way out is a return or a
// break below.
bool RestoreDownloadDataOperation::_restoreDataForBundleID_restoreState_error(const std::string& bundleID, int64_t restoreState,
                                                                             Ref<OBError>* outError) {
    FinishDownloadMemoryEntity* record = download();
    Ref<OBError> error;
    for (int64_t attempt = 1;; ++attempt) {
        VSDebugLog(2, "%@: Restoring data (attempt %ld) for software download: %lld / %@", kClassName, attempt, record->databaseID(), bundleID);
        VSDebugLog(2, "%@: Restoring data with priority = %ld", kClassName, record->priority());
        Ref<RestoreBackupOperation> restore = RestoreBackupOperation::initWithBundleIdentifier_withPriority_isFailed(bundleID, record->priority(), restoreState == 1);
        restore->setDelegate(this);
        // Cleared for each attempt so that an attempt failing without an error does not report the
        // previous one's.
        error = nullptr;
        bool succeeded = runSubOperation(restore.get(), &error);
        restore->setDelegate(nullptr);
        if (succeeded) return true;
        if (_isFatalRestoreError(error.get())) {
            VSDebugLog(1, "%@: Skipping data restore after fatal error: %lld / %@", kClassName, record->databaseID(), bundleID);
            // Nothing was restored, but true lets run treat the step as done instead of failing
            // the download.
            return true;
        }
        if (_isTransientRestoreError(error.get())) {
            VSDebugLog(1, "%@: Giving up after transient error: %lld / %@", kClassName, record->databaseID(), bundleID);
            break;
        }
        // Tested before the pause, so the last failure is reported at once.
        if (attempt >= kAttempts) {
            VSDebugLog(1, "%@: Giving up after %d attempts for download: %lld / %@", kClassName, int(kAttempts), record->databaseID(), bundleID);
            break;
        }
        if (isCancelled()) {
            VSDebugLog(1, "%@: Cancelled after %ld attempts for download: %lld / %@", kClassName, attempt, record->databaseID(), bundleID);
            break;
        }
        VSDebugLog(1, "%@: Waiting a bit before retrying after error: %lld / %@", kClassName, record->databaseID(), bundleID);
        // The cancel state is tested under this lock and cancelRunningWork notifies under it, so a
        // notification cannot slip in between the test and the start of the wait. The deadline is
        // on OBClock, which lets tests move it by hand.
        std::unique_lock guard(_waitLock);
        obClockWait(guard, _waitChanged, OBClock::shared().now() + kWaitPerAttempt * double(attempt), [this] { return isCancelled(); });
    }
    if (outError) *outError = error;
    return false;
}

// Changes no state itself: it only wakes the waiting loop, whose condition then asks isCancelled
// again.
void RestoreDownloadDataOperation::cancelRunningWork() {
    std::lock_guard guard(_waitLock);
    _waitChanged.notify_all();
}

// Copies the backup operation's progress into this step's own and passes it on. The parameter
// hides the member of the same name, hence the explicit this.
void RestoreDownloadDataOperation::operation_updatedProgress(OBObject*, VSOperationProgress* progress) {
    if (!progress || !this->progress()) return;
    this->progress()->setCurrentValue(progress->currentValue());
    this->progress()->setMaxValue(progress->maxValue());
    sendProgress();
}

void RestoreDownloadDataOperation::obRegister(OBRegistry& r) {
    // The finish chain creates the step by class name, so the name and selector given here must
    // stay in line with what it looks up.
    r.def<RestoreDownloadDataOperation, FinishDownloadStepOperation>("RestoreDownloadDataOperation")
        .classMethod("initWithDownload:", &RestoreDownloadDataOperation::initWithDownload);
}
