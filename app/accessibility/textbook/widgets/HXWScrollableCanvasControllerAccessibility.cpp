// A scrolling sub-canvas (a viewport's, a review question's): only what shows of it is read, framed to it.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

// Gives others the controller's scroll view and delegate, both read by key, and answers as a
// delegate of the interactive canvas. In that role it says yes to clipping rep frames to the
// visible bounds and yes to leaving out reps that do not show, whichever canvas asks.
OB_REGISTERS_FN(obRegisterHXWScrollableCanvasControllerAccessibility);
void obRegisterHXRVDInteractiveCanvasControllerAccessibility(OBRegistry&);

void obRegisterHXWScrollableCanvasControllerAccessibility(OBRegistry& r) {
    // Done before the adopts call at the end of the chain, which refers to that protocol by name.
    obRegisterHXRVDInteractiveCanvasControllerAccessibility(r);  // its owner protocol
    RVAccessibilitySafeCategoryDefinition d("HXWScrollableCanvasControllerAccessibility", "HXWScrollableCanvasController");
    d.method("hxaxScrollView", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "scrollView").object(); })
        .method("hxaxDelegate", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "delegate").object(); })
        .method("hxaxShouldClipRepAccessibilityFrameToVisibleBoundsForICC:", +[](OBObject*, OBSel, OBObject*) { return true; })
        .method("hxaxShouldFilterOutNonVisibleRepsForICC:", +[](OBObject*, OBSel, OBObject*) { return true; })
        .adopts("HXRVDInteractiveCanvasControllerAccessibilityDelegate");
}
