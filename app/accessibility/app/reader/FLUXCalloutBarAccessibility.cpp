// The text-selection callout bar: the screen reader moves to its last button
// once it shows, and it stays while the selection menu is built for the reader.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

OBClass* category = nullptr;
// Seconds after the bar appears before the focus moves to it.
constexpr double kFocusDelay = 0.75;

void appear(OBObject* self, OBSel sel) {
    VXAccessibilitySuper(category, self, sel);
    auto* bar = dynamic_cast<UXView*>(self);
    if (!bar || bar->subviews().empty()) return;
    // The buttons as they were when the bar appeared.
    std::vector<Ref<UXView>> buttons = bar->subviews();
    VXAccessibilityPerformBlockOnMainThreadAfterDelay(
        [buttons] {
            UXAccessibility::postNotification(UXAccessibilityNotifications(VXAccessibilityMoveToElementNotification),
                                              OBValue(Ref<OBObject>(buttons.back())));
        },
        kFocusDelay);
}

void fade(OBObject* self, OBSel sel) {
    if (FLAXDontHideCalloutBar) return;
    VXAccessibilitySuper(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLUXCalloutBarAccessibility);

void obRegisterFLUXCalloutBarAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLUXCalloutBarAccessibility", "UXCalloutBar");
    d.method("appear", &appear).method("fade", &fade);
    category = d.categoryClass();
}
