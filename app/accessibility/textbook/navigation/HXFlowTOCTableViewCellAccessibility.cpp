// A chapter row of the flowing book's contents: its disclosure button says what it does.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "platform/core/OBRegistry.h"

namespace {

// Set at the end of registration. The override below needs it to find the implementation it
// replaces.
OBClass* category = nullptr;

// The cell's own setup runs first and the button is looked up after it, so a button made there is
// found and labelled. A cell without one is left as it is.
void setupContentView(OBObject* self, OBSel sel) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel);
    if (Ref<OBObject> button = rvaxValueForKey(self, "openCloseButton").object())
        obSend<void>(button.get(), obSel("setAccessibilityLabel:"), HXAccessibilityLocalizedString("open.close.chapter.button"));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXFlowTOCTableViewCellAccessibility);

void obRegisterHXFlowTOCTableViewCellAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXFlowTOCTableViewCellAccessibility", "HXFlowTOCTableViewCell");
    d.method("p_setupContentView", &setupContentView);
    category = d.categoryClass();
}
