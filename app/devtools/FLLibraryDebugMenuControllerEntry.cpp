/*
 * Registers the library menu's entry class under its own name, as a VXDebugMenuEntry.
 */
#include "app/devtools/FLLibraryDebugMenuControllerEntry.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(FLLibraryDebugMenuControllerEntry);

void FLLibraryDebugMenuControllerEntry::obRegister(OBRegistry& r) {
    r.def<FLLibraryDebugMenuControllerEntry, VXDebugMenuEntry>("FLLibraryDebugMenuControllerEntry");
}
