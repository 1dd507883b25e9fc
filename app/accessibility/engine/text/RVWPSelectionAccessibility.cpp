// A text selection's storage range.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

OB_REGISTERS_FN(obRegisterRVWPSelectionAccessibility);

void obRegisterRVWPSelectionAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWPSelectionAccessibility", "RVWPSelection");
    // Reads the range from the selection at each call and keeps no copy here, so the answer
    // follows the selection's present state.
    d.method("rvaxRange", +[](OBObject* self, OBSel) { return rvaxRangeValueForKey(self, "range"); });
}
