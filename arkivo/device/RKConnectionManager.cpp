/*
 * Registers the connection holder with the runtime under its own name.
 */
#include "arkivo/device/RKConnectionManager.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RKConnectionManager);

void RKConnectionManager::obRegister(OBRegistry& r) {
    r.def<RKConnectionManager, OBObject>("RKConnectionManager").factory(nullptr);
}
