/*
 * Registers the caches class by name, with OBObject as its parent, and exposes no selectors.
 */
#include "app/accessibility/engine/tables/RVTTableRepAccessibilityCaches.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(RVTTableRepAccessibilityCaches);

void RVTTableRepAccessibilityCaches::obRegister(OBRegistry& r) {
    r.def<RVTTableRepAccessibilityCaches, OBObject>("RVTTableRepAccessibilityCaches");
}
