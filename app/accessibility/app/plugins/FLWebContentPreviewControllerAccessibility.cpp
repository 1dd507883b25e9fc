// The web-content preview marks its content view, which the platform-view
// category then reads whole on focus.
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityCategories.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category = nullptr;

Ref<OBObject> contentView(OBObject* self, OBSel sel) {
    Ref<OBObject> view = VXAccessibilitySuper<Ref<OBObject>>(category, self, sel);
    if (view) vxaxSetIdentification(view.get(), std::string(FLAXPreviewContentViewIdentification));
    return view;
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLWebContentPreviewControllerAccessibility);

void obRegisterFLWebContentPreviewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLWebContentPreviewControllerAccessibility", "FLWebContentPreviewController");
    d.method("contentView", &contentView);
    category = d.categoryClass();
}
