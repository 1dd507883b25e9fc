/*
 * Registers PFQWNormal under its class name, with its base class and a factory.
 */
#include "app/import/textbook/PFQWNormal.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWNormal);

void PFQWNormal::obRegister(OBRegistry& r) {
    r.def<PFQWNormal, PFQWAnchoredDrawableChild>("PFQWNormal").factory([] { return Ref<OBObject>(make()); });
}
