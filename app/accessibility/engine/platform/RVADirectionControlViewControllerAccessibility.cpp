// A direction control is one adjustable element over its direction view. A
// direction its buttons pick is announced at once; one the screen reader steps
// to is heard as the element's new value.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/platform/RVADirectionControlViewAccessibilityElement.h"

namespace {

// The class through which the replacements below reach the previous implementation; registration
// sets it, and it must be set before they run.
OBClass* category = nullptr;
// Only the addresses serve as keys. The two must stay separate variables, since their equal values
// play no part.
const char kElement = 0, kFromScreenReader = 0;

// Makes the element on the first request and returns the same one afterwards. The controller keeps
// it, while the element refers back weakly, so the two do not keep each other alive.
Ref<OBObject> directionElement(OBObject* self, OBSel) {
    Ref<OBObject> e = __RVAccessibilityGetAssociatedObject(self, &kElement);
    if (!e) {
        e = RVADirectionControlViewAccessibilityElement::makeWithController(self);
        __RVAccessibilitySetAssociatedObject(self, &kElement, e.get());
    }
    return e;
}

void viewDidLoad(OBObject* self, OBSel sel) {
    // The controller's class may have no viewDidLoad of its own to call, hence the check.
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel);
    Ref<OBObject> view = rvaxValueForKey(self, "directionView").object();
    if (!view) return;
    Ref<OBObject> element = directionElement(self, {});
    obSend<void>(element.get(), obSel("setAccessibilityContainer:"), view);
    // The view stops being an element itself so that its one child element can be reached in its
    // place.
    obSend<void>(view.get(), obSel("setIsAccessibilityElement:"), false);
    obSend<void>(view.get(), obSel("setAccessibilityElements:"), std::vector<Ref<OBObject>>{element});
}

void setDirection(OBObject* self, OBSel sel, int64_t direction) {
    RVAccessibilitySuper<void>(category, self, sel, direction);
    // The flag is read after the new direction is stored, so a screen reader step still changes
    // the direction and only the announcement is left out.
    if (__RVAccessibilityGetAssociatedBool(self, &kFromScreenReader)) return;
    RVAccessibilityPostHighPriorityAnnouncementNotification(self, RVADirectionControlViewAccessibilityElement::compassNameForDirection(direction));
}

// Sends setDirection: as an ordinary message, so the replacement above runs and sees the flag. The
// flag is up just for that call; a later choice by button is announced again.
void setFromScreenReader(OBObject* self, OBSel, int64_t direction) {
    __RVAccessibilitySetAssociatedBool(self, &kFromScreenReader, true);
    obSend<void>(self, obSel("setDirection:"), direction);
    __RVAccessibilitySetAssociatedBool(self, &kFromScreenReader, false);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVADirectionControlViewControllerAccessibility);

void obRegisterRVADirectionControlViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVADirectionControlViewControllerAccessibility", "RVADirectionControlViewController");
    d.method("viewDidLoad", &viewDidLoad)
        .method("setDirection:", &setDirection)
        .method("rvaxSetDirectionFromScreenReader:", &setFromScreenReader)
        .method("rvaxDirectionElement", &directionElement);
    category = d.categoryClass();
}
