/*
 * Resolving calls the stored block and waits for it to return before complete(true), so the
 * completion sees what the block did directly. With no block set, it completes with true at once.
 */
#include "app/library/cloudsync/VXBlockCloudSyncErrorHandle.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXBlockCloudSyncErrorHandle);

void VXBlockCloudSyncErrorHandle::impl_resolveError() {
    if (_errorResolutionBlock) _errorResolutionBlock();
    complete(true);
}

void VXBlockCloudSyncErrorHandle::obRegister(OBRegistry& r) {
    using C = VXBlockCloudSyncErrorHandle;
    r.def<C, VXCloudSyncErrorHandle>("VXBlockCloudSyncErrorHandle")
        .factory([] { return Ref<OBObject>(VXBlockCloudSyncErrorHandle::make()); })
        .dispatched("resolveError", &C::impl_resolveError);
}
