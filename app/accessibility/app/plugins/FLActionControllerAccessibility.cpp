// The reader's action (share) button named.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/reader/bookweb/DXAXLocString.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBarButtonItem.h"

namespace {

OBClass* category = nullptr;

UXBarButtonItem* barButtonItem(OBObject* self, OBSel sel) {
    UXBarButtonItem* item = VXAccessibilitySuper<UXBarButtonItem*>(category, self, sel);
    static const OBSel setLabel = obSel("setAccessibilityLabel:");
    const std::string name = DXAXLocString("action.button").value_or(std::string());
    if (item) obSend<void>(item, setLabel, name);
    if (item && item->customView()) obSend<void>(item->customView(), setLabel, name);
    return item;
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLActionControllerAccessibility);

void obRegisterFLActionControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLActionControllerAccessibility", "FLActionController");
    d.method("barButtonItem", &barButtonItem);
    category = d.categoryClass();
}
