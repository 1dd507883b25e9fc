// The download progress button: named, updating often, its hint saying what a tap does, its value the
// percentage done once it is on screen.
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

namespace {

// Used by traits() alone; the other three methods answer without asking the button's own
// implementation.
OBClass* category = nullptr;

std::string label(OBObject*, OBSel) { return VXAXLocString("download.progress.label"); }

uint64_t traits(OBObject* self, OBSel sel) {
    // The bit is added to the button's own traits, which are kept; with the fallback of 0 the
    // answer is the updating bit alone.
    return VXAccessibilitySuperOr<uint64_t>(0, category, self, sel) | UXAccessibilityTraitUpdatesFrequently;
}

std::string hint(OBObject* self, OBSel) {
    // A selected button is taken as paused and gets the resume hint; an unselected one gets the
    // string under the second key.
    return VXAXLocString(vxaxBoolValueForKey(self, "isSelected") ? "tap.to.resume.hint" : "tap.to.resume.pause");
}

std::string value(OBObject* self, OBSel) {
    auto* view = dynamic_cast<UXView*>(self);
    // A button outside any view hierarchy gives an empty value, so no percentage is spoken for it.
    if (!view || !view->superview()) return {};
    // Read from the field at each request, so nothing has to be refreshed as the download
    // advances.
    return vxaxLocalizedPercentage(vxaxIvarValueForKey<float>(self, "_progress"), 0);
}

}  // namespace

OB_REGISTERS_FN(obRegisterVXRadialProgressButtonAccessibility);

void obRegisterVXRadialProgressButtonAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXRadialProgressButtonAccessibility", "VXRadialProgressButton");
    d.method("accessibilityLabel", &label)
        .method("accessibilityTraits", &traits)
        .method("accessibilityHint", &hint)
        .method("accessibilityValue", &value);
    category = d.categoryClass();
}
