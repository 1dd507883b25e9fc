/*
 * Registers the drawable vendor protocol by name, with one required method, `placement`, which
 * answers an object.
 */
#include "app/import/styles/PFXDrawablePlacementVendor.h"

#include "app/import/styles/PFXDrawablePlacement.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXDrawablePlacementVendor);

void PFXDrawablePlacementVendor::obRegister(OBRegistry& r) {
    r.protocol("PFXDrawablePlacementVendor").required<Ref<OBObject>()>("placement");
}
