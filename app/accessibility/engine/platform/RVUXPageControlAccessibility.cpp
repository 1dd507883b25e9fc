// A page control whose page change redraws the screen says so as a layout change.
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/UXPageControl+RVAccessibility.h"
#include "platform/ui/UXPageControl.h"

namespace {

OBClass* category = nullptr;

// Posts the layout change in place of the control's own handling, not in addition to it. In the
// other case the next implementation runs only if there is one, since the platform's class may not
// implement this selector.
void currentPageDidChange(OBObject* self, OBSel sel) {
    if (rvaxPageChangeCausesLayoutChange(static_cast<UXPageControl*>(self))) RVAccessibilityPostLayoutChangedNotification();
    else if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXPageControlAccessibility);

void obRegisterRVUXPageControlAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXPageControlAccessibility", "UXPageControl");
    d.method("_accessibilityCurrentPageDidChange", &currentPageDidChange);
    // Needed by both super calls above, which read it when a page changes.
    category = d.categoryClass();
}
