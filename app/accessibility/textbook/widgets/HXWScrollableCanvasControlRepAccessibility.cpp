// A scrolling sub-canvas's control gives its controller, through which its owner reaches the scroll view.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"

// Lets a control rep hand out its scrollable canvas controller under a selector, asking for it by
// key together with the category and class names it is expected to have.
OB_REGISTERS_FN(obRegisterHXWScrollableCanvasControlRepAccessibility);
void obRegisterHXRVDRepAccessibility(OBRegistry&);

void obRegisterHXWScrollableCanvasControlRepAccessibility(OBRegistry& r) {
    // The definition below names HXRVDRepAccessibility as its base, so that category is registered
    // before it.
    obRegisterHXRVDRepAccessibility(r);
    RVAccessibilitySafeCategoryDefinition d("HXWScrollableCanvasControlRepAccessibility", "HXWScrollableCanvasControlRep",
                                            "HXRVDRepAccessibility");
    d.method("hxaxScrollableCanvasController", +[](OBObject* self, OBSel) {
        return hxaxCategoryForKey(self, "scrollableCanvasController", "HXWScrollableCanvasControllerAccessibility",
                                  "HXWScrollableCanvasController");
    });
}
