// Installed only so that its target, the accessibility element, is known to exist; it adds nothing of its own.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXUXAccessibilityElement);

void obRegisterHXUXAccessibilityElement(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXUXAccessibilityElement", "UXAccessibilityElement");
}
