// The annotation popover: its view is modal (on the later releases) and identified, so an escape made on
// it asks the popover to hide; the screen is read again once it has gone.
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "app/accessibility/app/mediacore/VXMediaCoreAccessibilityCategories.h"
#include "app/accessibility/app/mediacore/VXPopupDismissal.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category = nullptr;

void viewDidLoad(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    if (!VXAccessibilityIsLaterRelease()) return;
    Ref<OBObject> view = vxaxObjectForKey(self, "view");
    vxaxSetViewIsModal(view.get(), true);
    if (view) vxaxSetIdentification(view.get(), std::string(VXAccessibilityNoteWindowIdentification));
}

void didHide(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    vxaxPost(UXAccessibilityScreenChangedNotification);
}

}  // namespace

OB_REGISTERS_FN(obRegisterDXAnnotationPopoverViewControllerAccessibility);

void obRegisterDXAnnotationPopoverViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXAnnotationPopoverViewControllerAccessibility", "DXAnnotationPopoverViewController");
    d.method("viewDidLoad", &viewDidLoad).method("didHide", &didHide);
    category = d.categoryClass();
}
