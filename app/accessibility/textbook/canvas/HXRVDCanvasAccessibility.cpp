// The engine canvas redraws its layers when a reader category asks, guarded.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasSupport.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(obRegisterHXRVDCanvasAccessibility);

void obRegisterHXRVDCanvasAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXRVDCanvasAccessibility", "RVDCanvas", hxaxEngineBase("RVDCanvasAccessibility"));
    // Layers are invalidated by sending the canvas its own invalidateLayers inside the guard. The
    // method returns nothing, so a caller cannot tell from it whether the redraw was taken up.
    d.method("hxaxInvalidateLayers", +[](OBObject* self, OBSel) { rvaxTextGuarded([&] { obSendBoxed(self, obSel("invalidateLayers")); }); });
}
