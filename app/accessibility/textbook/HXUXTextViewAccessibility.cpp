// Installed only so that its target, the text view, is known to exist; it adds nothing of its own.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXUXTextViewAccessibility);

void obRegisterHXUXTextViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXUXTextViewAccessibility", "UXTextView");
}
