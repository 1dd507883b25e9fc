// An entry's own scroll view leaves the three-finger up and down scrolls to the definitions around it.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

namespace {
// Stays null until registration ends; the super call in loadView passes it, so it has to be set
// from the finished definition.
OBClass* category = nullptr;
}  // namespace

OB_REGISTERS_FN(obRegisterHXGlossaryEntryViewControllerAccessibility);

void obRegisterHXGlossaryEntryViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXGlossaryEntryViewControllerAccessibility", "HXGlossaryEntryViewController");
    d.dependsOn({"HXUXScrollViewAccessibility"}).method("loadView", +[](OBObject* self, OBSel sel) {
        // The overridden loadView runs first because the scroll view is read from self afterwards,
        // and one made during loading would not be there any earlier. A null scroll view is
        // skipped.
        RVAccessibilitySuper(category, self, sel);
        __RVAccessibilityPerformSafeBlock([&] {
            if (Ref<OBObject> scroll = rvaxValueForKey(self, "mScrollView").object())
                obSend<void>(scroll.get(), obSel("hxaxSetVerticalScrollingDisabled:"), true);
        });
    });
    category = d.categoryClass();
}
