// The kit's search field says it is one.
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

// Handed to the super call in traits(), so registration must fill it in first.
OBClass* category = nullptr;

uint64_t traits(OBObject* self, OBSel sel) {
    // Adds the search-field bit to the traits the field already has instead of replacing them;
    // with the fallback of 0, that bit is the whole answer.
    return VXAccessibilitySuperOr<uint64_t>(0, category, self, sel) | UXAccessibilityTraitSearchField;
}

}  // namespace

OB_REGISTERS_FN(obRegisterVXSearchFieldAccessibility);

void obRegisterVXSearchFieldAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXSearchFieldAccessibility", "VXSearchField");
    d.method("accessibilityTraits", &traits);
    category = d.categoryClass();
}
