// Quick speak's menu helper restores the app's menu items only when it set some
// aside: with none to put back, the menu stays as the app left it.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

namespace {

OBClass* category = nullptr;

void restoreMenu(OBObject* self, OBSel sel) {
    if (vxaxValueForKey(self, "thirdPartyMenuItems").isNull()) return;
    VXAccessibilitySuper(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFL__AXQSMenuHelper);

void obRegisterFL__AXQSMenuHelper(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FL__AXQSMenuHelper", "AXQSMenuHelper");
    d.method("restoreMenu", &restoreMenu);
    category = d.categoryClass();
}
