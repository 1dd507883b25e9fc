/*
 * Registers the entry class under its base class and adds no methods.
 */
#include "FLBookDebugMenuControllerEntry.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FLBookDebugMenuControllerEntry);

void FLBookDebugMenuControllerEntry::obRegister(OBRegistry& r) {
    r.def<FLBookDebugMenuControllerEntry, VXDebugMenuEntry>("FLBookDebugMenuControllerEntry");
}
