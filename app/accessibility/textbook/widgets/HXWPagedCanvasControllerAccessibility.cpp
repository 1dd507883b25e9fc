// A paged sub-canvas (a gallery's stage, a review's questions): its reps are read only on the page in view,
// framed to what shows; its owner speaks the scroll status while paging; once paging stops the element list
// is rebuilt for the page that came to rest, a second later.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFGeometry.h"

namespace {

// Ties the accessibility set-up to the life of the paged view. Creating the view runs the original
// and then hxaxInitializeAccessibility, which makes the owner the scroll view's scrolling
// delegate; teardown clears that delegate before the original runs. When scrolling stops, a
// delayed block has the canvas view rebuild its children. The controller itself answers the canvas
// controller's questions on clipping and filtering. The pointer below is set last in registration
// and serves the three overrides that call super.
OBClass* category = nullptr;
constexpr double kRebuildDelay = 1.0;

Ref<OBObject> delegateOf(OBObject* self) { return rvaxValueForKey(self, "delegate").object(); }
Ref<OBObject> scrollViewOf(OBObject* self) {
    return hxaxCategoryForKey(self, "scrollView", "HXUXScrollViewAccessibility", "UXScrollView");
}
Ref<OBObject> canvasControllerOf(OBObject* self) {
    return hxaxCategoryForKey(self, "interactiveCanvasController", "HXRVDInteractiveCanvasControllerAccessibility",
                              "RVDInteractiveCanvasController");
}
// Null when there is no canvas controller or it does not answer hxaxCanvasView, in which case a
// stop in scrolling rebuilds nothing.
Ref<OBObject> canvasViewOf(OBObject* self) {
    Ref<OBObject> icc = canvasControllerOf(self);
    return icc && obRespondsToSelector(icc.get(), obSel("hxaxCanvasView")) ? obSend<Ref<OBObject>>(icc.get(), obSel("hxaxCanvasView"))
                                                                           : Ref<OBObject>();
}

// Serves both set-up and teardown, where a null delegate clears the link. Without a scroll view
// that answers the setter, nothing happens.
void setScrollingDelegate(OBObject* self, OBObject* delegate) {
    Ref<OBObject> scroll = scrollViewOf(self);
    if (scroll && obRespondsToSelector(scroll.get(), obSel("hxaxSetScrollingDelegate:")))
        obSend<void>(scroll.get(), obSel("hxaxSetScrollingDelegate:"), delegate);
}

// The owner has to conform to the scroll delegate protocol before it is handed over. One that does
// not is passed over, and the delegate already set is left as it was.
void initializeAccessibility(OBObject* self, OBSel) {
    Ref<OBObject> owner = delegateOf(self);
    if (owner && obConformsToProtocol(owner.get(), "HXUXScrollViewAccessibilityDelegate")) setScrollingDelegate(self, owner.get());
}

// Set-up and teardown are optional methods of the extras protocol, so each is looked up there
// before it is sent. Sending them by selector also lets an override of either take effect.
bool answersExtra(OBObject* self, const char* selector) {
    return rvaxRespondsToSelectorFromExtrasProtocol(self, obSel(selector), obProtocolNamed("HXWPagedCanvasControllerAccessibilityExtras"));
}

bool createView(OBObject* self, OBSel sel, GFRect frame, double scale) {
    // The original goes first because the set-up looks up scrollView on self, and run earlier it
    // would see the state from before the view was made. The set-up is sent even when the original
    // answers false, so it must bear being repeated; setting the same delegate twice does.
    const bool made = RVAccessibilitySuperOr(false, category, self, sel, frame, scale);
    if (answersExtra(self, "hxaxInitializeAccessibility")) obSend<void>(self, obSel("hxaxInitializeAccessibility"));
    return made;
}

void teardownView(OBObject* self, OBSel sel) {
    // The reverse order of creation: the delegate is cleared while the scroll view can still be
    // found through self. After the original teardown that lookup could come back empty and the
    // link would stay.
    if (answersExtra(self, "hxaxTeardownAccessibility")) obSend<void>(self, obSel("hxaxTeardownAccessibility"));
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel);
}

// The canvas view is held weakly: a widget gone within the second rebuilds nothing.
void didStopScrolling(OBObject* self, OBSel sel, OBObject* icc) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, icc);
    // The view is looked up now and not when the block runs, so the block needs no reference to
    // self and does not keep the controller alive.
    Weak<OBObject> view(canvasViewOf(self));
    // Nothing here cancels an earlier block. Stops at 0.0 and 0.4 seconds lead to rebuilds at
    // about 1.0 and 1.4 seconds, and the later one reflects the page that came to rest.
    RVAccessibilityPerformBlockOnMainThreadAfterDelay(
        [view] {
            if (Ref<OBObject> held = view.lock()) obSend<void>(held.get(), obSel("rvaxInvalidateChildrenImmediately"));
        },
        kRebuildDelay);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWPagedCanvasControllerAccessibility);
void obRegisterHXRVDInteractiveCanvasControllerAccessibility(OBRegistry&);

void obRegisterHXWPagedCanvasControllerAccessibility(OBRegistry& r) {
    obRegisterHXRVDInteractiveCanvasControllerAccessibility(r);  // its owner protocol
    // Declared before the definition that adopts it; answersExtra also finds it by this name, so
    // the two spellings must stay the same.
    r.protocol("HXWPagedCanvasControllerAccessibilityExtras").optional<void()>("hxaxInitializeAccessibility").optional<void()>("hxaxTeardownAccessibility");
    RVAccessibilitySafeCategoryDefinition d("HXWPagedCanvasControllerAccessibility", "HXWPagedCanvasController");
    // hxaxScrollView hands out whatever object is under the key, while _hxaxScrollView goes
    // through the lookup that names the expected category and class.
    d.method("hxaxScrollView", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "scrollView").object(); })
        .method("_hxaxScrollView", +[](OBObject* self, OBSel) { return scrollViewOf(self); })
        .method("hxaxDelegate", +[](OBObject* self, OBSel) { return delegateOf(self); })
        .method("hxaxInteractiveCanvasController", +[](OBObject* self, OBSel) { return canvasControllerOf(self); })
        .method("hxaxCanvasView", +[](OBObject* self, OBSel) { return canvasViewOf(self); })
        .method("hxaxShouldClipRepAccessibilityFrameToVisibleBoundsForICC:", +[](OBObject*, OBSel, OBObject*) { return true; })
        .method("hxaxShouldFilterOutNonVisibleRepsForICC:", +[](OBObject*, OBSel, OBObject*) { return true; })
        .method("hxaxInitializeAccessibility", &initializeAccessibility)
        .method("hxaxTeardownAccessibility", +[](OBObject* self, OBSel) { setScrollingDelegate(self, nullptr); })
        .method("createViewIfNeededWithFrame:viewScale:", &createView)
        .method("teardownView", &teardownView)
        .method("interactiveCanvasControllerDidStopScrolling:", &didStopScrolling)
        .adopts("HXWPagedCanvasControllerAccessibilityExtras")
        .adopts("HXRVDInteractiveCanvasControllerAccessibilityDelegate");
    // createView, teardownView and didStopScrolling use this class to reach the methods they
    // replace.
    category = d.categoryClass();
}
