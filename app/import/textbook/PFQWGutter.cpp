/*
 * Registers the gutter reader by name; its reading behaviour is inherited from
 * PFQWAnchoredDrawableChild.
 */
#include "app/import/textbook/PFQWGutter.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWGutter);

void PFQWGutter::obRegister(OBRegistry& r) {
    r.def<PFQWGutter, PFQWAnchoredDrawableChild>("PFQWGutter").factory([] { return Ref<OBObject>(make()); });
}
