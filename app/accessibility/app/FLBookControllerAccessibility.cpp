// The scrubber's value change on the older book controller: a wrong sender is
// reported while checking. No install list names it, so it is present but not
// installed in this program.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category();

void scrubValueChanged(OBObject* self, OBSel sel, OBObject* sender) {
    if (VXAccessibilitySuperResponds(category(), sel)) VXAccessibilitySuper(category(), self, sel, sender);
    OBClass* scrubber = OBRegistry::shared().classNamed("FLScrubberControl");
    const bool isScrubber = sender && scrubber && obIsKindOfClass(sender, scrubber);
    if (!isScrubber && VXAccessibilityShouldPerformValidationChecks())
        throw OBException("Accessibility", "sender is not a FLScrubber");
}

OBClass* category() {
    static OBClass* const cls = [] {
        VXAccessibilitySafeCategoryDefinition definition("FLBookControllerAccessibility", "FLBookController");
        definition.method("scrubValueChanged:", &scrubValueChanged);
        return definition.categoryClass();
    }();
    return cls;
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLBookControllerAccessibility);

void obRegisterFLBookControllerAccessibility(OBRegistry&) { category(); }
