/*
 * Makes a reference-counted object around an index, taking any value without a range check, and
 * exposes it to callers by name.
 */
#include "RVTTableStylePreset.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVTTableStylePreset);

Ref<RVTTableStylePreset> RVTTableStylePreset::makeWithIndex(uint64_t index) {
    Ref<RVTTableStylePreset> preset = adopt(new RVTTableStylePreset());
    preset->_index = index;
    return preset;
}

void RVTTableStylePreset::obRegister(OBRegistry& r) {
    r.def<RVTTableStylePreset, OBObject>("RVTTableStylePreset").exposed("index", &RVTTableStylePreset::index);
}
