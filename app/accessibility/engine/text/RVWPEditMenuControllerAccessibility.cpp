// While the screen reader runs, the engine's edit menu does not pop up by itself
// after selection changes (it would take the focus); it shows once for each
// permission the submenu actions give.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

OBClass* category = nullptr;
const char kAllowsMenuVisible = 0;

void setMenuVisible(OBObject* self, OBSel sel, const OBValue& visible) {
    if (UXAccessibilityStatus::isScreenReaderRunning() && visible.boolValue() &&
        !__RVAccessibilityGetAssociatedBool(self, &kAllowsMenuVisible))
        return;
    RVAccessibilitySuper(category, self, sel, visible);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPEditMenuControllerAccessibility);

void obRegisterRVWPEditMenuControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWPEditMenuControllerAccessibility", "RVWPEditMenuController");
    d.method("rvaxAllowsMenuVisible", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kAllowsMenuVisible); })
        .method("rvaxSetAllowsMenuVisible:",
                +[](OBObject* self, OBSel, bool allows) { __RVAccessibilitySetAssociatedBool(self, &kAllowsMenuVisible, allows); })
        .method("p_setMenuVisible:", &setMenuVisible);
    category = d.categoryClass();
}
