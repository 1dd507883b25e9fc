/*
 * Carries one error through its resolution: handleError_withController stores the error and the
 * controller first, then resolveError sends its message by name, which reaches impl_resolveError,
 * and complete reports the answer.
 */
#include "app/library/cloudsync/VXCloudSyncErrorHandle.h"

#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/cloudsync/VXCloudSyncError.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXCloudSyncErrorHandle);

void VXCloudSyncErrorHandle::handleError_withController(VXCloudSyncError* error, VXCloudSyncController* controller) {
    _error = error;
    _controller = controller;
    resolveError();
}

void VXCloudSyncErrorHandle::resolveError() { obSend<void>(this, OB_SEL("resolveError")); }

void VXCloudSyncErrorHandle::cleanup() {
    _controller = nullptr;
    _error = nullptr;
    _completionBlock = nullptr;
}

void VXCloudSyncErrorHandle::complete(bool accepted) {
    Ref<VXCloudSyncErrorHandle> keep(this);
    // Calls a copy, so a block that runs cleanup or sets another completion does not destroy the
    // function while it is running.
    if (CompletionBlock block = _completionBlock) block(this, accepted);
}

void VXCloudSyncErrorHandle::obRegister(OBRegistry& r) {
    using C = VXCloudSyncErrorHandle;
    r.def<C, OBObject>("VXCloudSyncErrorHandle")
        .factory([] { return Ref<OBObject>(VXCloudSyncErrorHandle::make()); })
        .dispatched("resolveError", &C::impl_resolveError)
        .exposed("cleanup", &C::cleanup);
}
