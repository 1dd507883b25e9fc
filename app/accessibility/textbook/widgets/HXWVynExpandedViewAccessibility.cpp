// The full-screen view is modal: the screen reader leaves the page behind it alone.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXWVynExpandedViewAccessibility);

void obRegisterHXWVynExpandedViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXWVynExpandedViewAccessibility", "HXWVynExpandedView")
        .method("accessibilityViewIsModal", +[](OBObject*, OBSel) { return true; });
}
