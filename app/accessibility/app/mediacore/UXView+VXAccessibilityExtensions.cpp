/*
 * Stores a controller on a view as an associated object and reads it back, both under the address
 * of one file-local byte. It is the address that identifies the entry, so the getter and setter
 * must share that variable; its value is not used. Registration adds two methods to the base view
 * class that forward to these functions, so a caller by name and a direct caller see the same
 * reference.
 */
#include "app/accessibility/app/mediacore/UXView+VXAccessibilityExtensions.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

namespace {

// Zeroing: a popover freed without clearing its buttons' references reads none, so an escape
// never reaches a controller that is gone.
const char kParentPopoverKey = 0;

}  // namespace

Ref<OBObject> vxaxParentAnnotationPopoverViewController(const OBObject* view) {
    if (!view) return nullptr;
    return __VXAccessibilityGetAssociatedObject(view, &kParentPopoverKey);
}

// A null view is ignored, while a null controller is passed on and clears the reference.
void vxaxSetParentAnnotationPopoverViewController(const OBObject* view, OBObject* controller) {
    if (!view) return;
    __VXAccessibilitySetAssociatedNonRetainedObject(view, &kParentPopoverKey, controller);
}

OB_REGISTERS_FN(obRegisterUXViewVXAccessibilityExtensions);

void obRegisterUXViewVXAccessibilityExtensions(OBRegistry&) {
    OBClass* view = obClassOf<UXView>();
    view->addMethod(obSel("vxaxParentAnnotationPopoverViewController"),
                    obImpFromFunction(+[](OBObject* self, OBSel) -> Ref<OBObject> {
                        return vxaxParentAnnotationPopoverViewController(self);
                    }));
    view->addMethod(obSel("vxaxSetParentAnnotationPopoverViewController:"),
                    obImpFromFunction(+[](OBObject* self, OBSel, OBObject* controller) {
                        vxaxSetParentAnnotationPopoverViewController(self, controller);
                    }));
}
