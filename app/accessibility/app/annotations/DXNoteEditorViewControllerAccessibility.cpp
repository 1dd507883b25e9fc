// The note editor in its popover: the text view is named, and an escape from it hides the popover.
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/mediacore/OBObject+VXAXControls.h"
#include "app/accessibility/app/mediacore/UXView+VXAccessibilityExtensions.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

// Set at registration and needed by viewDidLoad to reach the editor's own version.
OBClass* category = nullptr;

// The text view is read only after the editor's own viewDidLoad. The delegate is taken as the
// popover to hide, so it must be set before the view loads; a later change of delegate does not
// update the reference.
void viewDidLoad(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    Ref<OBObject> text = vxaxObjectForKey(self, "textView");
    vxaxSetLabel(text.get(), VXAXLocString("annotation"));
    vxaxSetParentAnnotationPopoverViewController(text.get(), vxaxObjectForKey(self, "delegate").get());
}

}  // namespace

OB_REGISTERS_FN(obRegisterDXNoteEditorViewControllerAccessibility);

void obRegisterDXNoteEditorViewControllerAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("DXNoteEditorViewControllerAccessibility", "DXNoteEditorViewController");
    d.method("viewDidLoad", &viewDidLoad);
    category = d.categoryClass();
}
