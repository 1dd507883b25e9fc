/*
 * Registers the class with the object runtime under its own name and exposes two getters, the
 * client identifier and the background flag, by name.
 */
#include "vendord/assets/UpdatableAssetControllerDeferredScheduleValues.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UpdatableAssetControllerDeferredScheduleValues);

void UpdatableAssetControllerDeferredScheduleValues::obRegister(OBRegistry& r) {
    using C = UpdatableAssetControllerDeferredScheduleValues;
    r.def<C, OBObject>("UpdatableAssetControllerDeferredScheduleValues")
        .exposed("clientIdentifier", &C::clientIdentifier)
        .exposed("scheduledInBackground", &C::scheduledInBackground);
}
