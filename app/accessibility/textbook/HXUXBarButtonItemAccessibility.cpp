// A toolbar item's view, for the categories that speak for the toolbar.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXUXBarButtonItemAccessibility);

void obRegisterHXUXBarButtonItemAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXUXBarButtonItemAccessibility", "UXBarButtonItem")
        .method("hxaxView", +[](OBObject* self, OBSel) { return hxaxCastAsClass("UXView", rvaxValueForKey(self, "view")); });
}
