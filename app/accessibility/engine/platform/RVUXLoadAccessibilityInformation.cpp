/*
 * Calls the engine's hook only on objects that respond to it, and only after the target's own
 * implementation has returned.
 */
#include "app/accessibility/engine/platform/RVUXLoadAccessibilityInformation.h"

#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

void rvaxLoadAccessibilityInformationAfterOwn(const OBClass* category, OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    static const OBSel hook = obSel("rvaxLoadAccessibilityInformation");
    if (obRespondsToSelector(self, hook)) obSend<void>(self, hook);
}
