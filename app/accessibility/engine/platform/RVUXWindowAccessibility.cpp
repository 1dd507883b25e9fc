// The window hands out its first responder (validated as a responder) and runs
// the engine's load-information step after its own.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/platform/RVUXLoadAccessibilityInformation.h"
#include "platform/ui/UXResponder.h"

namespace {

// The load-information lambda captures nothing, as it must convert to a plain function pointer, so
// it finds its category class through this variable.
OBClass* category = nullptr;

// Reads the responder by key and checks it against UXResponder before handing it out. The abort
// flag is looked at before the cast result is used; a window with no first responder answers null.
Ref<OBObject> firstResponder(OBObject* self, OBSel) {
    Ref<OBObject> responder = rvaxValueForKey(self, "firstResponder").object();
    bool shouldAbort = false;
    OBObject* cast = __RVAccessibilityCastAsClass(obClassOf<UXResponder>(), responder.get(), true, &shouldAbort);
    if (shouldAbort) RVAccessibilityAbort();
    return Ref<OBObject>(cast);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXWindowAccessibility);

void obRegisterRVUXWindowAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXWindowAccessibility", "UXWindow");
    d.method("rvaxFirstResponder", &firstResponder)
        .method("_accessibilityLoadAccessibilityInformation",
                +[](OBObject* self, OBSel sel) { rvaxLoadAccessibilityInformationAfterOwn(category, self, sel); });
    // Set after the methods are defined, which works because the lambda reads the variable when
    // the message arrives, not when it is added.
    category = d.categoryClass();
}
