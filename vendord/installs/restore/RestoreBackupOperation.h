#pragma once
// Puts one application's data back from the backup before it is installed,
// through the backup framework's manager, found by its class name ("RKManager")
// at run time: without the framework every call answers no, so there is no data
// and the install goes on. A lost connection or an interrupted request is tried
// again, up to five attempts; interrupted checks and cancels three times.

#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <string>
#include <vector>

class FinishDownloadStepDelegate;
class OBClass;
class OBDispatchSemaphore;
class OBRegistry;
class VSOperationProgress;

inline constexpr std::string_view RKErrorDomainName = "RKErrorDomain";
inline constexpr std::string_view RKConnectionInterruptedException = "kRKConnectionInterrupted";
inline constexpr int64_t RestoreBackupProgressMaximum = 10000;

// The backup framework's manager class; none when the framework is absent.
OBClass* GetRKManagerClass();

class RestoreBackupOperation : public VIOperation {
public:
    static Ref<RestoreBackupOperation> initWithBundleIdentifier_withPriority_isFailed(std::string bundleID, int64_t priority, bool isFailed);

    static bool restoreDataExistsForApplicationWithBundleID_size(const std::string& bundleID, uint64_t* size);
    static bool cancelApplicationRestoreWithBundleID_error(const std::string& bundleID, Ref<OBError>* error);
    static bool cancelApplicationRestoresWithBundleIDs(const std::vector<std::string>& bundleIDs);

    const std::string& bundleIdentifier() const noexcept { return _bundleID; }
    int64_t priority() const noexcept { return _priority; }
    bool isFailed() const noexcept { return _isFailed; }
    Ref<VSOperationProgress> progress() const;
    // Told of progress on the manager's thread; the caller clears it before it goes.
    void setDelegate(FinishDownloadStepDelegate* delegate);

    // The manager's callbacks.
    void managerDidFinishRestore(OBObject* manager);
    void managerDidFinishBackup(OBObject* manager);
    void manager_didFailRestoreWithError(OBObject* manager, OBError* error);
    void manager_didFailBackupWithError(OBObject* manager, OBError* error);
    void managerDidLoseConnectionToService(OBObject* manager);
    void manager_didUpdateProgress_estimatedTimeRemaining(OBObject* manager, double progress, double remaining);

    static void obRegister(OBRegistry&);

protected:
    void run() override;
    void cancelRunningWork() override;

private:
    RestoreBackupOperation() = default;
    void _failWithError(OBError* error, const char* format);
    void _sendProgress();

    std::string _bundleID;
    int64_t _priority = 0;
    bool _isFailed = false;
    Ref<OBDispatchSemaphore> _semaphore;
    mutable std::mutex _lock;
    Ref<VSOperationProgress> _progress;
    FinishDownloadStepDelegate* _delegate = nullptr;
};
