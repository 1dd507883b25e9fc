/*
 * Registers the name alone; the action is reached through the C++ accessors.
 */
#include "app/mediacore/views/VXDebugMenuEntry.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(VXDebugMenuEntry);

void VXDebugMenuEntry::obRegister(OBRegistry& r) {
    using C = VXDebugMenuEntry;
    r.def<C, OBObject>("VXDebugMenuEntry").property("name", &C::name, &C::setName);
}
