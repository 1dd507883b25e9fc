// A checkable inspector row is one element: its image button is hidden from
// the screen reader, the row takes the image's name when it has none, and the
// tick is the selected trait.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* category = nullptr;

void setImage(OBObject* self, OBSel sel, OBObject* image, uint64_t state) {
    RVAccessibilitySuper<void>(category, self, sel, image, state);
    if (Ref<OBObject> button = rvaxValueForKey(self, "mImageButton").object())
        obSend<void>(button.get(), obSel("setIsAccessibilityElement:"), false);
    if (state != UXControlStateNormal || !image) return;
    if (!obSend<std::string>(self, obSel("accessibilityLabel")).empty()) return;
    obSend<void>(self, obSel("setAccessibilityLabel:"), rvaxValueForKey(image, "accessibilityLabel").stringValue());
}

void setChecked(OBObject* self, OBSel sel, bool checked) {
    RVAccessibilitySuper<void>(category, self, sel, checked);
    const uint64_t traits = obSend<uint64_t>(self, obSel("accessibilityTraits"));
    const uint64_t selected = UXAccessibilityTraitSelected;
    obSend<void>(self, obSel("setAccessibilityTraits:"), checked ? traits | selected : traits & ~selected);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDCheckableTableViewCellAccessibility);

void obRegisterRVDCheckableTableViewCellAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVDCheckableTableViewCellAccessibility", "RVDCheckableTableViewCell");
    d.method("setImage:forState:", &setImage)
        .method("setChecked:", &setChecked)
        .method("_accessibilityUsesSpecialKeyboardDismiss", +[](OBObject*, OBSel) { return true; });
    category = d.categoryClass();
}
