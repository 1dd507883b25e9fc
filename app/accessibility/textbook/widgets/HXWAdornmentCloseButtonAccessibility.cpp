// The expanded view's close button says what it is and what a double tap does.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXWAdornmentCloseButtonAccessibility);

void obRegisterHXWAdornmentCloseButtonAccessibility(OBRegistry&) {
    auto label = +[](OBObject*, OBSel) { return HXAccessibilityLocalizedString("close.button"); };
    RVAccessibilitySafeCategoryDefinition("HXWAdornmentCloseButtonAccessibility", "HXWAdornmentCloseButton")
        .method("rvaxLabel", label)
        .method("accessibilityLabel", label)
        .method("accessibilityHint", +[](OBObject*, OBSel) { return HXAccessibilityLocalizedString("fullscreen.view.close.button.hint.vyn"); });
}
