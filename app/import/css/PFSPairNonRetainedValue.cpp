/*
 * Makes this pair and registers it as a PFSPair subclass, exposing the value setter that the base
 * class keeps protected; the factory gives kind 0 with an empty value.
 */
#include "app/import/css/PFSPairNonRetainedValue.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFSPairNonRetainedValue);

Ref<PFSPairNonRetainedValue> PFSPairNonRetainedValue::pairWithType_value(int64_t type, OBValue value) {
    return Ref<PFSPairNonRetainedValue>::adopt(new PFSPairNonRetainedValue(type, std::move(value)));
}

void PFSPairNonRetainedValue::obRegister(OBRegistry& r) {
    r.def<PFSPairNonRetainedValue, PFSPair>("PFSPairNonRetainedValue")
        .exposed("p_SetValue:", &PFSPairNonRetainedValue::p_SetValue)
        .factory([] { return pairWithType_value(0, OBValue()); });
}
