/*
 * Registers the navigable anchor class with the runtime as a bound anchor.
 */
#include "HXModelNavigableAnchor.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXModelNavigableAnchor);

void HXModelNavigableAnchor::obRegister(OBRegistry& r) {
    r.def<HXModelNavigableAnchor, HXModelBoundAnchor>("HXModelNavigableAnchor");
}
