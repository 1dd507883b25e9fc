/*
 * Registers the group's dual reader by name, with a factory that makes instances.
 */
#include "app/import/textbook/PFQWDualGroup.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualGroup);

void PFQWDualGroup::obRegister(OBRegistry& r) {
    r.def<PFQWDualGroup, PFQWDualDrawable>("PFQWDualGroup").factory([] { return Ref<OBObject>(make()); });
}
