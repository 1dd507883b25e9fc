// An annotation popover gives the screen reader back to the element that opened it when it goes away.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXView.h"

namespace {

// Set when registration ends and read by the method bodies when they run; they capture nothing, so
// they reach their category for the super call through this variable.
OBClass* category = nullptr;
// The key is this constant's address, so its value does not matter.
const char kOriginatingButton = 0;

}  // namespace

OB_REGISTERS_FN(obRegisterHXDXAnnotationPopoverViewControllerAccessibility);

void obRegisterHXDXAnnotationPopoverViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXDXAnnotationPopoverViewControllerAccessibility", "DXAnnotationPopoverViewController");
    d.method("hxaxOriginatingButton", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kOriginatingButton); })
        .method("hxaxSetOriginatingButton:",
                +[](OBObject* self, OBSel, OBObject* element) { __RVAccessibilitySetAssociatedObject(self, &kOriginatingButton, element); })
        .method("presentFromRect:view:",
                +[](OBObject* self, OBSel sel, GFRect rect, UXView* view) {
                    RVAccessibility* controller = RVAccessibility::sharedInstance();
                    // The focus is read before super presents the popover, because presenting may
                    // move it. The element is stored even when it is null, so a popover shown
                    // again does not keep the opener of its last showing.
                    __RVAccessibilitySetAssociatedObject(self, &kOriginatingButton,
                                                         controller ? controller->currentlyFocusedElement().get() : nullptr);
                    RVAccessibilitySuper(category, self, sel, rect, view);
                })
        .method("hide", +[](OBObject* self, OBSel sel) {
            // This Ref keeps the element alive through the rest of the method, after the
            // association is cleared below.
            Ref<OBObject> originating = __RVAccessibilityGetAssociatedObject(self, &kOriginatingButton);
            // Handed over before super hides the popover, so the element is already in place when
            // the screen changes.
            if (RVAccessibility* controller = RVAccessibility::sharedInstance()) controller->setFirstElementForUpcomingScreenChange(originating.get());
            // The association retains the element, so it is dropped here and not held until the
            // popover itself goes away.
            __RVAccessibilitySetAssociatedObject(self, &kOriginatingButton, nullptr);
            RVAccessibilitySuper(category, self, sel);
        });
    category = d.categoryClass();
}
