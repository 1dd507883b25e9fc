#include "app/accessibility/app/VXAccessibility.h"

#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityStringTable.h"

OB_REGISTERS(VXAccessibility);

void VXAccessibility::obRegister(OBRegistry& r) { r.def<VXAccessibility, OBObject>("VXAccessibility"); }

std::string VXAXLocString(std::string_view key) {
    return VXAccessibilityStringOrStop(obClassOf<VXAccessibility>(), "VXAccessibility", key, true);
}

// The engine's runner writes the line; the common core's never stops the process.
void VXAXAccessibilityPerformSafeBlock(const std::function<void()>& block) { (void)__VXAccessibilityPerformSafeBlock(block); }
