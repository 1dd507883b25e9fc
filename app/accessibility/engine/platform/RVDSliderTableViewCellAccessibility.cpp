// Inspector rows read out their own values: a slider row its value in the
// row's format (and unit suffix), a stroke swatch row its stroke; the rename
// field and the slider-less rows say what they are.
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBStringFormat.h"

namespace {

// The row's format is the engine's own ("%.0f%%", say) and takes the value as a number; arguments are typed, so
// a format of another kind is reported, never read past its argument.
std::string sliderLabel(OBObject* self, OBSel) {
    const double value = rvaxDoubleValueForKey(self, "sliderValue");
    const std::string format = rvaxValueForKey(self, "sliderValueFormat").stringValue();
    std::string label = format.empty() ? RVAccessibilityLocalizedNumber(OBValue(value)) : obStringWithFormat(format, value);
    const std::string suffix = rvaxValueForKey(self, "mLabelSuffix").stringValue();
    if (!suffix.empty()) label += " " + suffix;
    return label;
}

std::string strokeLabel(OBObject* self, OBSel) {
    Ref<OBObject> stroke = rvaxValueForKey(self, "stroke").object();
    return stroke ? obSend<std::string>(stroke.get(), obSel("accessibilityLabel")) : std::string();
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDSliderTableViewCellAccessibility);

void obRegisterRVDSliderTableViewCellAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVDSliderTableViewCellAccessibility", "RVDSliderTableViewCell").method("accessibilityLabel", &sliderLabel);
    RVAccessibilitySafeCategoryDefinition("RVDStrokeSwatchTableViewCellAccessibility", "RVDStrokeSwatchTableViewCell")
        .method("accessibilityLabel", &strokeLabel);
    RVAccessibilitySafeCategoryDefinition("RVADocumentManagerRenameDocTextFieldAccessibility", "RVADocumentManagerRenameDocTextField")
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("rename.text.field"); });
    // These add nothing but their targets.
    RVAccessibilitySafeCategoryDefinition("RVADocumentManagerHeaderViewAccessibility", "RVADocumentManagerHeaderView");
    RVAccessibilitySafeCategoryDefinition("RVDKeyboardMovementManipulatorAccessibility", "RVDKeyboardMovementManipulator");
}
