/*
 * Builds a trait collection holding just the reading mode, boxed under its client trait key, and
 * registers that builder as a class method on the existing trait collection class.
 */
#include "app/mediacore/configuration/UXTraitCollection+FLReadingModeAdditions.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(flRegisterTraitCollectionReadingMode);

Ref<UXTraitCollection> fl_traitCollectionWithReadingMode(uint64_t mode) {
    return UXTraitCollection::traitCollectionWithValue_forClientTrait(OBValue(mode), FLClientTraitReadingModeKey);
}

void flRegisterTraitCollectionReadingMode(OBRegistry& r) {
    r.extend<UXTraitCollection>().classMethod("fl_traitCollectionWithReadingMode:", &fl_traitCollectionWithReadingMode);
}
