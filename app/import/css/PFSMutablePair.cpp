/*
 * Makes pairs whose kind and value can change later, and registers the class as a PFSPair subclass
 * whose factory gives kind 0 and an empty value.
 */
#include "app/import/css/PFSMutablePair.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFSMutablePair);

Ref<PFSMutablePair> PFSMutablePair::pairWithType_value(int64_t type, OBValue value) {
    return Ref<PFSMutablePair>::adopt(new PFSMutablePair(type, std::move(value)));
}

void PFSMutablePair::obRegister(OBRegistry& r) {
    r.def<PFSMutablePair, PFSPair>("PFSMutablePair")
        .exposed("setType:", &PFSMutablePair::setType)
        .factory([] { return pairWithType_value(0, OBValue()); });
}
