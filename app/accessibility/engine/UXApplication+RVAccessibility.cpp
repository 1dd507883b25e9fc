// The application's entry: when the screen reader starts, the platform sends
// accessibilityInitialize once, and the engine's support loads.
#include "app/accessibility/engine/RVAccessibility.h"
#include "platform/core/OBRuntime.h"

namespace {

void accessibilityInitialize(OBObject*, OBSel) {
    if (RVAccessibility* controller = RVAccessibility::sharedInstance()) controller->loadAccessibilitySupport();
}

}  // namespace

OB_REGISTERS_FN(obRegisterUXApplicationRVAccessibility);

void obRegisterUXApplicationRVAccessibility(OBRegistry& r) {
    if (OBClass* application = r.classNamed("UXApplication"))
        application->replaceMethod(obSel("accessibilityInitialize"), obImpFromFunction(&accessibilityInitialize));
}
