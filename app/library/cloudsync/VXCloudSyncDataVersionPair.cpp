/*
 * Registers the pair with the runtime under its class name, as a kind of OBObject.
 */
#include "app/library/cloudsync/VXCloudSyncDataVersionPair.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXCloudSyncDataVersionPair);

void VXCloudSyncDataVersionPair::obRegister(OBRegistry& r) {
    r.def<VXCloudSyncDataVersionPair, OBObject>("VXCloudSyncDataVersionPair").factory(nullptr);
}
