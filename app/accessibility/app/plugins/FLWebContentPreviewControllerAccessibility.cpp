// The web-content preview marks its content view, which the platform-view
// category then reads whole on focus.
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityCategories.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

namespace {

// Filled in at registration. The handler reads it at call time to reach the implementation this
// category covers, so it must be set before the first call.
OBClass* category = nullptr;

UXView* contentView(OBObject* self, OBSel sel) {
    UXView* view = VXAccessibilitySuper<UXView*>(category, self, sel);
    // The mark goes on after the controller has answered and again on each call, so a content view
    // that was swapped is marked too. A null view is passed on as it is.
    if (view) vxaxSetIdentification(view, std::string(FLAXPreviewContentViewIdentification));
    return view;
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLWebContentPreviewControllerAccessibility);

void obRegisterFLWebContentPreviewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLWebContentPreviewControllerAccessibility", "FLWebContentPreviewController");
    d.method("contentView", &contentView);
    category = d.categoryClass();
}
