// Knobs: the tag that names a knob's place on its rep, its frame on screen, and
// the step a swipe asks of an adjustable one, which the knob manipulator hands
// to the engine as a drag of the knob would.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityKnobManipulator.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXLayer.h"

namespace {

uint64_t tagOf(OBObject* self, OBSel = {}) { return rvaxUnsignedIntegerValueForKey(self, "tag"); }
// Sent as a message and not read directly, so that the movie knob's override takes effect in the
// label, frame and move functions too.
Ref<OBObject> repOf(OBObject* self) { return obSend<Ref<OBObject>>(self, obSel("rvaxParentRepForKnob")); }

// Puts the rep's own word for itself into the pattern for the knob's place; an image rep supplies
// the localized "image".
std::string label(OBObject* self, OBSel) {
    const RVDKnobPlace& place = rvaxKnobPlaceForTag(tagOf(self));
    // The shape control knob's text is complete in itself, so it is returned without asking the
    // rep for a name.
    if (tagOf(self) == RVDShapeControlKnobTag) return RVAccessibilityLocalizedString(place.labelKey);
    Ref<OBObject> rep = repOf(self);
    std::string name = rep ? obSend<std::string>(rep.get(), obSel("rvaxKnobLabel")) : std::string();
    // A rep with an empty name is accepted silently; the report is for a knob that has no rep at
    // all.
    if (name.empty() && !rep) rvaxCanvasReport("No handle label for: (none)");
    return obStringWithFormat(RVAccessibilityLocalizedString(place.labelKey), name);
}

// The tracker class is asked of the knob's class, so a subclass can name another one. The result
// is null when that category is not registered, and callers must allow for it.
Ref<OBObject> createTracker(OBObject* self, OBSel) {
    Ref<OBObject> trackerCategory = obSend<Ref<OBObject>>(self->obClass(), obSel("rvaxKnobTrackerClass"));
    if (!trackerCategory) return nullptr;
    return obSend<Ref<OBObject>>(trackerCategory.get(), obSel("rvaxKnobTrackerWithRep:knob:"), repOf(self).get(), self);
}

// Gives the frame on screen by one of two routes, and an empty rectangle when the knob has no rep
// or the rep has no canvas view.
GFRect frame(OBObject* self, OBSel) {
    Ref<OBObject> rep = repOf(self);
    if (!rep) return {};
    Ref<OBObject> view = obSend<Ref<OBObject>>(rep.get(), obSel("rvaxCanvasView"));
    if (!view) return {};
    auto* layer = dynamic_cast<UXLayer*>(rvaxValueForKey(self, "layer").object().get());
    Ref<OBObject> canvasLayerObject = obSend<Ref<OBObject>>(view.get(), obSel("rvaxCanvasLayer"));
    auto* canvasLayer = dynamic_cast<UXLayer*>(canvasLayerObject.get());
    // A knob's layer shown over the canvas converts from its own bounds; one not shown yet is placed by its image.
    if (layer && canvasLayer && layer->superlayer())
        return obSend<GFRect>(view.get(), obSel("rvaxFrameFromBounds:"), layer->convertRect_toLayer(layer->bounds(), canvasLayer));
    // Without a layer in place the size has to come from the knob's image; with no image it is
    // zero and the margin below still leaves a box of 10 by 10.
    Ref<OBObject> image = rvaxValueForKey(self, "knobImage").object();
    const GFSize size = image ? rvaxGFSizeValueForKey(image.get(), "size") : GFSize{};
    const GFPoint at = rvaxGFPointValueForKey(self, "position");
    // The position is the knob's centre in the rep's natural space, so half the size is taken off
    // to get the corner before converting.
    const GFPoint corner = obSend<GFPoint>(rep.get(), obSel("rvaxConvertNaturalPointToUnscaledCanvas:"),
                                           GFPoint{at.x - size.width / 2, at.y - size.height / 2});
    // Five units are added on all four sides: a corner at (90, 90) with an image of 20 by 20 gives
    // a box at (85, 85) of 30 by 30.
    const GFRect box{{corner.x - 5, corner.y - 5}, {size.width + 10, size.height + 10}};
    return obSend<GFRect>(view.get(), obSel("rvaxFrameFromBounds:"), box);
}

// Works out where one step up or down would put the knob, without moving it; moveKnob does that
// with a point in the same natural space. If there is no tracker, the step is worked out against a
// zero rectangle.
GFPoint nextPosition(OBObject* self, OBSel, bool increment) {
    Ref<OBObject> tracker = createTracker(self, {});
    const GFRect bounds = tracker ? rvaxGFRectValueForKey(tracker.get(), "currentBoundsForStandardKnobs") : GFRect{};
    return rvaxNextKnobPosition(rvaxGFPointValueForKey(self, "position"), tagOf(self), bounds, increment);
}

// The move a finger would make: the resize tracker is set to the point and the controller's dynamic operation
// applies it, one undo step.
void moveKnob(OBObject* self, OBSel, GFPoint natural) {
    Ref<OBObject> rep = repOf(self);
    Ref<OBObject> tracker = createTracker(self, {});
    Ref<OBObject> icc = rep ? obSend<Ref<OBObject>>(rep.get(), obSel("rvaxInteractiveCanvasController")) : nullptr;
    // The move needs the rep for the conversion and the tracker and controller for the drag; if
    // one is missing, nothing is moved and the caller is not told.
    if (!rep || !tracker || !icc) return;
    // The manipulator takes the point in unscaled canvas coordinates, while callers give it in the
    // rep's natural space.
    const GFPoint unscaled = obSend<GFPoint>(rep.get(), obSel("rvaxConvertNaturalPointToUnscaledCanvas:"), natural);
    RVAccessibilityKnobManipulator::make()->performMoveOfKnob(self, unscaled, tracker.get(), rep.get(), icc.get());
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDKnobAccessibility);

void obRegisterRVDKnobAccessibility(OBRegistry& r) {
    // Declared before the category below adopts it; the required method is supplied at the end of
    // the chain and answers false.
    r.protocol("RVDKnobAccessibilityExtras").required<bool()>("rvaxAllowsHUDWhileResizing");
    RVAccessibilitySafeCategoryDefinition d("RVDKnobAccessibility", "RVDKnob");
    d.adopts("RVDKnobAccessibilityExtras");
    d.method("rvaxKnobTag", +[](OBObject* self, OBSel) { return tagOf(self); })
        .method("rvaxParentRepForKnob", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "mRep", "RVDRepAccessibility"); })
        .method("rvaxLayer", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "layer").object(); })
        .method("rvaxPosition", +[](OBObject* self, OBSel) { return rvaxGFPointValueForKey(self, "position"); })
        .method("rvaxLabel", &label)
        .method("rvaxValue",
                +[](OBObject* self, OBSel) {
                    // The spoken value is the text the tracker would show during a drag. It is
                    // empty when there is no tracker or the tracker has no such text.
                    Ref<OBObject> tracker = createTracker(self, {});
                    return tracker && obRespondsToSelector(tracker.get(), obSel("rvaxHUDDisplayString"))
                               ? obSend<std::string>(tracker.get(), obSel("rvaxHUDDisplayString"))
                               : std::string();
                })
        .method("rvaxFrame", &frame)
        .method("rvaxIsAdjustable", +[](OBObject* self, OBSel) { return rvaxKnobPlaceForTag(tagOf(self)).adjustable && tagOf(self) >= 1; })
        .method("rvaxCalculatedNextPositionInRepForAdjustable:", &nextPosition)
        .method("rvaxMoveKnobToRepPositionInNaturalSpace:", &moveKnob)
        .method("rvaxCreateKnobTracker", &createTracker)
        .classMethod("rvaxKnobTrackerClass",
                +[](OBObject*, OBSel) { return Ref<OBObject>(RVAccessibilitySafeCategoryClassNamed("RVDResizeKnobTrackerAccessibility")); })
        .method("rvaxAllowsHUDWhileResizing", +[](OBObject*, OBSel) { return false; });

    // Comes after the knob category because it names that one as its parent and inherits its
    // frame, tag and move methods.
    RVAccessibilitySafeCategoryDefinition("RVDMovieKnobAccessibility", "RVDMovieKnob", "RVDKnobAccessibility")
        .method("rvaxParentRepForKnob",
                +[](OBObject* self, OBSel sel) {
                    // The parent's lookup is reused and its result narrowed to a movie rep. The
                    // category is found by name at the time of the call, so no static has to be
                    // filled in first.
                    return rvaxCastAs(RVAccessibilitySuper<Ref<OBObject>>(RVAccessibilitySafeCategoryClassNamed("RVDMovieKnobAccessibility"), self, sel).get(),
                                      "RVDMovieRepAccessibility");
                })
        .method("rvaxLabel", +[](OBObject*, OBSel) { return RVAccessibilityLocalizedString("play.movie"); });
}
