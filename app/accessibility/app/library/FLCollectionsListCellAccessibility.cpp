// A row of the collections list is selected when its accessory is the check mark.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <string_view>

namespace {

OBClass* category = nullptr;
// U+2713, the check mark the list puts on the chosen collection's row.
constexpr std::string_view kCheckMark = "\u2713";

uint64_t accessibilityTraits(OBObject* self, OBSel sel) {
    uint64_t traits = VXAccessibilitySuper<uint64_t>(category, self, sel);
    Ref<OBObject> accessory = vxaxValueForKey(self, "accessoryView").object();
    if (accessory && obSend<std::string>(accessory.get(), obSel("accessibilityLabel")) == kCheckMark) traits |= UXAccessibilityTraitSelected;
    return traits;
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLCollectionsListCellAccessibility);

void obRegisterFLCollectionsListCellAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLCollectionsListCellAccessibility", "FLCollectionsListCell");
    d.method("accessibilityTraits", &accessibilityTraits);
    category = d.categoryClass();
}
