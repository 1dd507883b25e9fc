// The canvas: its controller, its reps while no other thread lays them out, its
// frames on screen, and the canvas view's tree invalidated (once, coalesced)
// when reps come and go.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXLayer.h"

namespace {

// Set at the end of registration. The replaced methods below hand it to RVAccessibilitySuper to
// reach the engine's own versions.
OBClass* category = nullptr;

// Every path from the canvas to the screen starts here; callers have to expect null, as a canvas
// may have no controller.
Ref<OBObject> controllerOf(OBObject* self) { return rvaxReadAs(self, "canvasController", "RVDInteractiveCanvasControllerAccessibility"); }

// A canvas without a controller counts as not waiting, so its reps are still listed. While this is
// true, rvaxTopLevelReps and rvaxAllReps answer with empty lists and do not read the canvas.
bool waiting(OBObject* self) {
    Ref<OBObject> icc = controllerOf(self);
    return icc && obSend<bool>(icc.get(), obSel("rvaxCurrentlyWaitingOnThreadedLayoutAndRender"));
}

// The view is known only through the controller, so without a controller there is no view either.
Ref<OBObject> containerView(OBObject* self) {
    Ref<OBObject> icc = controllerOf(self);
    return icc ? obSend<Ref<OBObject>>(icc.get(), obSel("rvaxCanvasView")) : nullptr;
}

// Goes in two steps: the controller turns unscaled coordinates into the view's bounds, then the
// view turns bounds into a screen frame. A canvas without a controller is reported; one without a
// view gives an empty rect with no report.
GFRect screenFrameFromUnscaled(OBObject* self, OBSel, GFRect rect) {
    Ref<OBObject> icc = controllerOf(self);
    if (!icc) {
        rvaxCanvasReport("Failed to convert unscaled rect to screen rect, this canvas has no ICC.");
        return {};
    }
    const GFRect bounds = obSend<GFRect>(icc.get(), obSel("rvaxConvertUnscaledToBoundsRect:"), rect);
    Ref<OBObject> view = containerView(self);
    return view ? obSend<GFRect>(view.get(), obSel("rvaxFrameFromBounds:"), bounds) : GFRect{};
}

GFRect screenFrameFromLayerFrame(OBObject* self, OBSel, GFRect rect) {
    Ref<OBObject> view = containerView(self);
    if (!view) return {};
    auto* viewLayer = dynamic_cast<UXLayer*>(rvaxValueForKey(view.get(), "layer").object().get());
    // Asked by message, not by calling the function behind it, so a class that answers with
    // another hosting layer is respected.
    Ref<OBObject> hostingObject = obSend<Ref<OBObject>>(self, obSel("rvaxCanvasHostingLayer"));
    auto* hosting = dynamic_cast<UXLayer*>(hostingObject.get());
    // Converts only between two different layers. The category's own hosting layer is the view's
    // layer, and in that case the rect is already in the view's coordinates.
    if (viewLayer && hosting && hosting != viewLayer) rect = viewLayer->convertRect_fromLayer(rect, hosting);
    return obSend<GFRect>(view.get(), obSel("rvaxFrameFromBounds:"), rect);
}

GFPoint screenPointFromUnscaled(OBObject* self, OBSel, GFPoint point) {
    Ref<OBObject> icc = controllerOf(self);
    Ref<OBObject> view = containerView(self);
    // Checks both before either is used, since the nested sends below need the controller first
    // and then the view.
    if (!icc || !view) return {};
    return obSend<GFPoint>(view.get(), obSel("rvaxFramePointFromBoundsPoint:"),
                           obSend<GFPoint>(icc.get(), obSel("rvaxConvertUnscaledToBoundsPoint:"), point));
}

// The default selector lets the other functions here call this directly. Without a view there is
// no tree to invalidate and nothing happens.
void invalidateViewEventually(OBObject* self, OBSel = {}) {
    if (Ref<OBObject> view = containerView(self)) rvaxInvalidateChildrenEventually(view.get());
}

// Serves both i_registerRep: and i_unregisterRep:, which take the same argument; sel tells the
// super call which of the two to run. The engine goes first, so the tree is marked stale only
// after the set of reps has changed.
void registerRep(OBObject* self, OBSel sel, RVDRep* rep) {
    RVAccessibilitySuper(category, self, sel, rep);
    invalidateViewEventually(self);
}

// Invalidates whatever the engine answers, even false, and passes that answer on unaltered.
bool updateReps(OBObject* self, OBSel sel) {
    const bool changed = RVAccessibilitySuper<bool>(category, self, sel);
    invalidateViewEventually(self);
    return changed;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDCanvasAccessibility);

void obRegisterRVDCanvasAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVDCanvasAccessibility", "RVDCanvas");
    d.method("rvaxInteractiveCanvasController", +[](OBObject* self, OBSel) { return controllerOf(self); })
        .method("rvaxIsDoingLayout", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "mInLayout"); })
        .method("rvaxTopLevelReps",
                +[](OBObject* self, OBSel) { return waiting(self) ? std::vector<Ref<OBObject>>() : rvaxObjectsOf(rvaxValueForKey(self, "topLevelReps")); })
        .method("rvaxAllReps",
                +[](OBObject* self, OBSel) { return waiting(self) ? std::vector<Ref<OBObject>>() : rvaxObjectsOf(rvaxValueForKey(self, "allReps")); })
        .method("rvaxCanvasContainerView", +[](OBObject* self, OBSel) { return containerView(self); })
        .method("rvaxCanvasHostingLayer",
                +[](OBObject* self, OBSel) {
                    Ref<OBObject> view = containerView(self);
                    return view ? rvaxValueForKey(view.get(), "layer").object() : Ref<OBObject>();
                })
        .method("rvaxViewScale", +[](OBObject* self, OBSel) { return rvaxGFFloatValueForKey(self, "viewScale"); })
        .method("rvaxScreenFrameFromUnscaledCanvas:", &screenFrameFromUnscaled)
        .method("rvaxScreenFrameFromLayerFrameInScaledCanvas:", &screenFrameFromLayerFrame)
        .method("rvaxScreenPointFromUnscaledCanvas:", &screenPointFromUnscaled)
        .method("rvaxConvertUnscaledToBoundsRect:",
                +[](OBObject* self, OBSel, GFRect rect) {
                    // The safe send gives null if the canvas does not respond or raises, and null
                    // is turned into an empty rect before any unboxing.
                    const OBValue v = rvaxSafeSend(self, "convertUnscaledToBoundsRect:", {obBox(rect)});
                    return v.isNull() ? GFRect{} : obUnbox<GFRect>(v);
                })
        .method("_rvaxInvalidateViewChildrenEventually", +[](OBObject* self, OBSel) { invalidateViewEventually(self); })
        .method("i_registerRep:", &registerRep)
        .method("i_unregisterRep:", &registerRep)
        .method("p_updateRepsFromLayouts", &updateReps);
    // Has to be set before a canvas registers a rep or updates its reps, because both replacements
    // pass it to their super call.
    category = d.categoryClass();
}
