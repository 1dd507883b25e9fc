// The engine's page control is adjustable: its value is the page of the count
// (or what its value-description delegate says), and a swipe moves one page
// with the touches a finger would send.
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXPageControl.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* category = nullptr;
const char kValueDescriptionDelegate = 0;

std::string value(OBObject* self, OBSel) {
    static const OBSel describe = obSel("rvaxValueDescriptionForPageControl:");
    Ref<OBObject> delegate = __RVAccessibilityGetAssociatedObject(self, &kValueDescriptionDelegate);
    if (delegate && obRespondsToSelector(delegate.get(), describe)) {
        std::string own = obSend<std::string>(delegate.get(), describe, self);
        if (!own.empty()) return own;
    }
    const int64_t pages = rvaxIntegerValueForKey(self, "numberOfPages");
    if (pages <= 0) return {};
    return obStringWithFormat(RVAccessibilityLocalizedString("page.number.of.number"),
                              RVAccessibilityLocalizedNumber(OBValue(rvaxIntegerValueForKey(self, "currentPage") + 1)),
                              RVAccessibilityLocalizedNumber(OBValue(pages)));
}

void step(OBObject* self, int64_t by) {
    auto* control = dynamic_cast<UXPageControl*>(self);
    if (!control) return;
    const int64_t next = control->currentPage() + by;
    if (next < 0 || next >= control->numberOfPages()) return;
    control->sendActionsForControlEvents(UXControlEventTouchDown);
    control->setCurrentPage(next);
    control->sendActionsForControlEvents(UXControlEventValueChanged);
    control->sendActionsForControlEvents(UXControlEventTouchUpInside);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVKPageControlAccessibility);

void obRegisterRVKPageControlAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVKPageControlAccessibility", "RVKPageControl");
    d.method("accessibilityTraits",
             +[](OBObject* self, OBSel sel) { return RVAccessibilitySuperOr<uint64_t>(0, category, self, sel) | UXAccessibilityTraitAdjustable; })
        .method("accessibilityValue", &value)
        .method("accessibilityIncrement", +[](OBObject* self, OBSel) { step(self, 1); })
        .method("accessibilityDecrement", +[](OBObject* self, OBSel) { step(self, -1); })
        .method("rvaxValueDescriptionDelegate",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kValueDescriptionDelegate); })
        .method("rvaxSetValueDescriptionDelegate:", +[](OBObject* self, OBSel, OBObject* delegate) {
            __RVAccessibilitySetAssociatedNonRetainedObject(self, &kValueDescriptionDelegate, delegate);
        });
    category = d.categoryClass();
}
