/*
 * Holds one application's completed and total unit counts together with a handle, and copies the
 * handle on its way in, so the caller's own object is not kept. make() runs through the setters
 * and copy() runs through make(), which gives the copy a handle of its own.
 */
#include "vendord/installs/ApplicationDownloadProgress.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(ApplicationDownloadProgress);

Ref<ApplicationHandle> ApplicationHandleCopy(const ApplicationHandle* handle) {
    // Null stays null, so a progress without a handle can be made and copied too.
    if (!handle) return nullptr;
    return ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(handle->transactionID(), handle->downloadID(),
                                                                                              handle->bundleID());
}

Ref<ApplicationDownloadProgress> ApplicationDownloadProgress::make(const ApplicationHandle* handle, int64_t completed, int64_t total) {
    Ref<ApplicationDownloadProgress> progress = make();
    progress->setApplicationHandle(handle);
    // Both counts are stored as given: nothing here checks that completed stays within total.
    progress->setCompletedUnitCount(completed);
    progress->setTotalUnitCount(total);
    return progress;
}

Ref<ApplicationDownloadProgress> ApplicationDownloadProgress::copy() const {
    return make(_applicationHandle.get(), _completedUnitCount, _totalUnitCount);
}

void ApplicationDownloadProgress::setApplicationHandle(const ApplicationHandle* handle) { _applicationHandle = ApplicationHandleCopy(handle); }

void ApplicationDownloadProgress::obRegister(OBRegistry& r) {
    r.def<ApplicationDownloadProgress, OBObject>("ApplicationDownloadProgress")
        .factory([] { return Ref<OBObject>(ApplicationDownloadProgress::make()); })
        .exposed("completedUnitCount", &ApplicationDownloadProgress::completedUnitCount)
        .exposed("totalUnitCount", &ApplicationDownloadProgress::totalUnitCount);
}
