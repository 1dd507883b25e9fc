// A touch-inset button's element is its visible area: its bounds less the insets that widen its touches.
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

namespace {

GFRect frame(OBObject* self, OBSel) {
    auto* button = dynamic_cast<UXView*>(self);
    if (!button) return {};
    GFEdgeInsets insets{};
    // The insets are fetched by key and unboxed inside the guarded block; when the block reports
    // true, the process aborts instead of going on with the zero insets.
    if (__VXAccessibilityPerformSafeBlock([&] { insets = obUnbox<GFEdgeInsets>(vxaxValueForKey(self, "touchInsets")); }))
        VXAccessibilityAbort();
    const GFRect bounds = button->bounds();
    // Bounds of 60 by 44 with insets of 10 left and right and 4 top and bottom give an origin of
    // (10, 4) and a size of 40 by 36.
    const GFRect visible{{bounds.origin.x + insets.left, bounds.origin.y + insets.top},
                         {bounds.size.width - insets.left - insets.right, bounds.size.height - insets.top - insets.bottom}};
    // The rectangle is still in the button's own coordinates, while an accessibility frame is
    // given in the screen's.
    return vxaxFrameFromBounds(self, visible);
}

}  // namespace

OB_REGISTERS_FN(obRegisterVXTouchInsetsButtonAccessibility);

void obRegisterVXTouchInsetsButtonAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("VXTouchInsetsButtonAccessibility", "VXTouchInsetsButton");
    d.method("accessibilityFrame", &frame);
}
