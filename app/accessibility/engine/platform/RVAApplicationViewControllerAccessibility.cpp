// The application screen's toolbar changes its buttons with an animation: the
// screen reader is told the layout changed once that animation has run, so it
// finds the new buttons in place.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/ui/UXNavigationController.h"

namespace {

OBClass* category = nullptr;

void setToolbarItems(OBObject* self, OBSel sel, OBArray items, bool animated) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, items, animated);
    Weak<OBObject> controller(self);
    RVAccessibilityPerformBlockOnMainThreadAfterDelay(
        [controller] {
            if (controller.lock()) RVAccessibilityPostLayoutChangedNotification();
        },
        animated ? UXNavigationController::barAnimationDuration : 0);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVAApplicationViewControllerAccessibility);

void obRegisterRVAApplicationViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVAApplicationViewControllerAccessibility", "RVAApplicationViewController");
    d.method("setToolbarItems:animated:", &setToolbarItems);
    category = d.categoryClass();
}
