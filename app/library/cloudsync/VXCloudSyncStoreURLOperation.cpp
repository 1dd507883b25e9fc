/*
 * Builds the store operation for a sync request from a private copy of the caller's request
 * properties, and describes it by class, address and primary URL.
 */
#include "app/library/cloudsync/VXCloudSyncStoreURLOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(VXCloudSyncStoreURLOperation);

Ref<VXCloudSyncStoreURLOperation> VXCloudSyncStoreURLOperation::initWithRequestProperties(VSURLRequestProperties* properties) {
    // Null properties are replaced by a newly made set, so the constructor is handed an object in
    // both cases.
    Ref<VSURLRequestProperties> copy = properties ? properties->copy() : VSURLRequestProperties::make();
    return adopt(new VXCloudSyncStoreURLOperation(std::move(copy)));
}

std::string VXCloudSyncStoreURLOperation::description() const {
    return obStringWithFormat("<%@: %p> (PrimaryURL: %@)", obClassNameOf(this), (const void*)this, requestProperties()->URL());
}

void VXCloudSyncStoreURLOperation::obRegister(OBRegistry& r) {
    r.def<VXCloudSyncStoreURLOperation, VIStoreURLOperation>("VXCloudSyncStoreURLOperation").factory(nullptr);
}
