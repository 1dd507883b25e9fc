// The brightness sliders: read first in their panel, by the name given them.
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderControls.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityAttributes.h"

namespace {

OBClass* category = nullptr;

bool servesAsFirstElement(OBObject* self, OBSel sel) {
    if (vxaxIdentification(self) == "BrightnessSlider") return true;
    return VXAccessibilitySuperOr<bool>(false, category, self, sel);
}

// The label a setter gave the slider, not the slider's own answer.
std::string userDefinedLabel(OBObject* self) {
    static const OBSel sel = obSel("accessibilityUserDefinedLabel");
    if (obRespondsToSelector(self, sel)) return obSend<std::string>(self, sel);
    return UXAccessibilityAttributes::valueOr<std::string>(self, &UXAccessibilityAttributes::label, {});
}

std::string label(OBObject* self, OBSel sel) {
    if (flaxPlatformIdentifier(self) == "BrightnessSlider") return userDefinedLabel(self);
    return VXAccessibilitySuper<std::string>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLUXSliderAccessibility);

void obRegisterFLUXSliderAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLUXSliderAccessibility", "UXSlider");
    d.method("_accessibilityServesAsFirstElement", &servesAsFirstElement).method("accessibilityLabel", &label);
    category = d.categoryClass();
}
