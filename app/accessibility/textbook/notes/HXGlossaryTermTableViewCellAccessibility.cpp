// A term's row reads the term as its label with search highlights shows it.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/accessibility/UXAccessibility.h"

OB_REGISTERS_FN(obRegisterHXGlossaryTermTableViewCellAccessibility);

void obRegisterHXGlossaryTermTableViewCellAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXGlossaryTermTableViewCellAccessibility", "HXGlossaryTermTableViewCell");
    // The row is read as one element, its term, as the reader reads a table row.
    d.method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; });
    d.method("accessibilityLabel", +[](OBObject* self, OBSel) {
        Ref<OBObject> label = rvaxValueForKey(self, "mLabelWithHighlights").object();
        return label ? hxaxBoundedSpokenText(UXAccessibility::label(label.get())) : std::string();
    });
}
