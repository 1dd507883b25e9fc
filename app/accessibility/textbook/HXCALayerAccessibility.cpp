// A layer is activated at the centre of its accessibility frame.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/ui/accessibility/UXAccessibility.h"

OB_REGISTERS_FN(obRegisterHXCALayerAccessibility);

void obRegisterHXCALayerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("HXCALayerAccessibility", "UXLayer")
        .dependsOn({"RVCALayerAccessibility"})
        .method("accessibilityActivationPoint", +[](OBObject* self, OBSel) {
            // The frame is read at each call, so the point follows a layer that moves or changes
            // size. A frame at (10, 20) of size 100 by 40 gives the point (60, 40).
            const GFRect frame = UXAccessibility::frame(self);
            return GFPoint{GFRectGetMidX(frame), GFRectGetMidY(frame)};
        });
}
