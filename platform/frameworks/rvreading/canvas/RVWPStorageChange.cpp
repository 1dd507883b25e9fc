/*
 * Registers the change's class with its three getters readable by name; instances come from
 * makeWithRange_delta_kind, the constructor being private.
 */
#include "platform/frameworks/rvreading/canvas/RVWPStorageChange.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPStorageChange);

void RVWPStorageChange::obRegister(OBRegistry& r) {
    r.def<RVWPStorageChange, OBObject>("RVWPStorageChange")
        .exposed("range", &RVWPStorageChange::range)
        .exposed("delta", &RVWPStorageChange::delta)
        .exposed("kind", &RVWPStorageChange::kind);
}
