/*
 * Registers the class under OBObject with a null factory; instances are built by make(), as the
 * constructor is private.
 */
#include "app/library/cloudsync/FLCloudSyncProcessorCacheObject.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLCloudSyncProcessorCacheObject);

void FLCloudSyncProcessorCacheObject::obRegister(OBRegistry& r) {
    r.def<FLCloudSyncProcessorCacheObject, OBObject>("FLCloudSyncProcessorCacheObject").factory(nullptr);
}
