// The reader's action (share) button named.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/reader/bookweb/DXAXLocString.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category = nullptr;

Ref<OBObject> barButtonItem(OBObject* self, OBSel sel) {
    Ref<OBObject> item = VXAccessibilitySuper<Ref<OBObject>>(category, self, sel);
    static const OBSel setLabel = obSel("setAccessibilityLabel:");
    if (item) obSend<void>(item.get(), setLabel, DXAXLocString("action.button").value_or(std::string()));
    return item;
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLActionControllerAccessibility);

void obRegisterFLActionControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLActionControllerAccessibility", "FLActionController");
    d.method("barButtonItem", &barButtonItem);
    category = d.categoryClass();
}
