// One chapter page of the browser: its canvas exposes only the reps in view, clipped to the screen.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXChapterViewControllerAccessibility);

void obRegisterHXChapterViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXChapterViewControllerAccessibility", "HXChapterViewController");
    // The canvas's two questions get a fixed yes and the canvas passed in is ignored, so each
    // canvas that asks is filtered and clipped alike. The delegate and the chapter index are read
    // by key at each call; nothing is stored here that could go out of date.
    d.adopts("HXRVDInteractiveCanvasControllerAccessibilityDelegate")
        .method("hxaxDelegate", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "mDelegate").object(); })
        .method("hxaxChapterIndex", +[](OBObject* self, OBSel) { return rvaxUnsignedIntegerValueForKey(self, "chapterIndex"); })
        .method("hxaxShouldClipRepAccessibilityFrameToVisibleBoundsForICC:", +[](OBObject*, OBSel, OBObject*) { return true; })
        .method("hxaxShouldFilterOutNonVisibleRepsForICC:", +[](OBObject*, OBSel, OBObject*) { return true; });
}
