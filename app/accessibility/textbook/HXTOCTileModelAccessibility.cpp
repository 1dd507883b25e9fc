// A chapter tile's entries as the landscape contents list them.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

// Registration hook for one method on a chapter's tile.
OB_REGISTERS_FN(obRegisterHXTOCTileModelAccessibility);

void obRegisterHXTOCTileModelAccessibility(OBRegistry&) {
    // The third name is another category, the one defined for HXTOCModel, and must keep the
    // spelling used in its definition. The entries are read by key and pass through the array
    // cast.
    RVAccessibilitySafeCategoryDefinition("HXTOCTileModelAccessibility", "HXTOCTileModel", "HXTOCModelAccessibility")
        .method("hxaxLandscapeEntries",
                +[](OBObject* self, OBSel) { return hxaxCastAsArray(rvaxValueForKey(self, "landscapeEntries")); });
}
