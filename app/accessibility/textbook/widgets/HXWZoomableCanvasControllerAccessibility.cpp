// A zooming sub-canvas gives its owner (a gallery's stage asks which gallery it belongs to).
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXWZoomableCanvasControllerAccessibility);

void obRegisterHXWZoomableCanvasControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWZoomableCanvasControllerAccessibility", "HXWZoomableCanvasController");
    d.method("hxaxDelegate", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "delegate").object(); });
}
