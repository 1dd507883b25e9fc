// The root object's category: tells the controller which element has focus,
// and lets the element held for the next screen change serve as the first one.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

namespace {

OBClass* category = nullptr;

void didBecomeFocused(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    if (RVAccessibility* controller = RVAccessibility::sharedInstance()) controller->setCurrentlyFocusedElement(self);
}

void didLoseFocus(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    if (RVAccessibility* controller = RVAccessibility::sharedInstance()) controller->setCurrentlyFocusedElement(nullptr);
}

bool servesAsFirstElement(OBObject* self, OBSel sel) {
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    if (controller && controller->firstElementForUpcomingScreenChange().get() == self) return true;
    return RVAccessibilitySuper<bool>(category, self, sel);
}

void loadAccessibilityInformation(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    static const OBSel hook = obSel("rvaxLoadAccessibilityInformation");
    obSend<void>(self, hook);
}

void doesNothing(OBObject*, OBSel) {}

}  // namespace

OB_REGISTERS_FN(obRegisterRVOBObjectAccessibility_Vyn);

void obRegisterRVOBObjectAccessibility_Vyn(OBRegistry&) {
    // The hook categories override to prepare state when first asked for information.
    obClassOf<OBObject>()->addMethod(obSel("rvaxLoadAccessibilityInformation"), obImpFromFunction(&doesNothing));
    RVAccessibilitySafeCategoryDefinition d("RVOBObjectAccessibility_Vyn", "OBObject");
    d.method("accessibilityElementDidBecomeFocused", &didBecomeFocused)
        .method("accessibilityElementDidLoseFocus", &didLoseFocus)
        .method("_accessibilityServesAsFirstElement", &servesAsFirstElement)
        .method("_accessibilityLoadAccessibilityInformation", &loadAccessibilityInformation);
    category = d.categoryClass();
}
