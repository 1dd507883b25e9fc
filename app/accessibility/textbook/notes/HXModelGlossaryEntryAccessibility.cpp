// A glossary entry's term and definition as the study cards read them, bounded book text.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXModelGlossaryEntryAccessibility);

void obRegisterHXModelGlossaryEntryAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXModelGlossaryEntryAccessibility", "HXModelGlossaryEntry");
    d.method("hxaxTerm", +[](OBObject* self, OBSel) { return hxaxCastAsSpokenText(rvaxValueForKey(self, "term")); })
        .method("hxaxDefinition", +[](OBObject* self, OBSel) { return hxaxCastAsSpokenText(rvaxValueForKey(self, "summaryText")); });
}
