// An interactive image is one element while it cannot be used on the page (it opens full screen); where it
// can, its callouts and buttons are the elements and the picture under them is not one.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

namespace {

// Switches the widget between two shapes on one flag of its own,
// p_widgetInteractionDisabledOnPage. The same flag decides whether the rep is an element, whether
// its child reps are hidden and whether its canvases are ignored. Questions about the canvases go
// to the stage controller through stageAnswer(). The pointer below is set at the end of
// registration and is what the overrides use to reach the methods they replace.
OBClass* category = nullptr;

// Read afresh on each call, so the four methods that return it change together when the flag does.
// If they disagreed, the picture could be an element while its callouts were read as well.
bool disabledOnPage(OBObject* self, OBSel = {}) { return rvaxBoolValueForKey(self, "p_widgetInteractionDisabledOnPage"); }

Ref<OBObject> stageController(OBObject* self) {
    return hxaxCategoryForKey(self, "stageCanvasController", "HXWOverlayableZoomableCanvasControllerAccessibility",
                              "HXWOverlayableZoomableCanvasController");
}

// Gives null both when there is no stage controller and when it does not answer the selector, so a
// caller has one test to make before using the view.
Ref<OBObject> stageAnswer(OBObject* self, const char* selector) {
    Ref<OBObject> stage = stageController(self);
    return stage && obRespondsToSelector(stage.get(), obSel(selector)) ? obSend<Ref<OBObject>>(stage.get(), obSel(selector)) : Ref<OBObject>();
}

// The picture's canvas is passed over: its callouts are read from the canvas above it.
OBArray loadChildren(OBObject* self, OBSel sel, OBArray collection) {
    // The canvas is marked before the children are loaded, so the load already finds it hidden.
    // This is repeated on every load, which covers a canvas that was not there the first time.
    if (Ref<OBObject> picture = stageAnswer(self, "hxaxScrollContentCanvasView")) {
        obSend<void>(picture.get(), obSel("setAccessibilityElementsHidden:"), true);
        obSend<void>(picture.get(), obSel("setIsAccessibilityElement:"), false);
        obSend<void>(picture.get(), obSel("setAccessibilityTraits:"), uint64_t(0));
    }
    // The collection passed in is also the fallback, so with no inherited loader the caller gets
    // back what it gave.
    return RVAccessibilitySuperOr<OBArray>(collection, category, self, sel, collection);
}

// The replaced method runs first, if there is one, so the container's children are invalidated
// only after its own handling of the zoom. With no container view there is nothing to invalidate
// and the call ends there.
void didEndZooming(OBObject* self, OBSel sel, OBObject* controller, double scale) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel, controller, scale);
    if (Ref<OBObject> view = stageAnswer(self, "hxaxScrollContainerCanvasView")) obSend<void>(view.get(), obSel("rvaxInvalidateChildrenEventually"));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWInteractiveImageWidgetRepAccessibility);
void obRegisterHXRVDContainerRepAccessibility(OBRegistry&);
void obRegisterHXWOverlayableZoomableCanvasControllerAccessibility(OBRegistry&);

// Runs once, whoever calls it first: its callouts' category casts to it.
void obRegisterHXWInteractiveImageWidgetRepAccessibility(OBRegistry& r) {
    // The flag is set before the other registrations run, so a call that leads back here returns
    // at once instead of recursing.
    static bool done = false;
    if (done) return;
    done = true;
    obRegisterHXRVDContainerRepAccessibility(r);
    obRegisterHXWOverlayableZoomableCanvasControllerAccessibility(r);  // its delegate protocol
    RVAccessibilitySafeCategoryDefinition d("HXWInteractiveImageWidgetRepAccessibility", "HXWInteractiveImageWidgetRep",
                                            "HXRVDContainerRepAccessibility");
    // The label and hint do not look at the flag. They go with the state in which
    // isAccessibilityElement answers true, when the image stands as a single element.
    d.method("_hxaxWidgetInteractionDisabledOnPage", +[](OBObject* self, OBSel) { return disabledOnPage(self); })
        .method("isAccessibilityElement", +[](OBObject* self, OBSel) { return disabledOnPage(self); })
        .method("accessibilityLabel", +[](OBObject*, OBSel) { return hxaxWidgetText("widgets.interactive"); })
        .method("accessibilityHint", +[](OBObject*, OBSel) { return hxaxWidgetText("widgets.interactive.hint.vyn"); })
        .method("hxaxShouldHideChildReps", +[](OBObject* self, OBSel) { return disabledOnPage(self); })
        .method("hxaxShouldIgnoreCanvasForICC:", +[](OBObject* self, OBSel, OBObject*) { return disabledOnPage(self); })
        .method("rvaxLoadChildrenIntoCollection:", &loadChildren)
        .method("hxaxSelectCallout:",
                +[](OBObject* self, OBSel, OBObject* callout) { (void)hxaxSafeSend(self, "interactiveImageCalloutPressed:", {OBValue(Ref<OBObject>(callout))}); })
        .method("hxaxCalloutInfoForDisplay", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "calloutInfoForDisplay").object(); })
        .method("hxaxScrollContainerCanvasView", +[](OBObject* self, OBSel) { return stageAnswer(self, "hxaxScrollContainerCanvasView"); })
        .method("hxaxScrollContentCanvasView", +[](OBObject* self, OBSel) { return stageAnswer(self, "hxaxScrollContentCanvasView"); })
        .method("overlayableZoomableCanvasController:didEndZoomingAtScale:", &didEndZooming)
        .adopts("HXWOverlayableZoomableCanvasControllerAccessibilityDelegate");
    // loadChildren and didEndZooming pass this class to the super calls to find the method they
    // replaced. It stays null until this line.
    category = d.categoryClass();
}
