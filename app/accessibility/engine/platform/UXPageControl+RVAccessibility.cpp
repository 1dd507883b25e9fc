/*
 * Stores one flag per page control as an associated value and offers it both as C++ functions and
 * as a pair of selectors on the platform class. Both routes use the same key, so a value set
 * through one is read through the other. The flag is just kept here; acting on it is left to
 * whoever reads it.
 */
#include "app/accessibility/engine/platform/UXPageControl+RVAccessibility.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXPageControl.h"

namespace {
// The address is the key, so the functions and the selectors below must all use this one object.
const char kCausesLayoutChange = 0;
}  // namespace

bool rvaxPageChangeCausesLayoutChange(const UXPageControl* c) {
    return __RVAccessibilityGetAssociatedBool(c, &kCausesLayoutChange);
}
void rvaxSetPageChangeCausesLayoutChange(const UXPageControl* c, bool causes) {
    __RVAccessibilitySetAssociatedBool(c, &kCausesLayoutChange, causes);
}

OB_REGISTERS_FN(obRegisterUXPageControlRVAccessibility);

void obRegisterUXPageControlRVAccessibility(OBRegistry&) {
    OBClass* control = obClassOf<UXPageControl>();
    // Added straight to the platform class, so every page control answers it without a category
    // being installed.
    control->addMethod(obSel("rvaxPageChangeCausesLayoutChange"), obImpFromFunction(+[](OBObject* self, OBSel) {
                           return __RVAccessibilityGetAssociatedBool(self, &kCausesLayoutChange);
                       }));
    control->addMethod(obSel("rvaxSetPageChangeCausesLayoutChange:"), obImpFromFunction(+[](OBObject* self, OBSel, bool v) {
                           __RVAccessibilitySetAssociatedBool(self, &kCausesLayoutChange, v);
                       }));
}
