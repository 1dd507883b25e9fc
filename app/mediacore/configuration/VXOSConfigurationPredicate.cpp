/*
 * Both factories hand back constant predicates of another class,
 * VXBoolValueConfigurationPredicate, true for Vyn and false for Halvex, so neither answer looks at
 * a context. Nothing here creates a VXOSConfigurationPredicate; the class gives the two class
 * methods a name in the runtime.
 */
#include "app/mediacore/configuration/VXOSConfigurationPredicate.h"

#include "app/mediacore/configuration/VXBoolValueConfigurationPredicate.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXOSConfigurationPredicate);

Ref<VXConfigurationPredicate> VXOSConfigurationPredicate::VynPredicate() {
    return VXBoolValueConfigurationPredicate::predicateWithValue(true);
}

Ref<VXConfigurationPredicate> VXOSConfigurationPredicate::HalvexPredicate() {
    return VXBoolValueConfigurationPredicate::predicateWithValue(false);
}

void VXOSConfigurationPredicate::obRegister(OBRegistry& r) {
    r.def<VXOSConfigurationPredicate, VXConfigurationPredicate>("VXOSConfigurationPredicate")
        .classMethod("VynPredicate", &VXOSConfigurationPredicate::VynPredicate)
        .classMethod("HalvexPredicate", &VXOSConfigurationPredicate::HalvexPredicate);
}
