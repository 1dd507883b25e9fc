/*
 * Drives the backup manager, which answers on its own thread, from an operation that blocks until
 * the answer comes. run() checks that there is data, sends a restore request and waits on a
 * semaphore; the manager's callbacks record success or an error and then signal it. What they
 * recorded decides what follows: success, an error or a cancel ends the loop, and neither success
 * nor error means another attempt with a new manager. The mutex guards the progress and the
 * delegate, which are used from both threads. The static checks and cancels share a helper that
 * repeats interrupted calls.
 */
#include "vendord/installs/restore/RestoreBackupOperation.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "vendord/downloads/install/FinishDownloadStepOperation.h"

OB_REGISTERS(RestoreBackupOperation);

namespace {

const std::string kClassName = "RestoreBackupOperation";
constexpr int kManagerCallAttempts = 3;
constexpr int kRestoreAttempts = 5;
constexpr int64_t kUserInitiatedQualityOfService = 25;

bool isInterruption(const OBException& exception) { return exception.name() == RKConnectionInterruptedException; }

// A manager call that survives interrupted connections: up to three attempts; the answer, or `interrupted`.
template <class Call>
bool callManagerSurvivingInterruptions(const Call& call, bool interrupted, const std::function<void(const OBException&)>& onInterruption = {}) {
    // Without the class or an instance the answer is false, not `interrupted`: there is nothing to
    // ask, so trying again would not help.
    OBClass* cls = GetRKManagerClass();
    if (!cls) return false;
    Ref<OBObject> manager = cls->makeInstance();
    if (!manager) return false;
    for (int attempt = 0; attempt < kManagerCallAttempts; ++attempt) {
        try {
            return call(manager.get());
        } catch (const OBException& exception) {
            // Only interruptions are tried again; another exception leaves at once for the caller
            // to handle.
            if (!isInterruption(exception)) throw;
            if (onInterruption) onInterruption(exception);
        }
    }
    // Reached only when all three attempts were interrupted, so the caller chooses what an unknown
    // answer counts as.
    return interrupted;
}

}  // namespace

OBClass* GetRKManagerClass() { return obClassNamed("RKManager"); }

Ref<RestoreBackupOperation> RestoreBackupOperation::initWithBundleIdentifier_withPriority_isFailed(std::string bundleID, int64_t priority,
                                                                                                  bool isFailed) {
    Ref<RestoreBackupOperation> operation = adopt(new RestoreBackupOperation());
    operation->_bundleID = std::move(bundleID);
    operation->_priority = priority;
    operation->_isFailed = isFailed;
    // Starts at zero, so the wait in run() blocks until a callback or a cancel signals.
    operation->_semaphore = OBDispatchSemaphore::make(0);
    operation->_progress = VSOperationProgress::make();
    return operation;
}

// Three interruptions count as data being there, so that run() goes on to try the restore instead
// of skipping data it could not ask about. The size is then 0, because it is cleared after each
// interruption. A null size is allowed.
bool RestoreBackupOperation::restoreDataExistsForApplicationWithBundleID_size(const std::string& bundleID, uint64_t* size) {
    static const OBSel sel = obSel("restoreDataExistsForApplicationWithBundleID:size:");
    uint64_t measured = 0;
    bool exists = callManagerSurvivingInterruptions(
        [&](OBObject* manager) {
            return obRespondsToSelector(manager, sel) && obSend<bool>(manager, sel, bundleID, &measured);
        },
        true,
        [&](const OBException& exception) {
            VSDebugLog(1, "%@: Retrying restore data check after catching %@", kClassName, exception.name());
            measured = 0;
        });
    if (size) *size = measured;
    return exists;
}

// Three interruptions count as not cancelled, so a true answer means that the manager itself
// confirmed the cancel.
bool RestoreBackupOperation::cancelApplicationRestoreWithBundleID_error(const std::string& bundleID, Ref<OBError>* error) {
    static const OBSel sel = obSel("cancelApplicationRestoreWithBundleID:error:");
    return callManagerSurvivingInterruptions(
        [&](OBObject* manager) { return obRespondsToSelector(manager, sel) && obSend<bool>(manager, sel, bundleID, error); }, false);
}

// A failure does not stop the rest: with three identifiers of which the second fails, the third is
// still cancelled and the answer is false. An empty list answers true.
bool RestoreBackupOperation::cancelApplicationRestoresWithBundleIDs(const std::vector<std::string>& bundleIDs) {
    bool all = true;
    for (const std::string& bundleID : bundleIDs) {
        VSDebugLog(2, "%@: Cancel application restore: %@", kClassName, bundleID);
        Ref<OBError> error;
        if (cancelApplicationRestoreWithBundleID_error(bundleID, &error)) continue;
        VSDebugLog(1, "%@: Could not cancel application restore for bundle ID: %@ error: %@", kClassName, bundleID,
                   error ? error->description() : std::string());
        all = false;
    }
    return all;
}

Ref<VSOperationProgress> RestoreBackupOperation::progress() const {
    std::lock_guard guard(_lock);
    return _progress->copy();
}

void RestoreBackupOperation::setDelegate(FinishDownloadStepDelegate* delegate) {
    std::lock_guard guard(_lock);
    _delegate = delegate;
}

// The delegate is called with a copy and after the lock is released. The mutex is not recursive,
// so a delegate that called progress() or setDelegate() from its callback would otherwise
// deadlock.
void RestoreBackupOperation::_sendProgress() {
    Ref<VSOperationProgress> snapshot;
    FinishDownloadStepDelegate* delegate;
    {
        std::lock_guard guard(_lock);
        snapshot = _progress->copy();
        delegate = _delegate;
    }
    if (delegate) delegate->operation_updatedProgress(this, snapshot.get());
}

void RestoreBackupOperation::run() {
    {
        std::lock_guard guard(_lock);
        _progress->setMaxValue(RestoreBackupProgressMaximum);
    }
    _sendProgress();
    // Having no data to restore is a success, not a failure, so no request is sent.
    if (!restoreDataExistsForApplicationWithBundleID_size(_bundleID, nullptr)) return setSuccess(true);
    OBClass* cls = GetRKManagerClass();
    static const OBSel initSel = obSel("initWithDelegate:"), setDelegateSel = obSel("setDelegate:"), cancelSel = obSel("cancel");
    static const OBSel userSel = obSel("restoreApplicationWithBundleID:failed:withQOS:context:error:");
    static const OBSel discretionarySel = obSel("restoreApplicationWithBundleID:failed:error:");
    for (int attempt = 0; attempt < kRestoreAttempts && cls; ++attempt) {
        VSDebugLog(2, "%@: Starting data restore attempt: %ld for: %@ after failure: %d", kClassName, attempt, _bundleID, int(_isFailed));
        Ref<OBObject> manager = cls->makeInstance();
        if (!manager) break;
        if (obRespondsToSelector(manager.get(), initSel)) obSend<void>(manager.get(), initSel, static_cast<OBObject*>(this));
        VSDebugLog(2, "%@: Starting restore with priority = %ld", kClassName, _priority);
        Ref<OBError> error;
        // Holds an exception that is not an interruption until the delegate has been cleared and
        // the manager released; throwing at once would skip both.
        std::exception_ptr passedOn;
        try {
            bool accepted;
            // Priority 1 takes the user-initiated request with its quality of service, and any
            // other value the discretionary one. A manager without the selector counts as having
            // declined.
            if (_priority == 1) {
                VSDebugLog(2, "%@:Starting Restore User Initiated, Priority = %ld", kClassName, _priority);
                accepted = obRespondsToSelector(manager.get(), userSel) &&
                           obSend<bool>(manager.get(), userSel, _bundleID, _isFailed, kUserInitiatedQualityOfService, OBValue(), &error);
            } else {
                VSDebugLog(2, "%@: Starting Restore Discretionary, Priority = %ld", kClassName, _priority);
                accepted = obRespondsToSelector(manager.get(), discretionarySel) && obSend<bool>(manager.get(), discretionarySel, _bundleID, _isFailed, &error);
            }
            if (accepted) {
                // Callbacks store their result before they signal, so success and error can be
                // read once this returns. A cancel wakes the same wait, hence the check that
                // passes it on to the manager.
                _semaphore->wait(OBDispatchTimeForever);
                if (isCancelled() && obRespondsToSelector(manager.get(), cancelSel)) obSend<void>(manager.get(), cancelSel);
            } else {
                VSDebugLog(1, "%@: Could not begin restore: %@", kClassName, error ? error->description() : std::string());
                setSuccess(false);
                // A declined request always leaves an error, if need be the unknown one, and that
                // ends the loop below: declining is final, unlike an interruption, which sets no
                // error.
                setError(error ? error : VSError(VSErrorUnknown));
            }
        } catch (const OBException& exception) {
            if (!isInterruption(exception)) passedOn = std::current_exception();
            else {
                VSDebugLog(1, "%@: Retrying restore data attempt after catching %@", kClassName, exception.name());
                setSuccess(false);
            }
        }
        // Cleared after every attempt so that this manager no longer has the operation as its
        // delegate when it is released and a new one takes over.
        if (obRespondsToSelector(manager.get(), setDelegateSel)) obSend<void>(manager.get(), setDelegateSel, static_cast<OBObject*>(nullptr));
        manager = nullptr;
        if (passedOn) std::rethrow_exception(passedOn);
        // Error is qualified because the local variable hides the method. A lost connection or an
        // interruption leaves all three false, and the loop goes round until the fifth attempt.
        if (success() || VIOperation::error() || isCancelled()) break;
    }
}

// The semaphore keeps the count, so a cancel that arrives before run() waits still makes that wait
// return at once.
void RestoreBackupOperation::cancelRunningWork() { _semaphore->signal(); }

void RestoreBackupOperation::managerDidFinishRestore(OBObject*) {
    VSDebugLog(2, "%@: Data restore finished: %@", kClassName, _bundleID);
    setSuccess(true);
    _semaphore->signal();
}

void RestoreBackupOperation::managerDidFinishBackup(OBObject* manager) { managerDidFinishRestore(manager); }

// The error is set before the signal because run() reads it as soon as it wakes. A null error is
// replaced by the unknown one; left null, the failure would look like a lost connection and be
// tried again.
void RestoreBackupOperation::_failWithError(OBError* error, const char* format) {
    VSDebugLog(1, format, kClassName, _bundleID, error ? error->description() : std::string());
    setError(error ? Ref<OBError>(error) : VSError(VSErrorUnknown));
    _semaphore->signal();
}

void RestoreBackupOperation::manager_didFailRestoreWithError(OBObject*, OBError* error) { _failWithError(error, "%@: Data restore failed: %@: %@"); }

void RestoreBackupOperation::manager_didFailBackupWithError(OBObject*, OBError* error) { _failWithError(error, "%@: Data backup failed: %@: %@"); }

// Wakes run() without setting success or an error, which is what makes it try again.
void RestoreBackupOperation::managerDidLoseConnectionToService(OBObject*) {
    VSDebugLog(1, "%@: Data restore lost connection: %@", kClassName, _bundleID);
    _semaphore->signal();
}

void RestoreBackupOperation::manager_didUpdateProgress_estimatedTimeRemaining(OBObject*, double progress, double) {
    VSDebugLog(3, "%@: Data restore did update progress: %.2f", kClassName, progress);
    {
        std::lock_guard guard(_lock);
        // Scales the manager's fraction to the maximum set in run(): 0.5 of 10000 gives 5000.
        // Values outside 0 to 1 are clamped, so 1.2 gives 10000.
        _progress->setCurrentValue(int64_t(double(_progress->maxValue()) * std::clamp(progress, 0.0, 1.0)));
    }
    _sendProgress();
}

void RestoreBackupOperation::obRegister(OBRegistry& r) {
    r.def<RestoreBackupOperation, VIOperation>("RestoreBackupOperation")
        .classMethod("cancelApplicationRestoresWithBundleIDs:", &RestoreBackupOperation::cancelApplicationRestoresWithBundleIDs)
        .exposed("bundleIdentifier", &RestoreBackupOperation::bundleIdentifier)
        .exposed("priority", &RestoreBackupOperation::priority)
        .exposed("isFailed", &RestoreBackupOperation::isFailed)
        .exposed("managerDidFinishRestore:", &RestoreBackupOperation::managerDidFinishRestore)
        .exposed("managerDidFinishBackup:", &RestoreBackupOperation::managerDidFinishBackup)
        .exposed("manager:didFailRestoreWithError:", &RestoreBackupOperation::manager_didFailRestoreWithError)
        .exposed("manager:didFailBackupWithError:", &RestoreBackupOperation::manager_didFailBackupWithError)
        .exposed("managerDidLoseConnectionToService:", &RestoreBackupOperation::managerDidLoseConnectionToService)
        .exposed("manager:didUpdateProgress:estimatedTimeRemaining:", &RestoreBackupOperation::manager_didUpdateProgress_estimatedTimeRemaining);
}
