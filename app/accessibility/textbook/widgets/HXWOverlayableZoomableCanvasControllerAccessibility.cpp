// The interactive image's two canvases, the picture under and the callouts over it. With the screen reader on,
// the picture's reps are hit-tested over the area the widget chooses instead of not at all, and the widget may
// hide the whole canvas (while it cannot be used on the page).
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBBoxing.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

namespace {

// Stands between the canvas controllers and the widget that owns this controller. A canvas
// controller asks about clipping, filtering, ignoring and hit-test bounds; the first two are
// answered here with a fixed yes, the other two may be put to the delegate. The canvas views are
// found by way of the two controllers kept under scrollContainerICC and scrollContentICC. The
// pointer below is set at the end of registration and lets the hit-test override call the method
// it replaces.
OBClass* category = nullptr;

// Read by key on each use, so a changed delegate is picked up at the next question.
Ref<OBObject> delegateOf(OBObject* self) { return rvaxValueForKey(self, "delegate").object(); }
Ref<OBObject> canvasControllerFor(OBObject* self, std::string_view key) {
    return hxaxCategoryForKey(self, key, "HXRVDInteractiveCanvasControllerAccessibility", "RVDInteractiveCanvasController");
}
// Null when the controller is missing or does not answer hxaxCanvasView; callers have to test for
// it.
Ref<OBObject> canvasViewFor(OBObject* self, std::string_view key) {
    Ref<OBObject> icc = canvasControllerFor(self, key);
    return icc && obRespondsToSelector(icc.get(), obSel("hxaxCanvasView")) ? obSend<Ref<OBObject>>(icc.get(), obSel("hxaxCanvasView"))
                                                                           : Ref<OBObject>();
}

// The replaced method is always asked first, and its answer stands unless three things hold: the
// screen reader is running, icc is the scroll container's controller, and the answer was the null
// rect. Only then does the owner choose. For the content controller, for example, the original
// answer is returned untouched.
GFRect expandBoundsForHitTesting(OBObject* self, OBSel sel, OBObject* icc, GFRect bounds) {
    const GFRect own = RVAccessibilitySuperOr(bounds, category, self, sel, icc, bounds);
    // The test for a null icc matters: without it, a null icc would equal a missing container
    // controller and go on to the owner.
    if (!UXAccessibilityStatus::isScreenReaderRunning() || !icc || icc != canvasControllerFor(self, "scrollContainerICC").get()) return own;
    // The null rect is how the replaced method keeps the container out of hit testing. Any other
    // rect is a real choice and is kept; it is reported under validation because the override then
    // no longer has an effect.
    if (!GFRectIsNull(own)) {
        if (RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("This class no longer sets the bounds to GFRectNull if the ICC is the scroll container ICC. "
                                             "We probably need to update this logic.");
        return own;
    }
    Ref<OBObject> owner = delegateOf(self);
    // The owner is given the bounds that came in, not own, which at this point is the null rect
    // and would give it nothing to expand.
    const OBValue chosen = hxaxSafeSend(owner.get(), "overlayableZoomableCanvasController:expandBoundsForHitTesting:",
                                        {OBValue(Ref<OBObject>(self)), obBox(bounds)});
    // Only the size of the returned struct is checked before it is read as a rect. An answer of
    // another size, or none, leaves the null rect in place.
    return chosen.structSize() == sizeof(GFRect) ? chosen.structAs<GFRect>() : own;
}

// The protocol's method is optional, so conforming is not enough and the selector is tested as
// well. If any test fails the answer is false and the canvas is read. When the owner is the
// interactive image, the answer is its disabled flag whichever controller is asked about.
bool shouldIgnoreCanvas(OBObject* self, OBSel, OBObject* icc) {
    Ref<OBObject> owner = delegateOf(self);
    const OBSel ask = obSel("hxaxShouldIgnoreCanvasForICC:");
    return owner && obConformsToProtocol(owner.get(), "HXWOverlayableZoomableCanvasControllerAccessibilityDelegate") &&
           obRespondsToSelector(owner.get(), ask) && obSend<bool>(owner.get(), ask, icc);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWOverlayableZoomableCanvasControllerAccessibility);
void obRegisterHXRVDInteractiveCanvasControllerAccessibility(OBRegistry&);

// Runs once, whoever calls it first: the interactive image adopts its delegate protocol.
void obRegisterHXWOverlayableZoomableCanvasControllerAccessibility(OBRegistry& r) {
    // Set before anything else is registered, so neither a second caller nor a call that comes
    // back here defines the protocol and category again.
    static bool done = false;
    if (done) return;
    done = true;
    obRegisterHXRVDInteractiveCanvasControllerAccessibility(r);
    // Declared ahead of its use: the widget's category adopts this protocol by name, and its
    // registration therefore calls this function first.
    r.protocol("HXWOverlayableZoomableCanvasControllerAccessibilityDelegate").optional<bool(OBObject*)>("hxaxShouldIgnoreCanvasForICC:");
    RVAccessibilitySafeCategoryDefinition d("HXWOverlayableZoomableCanvasControllerAccessibility", "HXWOverlayableZoomableCanvasController");
    d.method("hxaxScrollContainerICC", +[](OBObject* self, OBSel) { return canvasControllerFor(self, "scrollContainerICC"); })
        .method("hxaxScrollContentICC", +[](OBObject* self, OBSel) { return canvasControllerFor(self, "scrollContentICC"); })
        .method("hxaxScrollContainerCanvasView", +[](OBObject* self, OBSel) { return canvasViewFor(self, "scrollContainerICC"); })
        .method("hxaxScrollContentCanvasView", +[](OBObject* self, OBSel) { return canvasViewFor(self, "scrollContentICC"); })
        .method("hxaxDelegate", +[](OBObject* self, OBSel) { return delegateOf(self); })
        .method("hxaxShouldClipRepAccessibilityFrameToVisibleBoundsForICC:", +[](OBObject*, OBSel, OBObject*) { return true; })
        .method("hxaxShouldFilterOutNonVisibleRepsForICC:", +[](OBObject*, OBSel, OBObject*) { return true; })
        .method("hxaxShouldIgnoreCanvasForICC:", &shouldIgnoreCanvas)
        .method("interactiveCanvasController:expandBoundsForHitTesting:", &expandBoundsForHitTesting)
        .adopts("HXRVDInteractiveCanvasControllerAccessibilityDelegate");
    // Needed by expandBoundsForHitTesting for its super call, and null until here.
    category = d.categoryClass();
}
