#pragma once
// The finish step that puts a restored application's data back before it is
// installed (the finish chain makes it by class name, in the data-restore
// phase). A plain failure is tried three times, 10 and then 20 seconds apart
// on the dispatch clock; a fatal backup error lets the install go on without
// the data, a transient one fails the step. Data restored for a download whose
// restore hard-failed ends the finish with result 3, so nothing is installed
// over it.

#include "vendord/downloads/install/FinishDownloadStepOperation.h"

#include <condition_variable>
#include <mutex>

class OBRegistry;

class RestoreDownloadDataOperation : public FinishDownloadStepOperation, public FinishDownloadStepDelegate {
public:
    static Ref<RestoreDownloadDataOperation> initWithDownload(FinishDownloadMemoryEntity* download);

    void operation_updatedProgress(OBObject* operation, VSOperationProgress* progress) override;
    static bool _isFatalRestoreError(const OBError* error);
    static bool _isTransientRestoreError(const OBError* error);

    static void obRegister(OBRegistry&);

protected:
    void run() override;
    void cancelRunningWork() override;

private:
    RestoreDownloadDataOperation() = default;
    bool _restoreDataForBundleID_restoreState_error(const std::string& bundleID, int64_t restoreState, Ref<OBError>* error);

    std::mutex _waitLock;
    std::condition_variable _waitChanged;
};
