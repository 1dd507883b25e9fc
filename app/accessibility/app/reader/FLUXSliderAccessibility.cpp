// The brightness sliders: read first in their panel, by the name given them.
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "platform/core/OBRuntime.h"

namespace {

OBClass* category = nullptr;

bool servesAsFirstElement(OBObject* self, OBSel sel) {
    if (vxaxIdentification(self) == "BrightnessSlider") return true;
    return VXAccessibilitySuperOr<bool>(false, category, self, sel);
}

std::string label(OBObject* self, OBSel sel) {
    // The label a setter gave the slider, not the slider's own answer.
    if (flaxPlatformIdentifier(self) == "BrightnessSlider") return obSend<std::string>(self, obSel("accessibilityUserDefinedLabel"));
    return VXAccessibilitySuper<std::string>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLUXSliderAccessibility);

void obRegisterFLUXSliderAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLUXSliderAccessibility", "UXSlider");
    d.method("_accessibilityServesAsFirstElement", &servesAsFirstElement).method("accessibilityLabel", &label);
    category = d.categoryClass();
}
