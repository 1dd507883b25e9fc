// A label with no words (only spaces and line ends) is no element, nor one in the
// document manager's popover.
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

namespace {

OBClass* category = nullptr;

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

bool isAccessibilityElement(OBObject* self, OBSel sel) {
    OBValue text = rvaxValueForKey(self, "text");
    if (isBlank(text.stringValue())) return false;
    if (const OBClass* popover = OBRegistry::shared().classNamed("RVADocumentManagerPopoverView");
        popover && rvaxViewAncestorOfType(self, popover))
        return false;
    return RVAccessibilitySuper<bool>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXLabelAccessibility);

void obRegisterRVUXLabelAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXLabelAccessibility", "UXLabel");
    d.method("isAccessibilityElement", &isAccessibilityElement);
    category = d.categoryClass();
}
