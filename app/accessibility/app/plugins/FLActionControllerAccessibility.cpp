// The reader's action (share) button named.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityText.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBarButtonItem.h"

namespace {

// Filled in by the register function below, and handed to VXAccessibilitySuper so that the
// override can reach the method it replaces.
OBClass* category = nullptr;

// The replaced method supplies the item. Both the item and its custom view get the label; the null
// check guards the customView() call, as FLAXSetPluginLabel itself accepts null.
UXBarButtonItem* barButtonItem(OBObject* self, OBSel sel) {
    UXBarButtonItem* item = VXAccessibilitySuper<UXBarButtonItem*>(category, self, sel);
    FLAXSetPluginLabel(item, "action.button");
    if (item) FLAXSetPluginLabel(item->customView(), "action.button");
    return item;
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLActionControllerAccessibility);

void obRegisterFLActionControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLActionControllerAccessibility", "FLActionController");
    d.method("barButtonItem", &barButtonItem);
    category = d.categoryClass();
}
