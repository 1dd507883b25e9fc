// A viewport is no element of its own: its one child is its scrolling sub-canvas's scroll view, once made.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

// Shows a viewport as a container whose child comes from its scrollable canvas. The way there goes
// from the rep to its controller by key, then from the controller to the scroll view by the
// selector hxaxScrollView. Readiness and child loading both walk it afresh and nothing is cached
// here, so a scroll view made later is found on the next request.
Ref<OBObject> scrollableCanvasController(OBObject* self, OBSel = {}) {
    return hxaxCategoryForKey(self, "scrollableCanvasController", "HXWScrollableCanvasControllerAccessibility",
                              "HXWScrollableCanvasController");
}

// Gives an empty reference both when there is no controller and when the controller does not
// answer hxaxScrollView, so callers need just one null test.
Ref<OBObject> embeddedScrollView(OBObject* self, OBSel = {}) {
    Ref<OBObject> controller = scrollableCanvasController(self);
    const OBSel sel = obSel("hxaxScrollView");
    return controller && obRespondsToSelector(controller.get(), sel) ? obSend<Ref<OBObject>>(controller.get(), sel) : Ref<OBObject>();
}

OBArray loadChildren(OBObject* self, OBSel, OBArray collection) {
    Ref<OBObject> scroll = embeddedScrollView(self);
    // The collection goes back as it came; rvaxIsReadyToLoadChildren answers false in this same
    // case.
    if (!scroll) return collection;
    // Sets the upward link to match the downward one, so that the scroll view names as its
    // container the rep that lists it.
    obSend<void>(scroll.get(), obSel("setAccessibilityContainer:"), Ref<OBObject>(self));
    collection.emplace_back(scroll);
    return collection;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWViewportRepAccessibility);
void obRegisterHXRVDRepAccessibility(OBRegistry&);

void obRegisterHXWViewportRepAccessibility(OBRegistry& r) {
    obRegisterHXRVDRepAccessibility(r);
    RVAccessibilitySafeCategoryDefinition d("HXWViewportRepAccessibility", "HXWViewportRep", "HXRVDRepAccessibility");
    d.method("_hxaxScrollableCanvasController", +[](OBObject* self, OBSel) { return scrollableCanvasController(self); })
        .method("hxaxEmbeddedScrollView", +[](OBObject* self, OBSel) { return embeddedScrollView(self); })
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return false; })
        .method("rvaxIsReadyToLoadChildren", +[](OBObject* self, OBSel) { return bool(embeddedScrollView(self)); })
        .method("rvaxLoadChildrenIntoCollection:", &loadChildren)
        .adopts("RVAccessibilityContainer");
}
