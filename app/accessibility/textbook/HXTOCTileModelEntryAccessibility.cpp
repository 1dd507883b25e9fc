// A contents entry's section, title and shown page number.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"

// Registration hook for three readers on a contents entry.
OB_REGISTERS_FN(obRegisterHXTOCTileModelEntryAccessibility);

void obRegisterHXTOCTileModelEntryAccessibility(OBRegistry&) {
    // The three methods take the same path: the value is read by key from the entry and then cast
    // to spoken text. The page number goes through that cast too, so a caller can treat it just
    // like the title and the section identifier.
    RVAccessibilitySafeCategoryDefinition("HXTOCTileModelEntryAccessibility", "HXTOCTileModelEntry")
        .method("hxaxSectionIdentifier",
                +[](OBObject* self, OBSel) { return hxaxCastAsSpokenText(rvaxValueForKey(self, "sectionIdentifier")); })
        .method("hxaxTitle", +[](OBObject* self, OBSel) { return hxaxCastAsSpokenText(rvaxValueForKey(self, "title")); })
        .method("hxaxDisplayPageNumber",
                +[](OBObject* self, OBSel) { return hxaxCastAsSpokenText(rvaxValueForKey(self, "displayPageNumber")); });
}
