// The library list's cloud download buttons are named.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category = nullptr;

std::string label(OBObject* self, OBSel sel) {
    // Answered without asking the replaced method, so the button's title is not spoken.
    // FLUXToolbarButtonAccessibility also overrides this method on UXButton, so other buttons must
    // go on to the replaced method for that category's names to be reachable.
    if (flaxPlatformIdentifier(self) == "CloudDownloadButton") return FLAXLocString("download.skyvault.button");
    return VXAccessibilitySuper<std::string>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLUXButtonAccessibility);

void obRegisterFLUXButtonAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLUXButtonAccessibility", "UXButton");
    d.method("accessibilityLabel", &label);
    category = d.categoryClass();
}
