// The reader's page-count labels: named as the page number, their text spoken
// as the value.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

namespace {

// Stays null until registration; both handlers need it to reach the label's own answers.
OBClass* category = nullptr;

// The category covers the whole UXLabel class, so this mark is what keeps other labels on their
// own answers.
bool isPageCount(OBObject* self) { return vxaxIdentification(self) == "PageCountLabel"; }

std::string label(OBObject* self, OBSel sel) {
    if (isPageCount(self)) return FLAXLocString("page.number.label");
    return VXAccessibilitySuper<std::string>(category, self, sel);
}

std::string value(OBObject* self, OBSel sel) {
    // Asks for the label beneath the category, not the value. Sending accessibilityLabel to self
    // would come back to the function above and speak the fixed name twice.
    if (isPageCount(self)) return VXAccessibilitySuper<std::string>(category, self, obSel("accessibilityLabel"));
    return VXAccessibilitySuper<std::string>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLAXUXLabelAccessibility);

void obRegisterFLAXUXLabelAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLAXUXLabelAccessibility", "UXLabel");
    d.method("accessibilityLabel", &label).method("accessibilityValue", &value);
    category = d.categoryClass();
}
