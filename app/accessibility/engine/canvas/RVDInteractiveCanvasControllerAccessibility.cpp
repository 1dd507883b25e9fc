// The interactive canvas controller: the canvas, its view and editors, the
// selected and focused reps, hit testing for the screen reader (knobs first),
// the reps' custom actions and lengths spoken in the user's ruler units.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityBlockBasedCustomAction.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <algorithm>
#include <cmath>

namespace {

// Filled in at the end of the registration; teardown passes it to RVAccessibilitySuper to reach
// the engine's own implementation.
OBClass* category = nullptr;
// Its address is the key under which the teardown flag is associated with a controller; the value
// itself is not read.
const char kTearingDown = 0;

// True while the engine's layout and render thread is still at work. The lookups by info, the
// top-level reps and the layer map then answer empty rather than read reps that may be changing.
bool waiting(OBObject* self) { return rvaxBoolValueForKey(self, "currentlyWaitingOnThreadedLayoutAndRender"); }

// The selector parameter has a default so that the helpers here can call this directly. A missing
// editor is an ordinary null, while an editor of the wrong protocol is reported and then treated
// as missing.
Ref<OBObject> canvasEditor(OBObject* self, OBSel = {}) {
    Ref<OBObject> editor = rvaxValueForKey(self, "canvasEditor").object();
    if (!editor) return nullptr;
    if (rvaxConformsToProtocolNamed(editor.get(), "RVDCanvasEditor")) return editor;
    rvaxCanvasReport("Object doesn't conform to RVDCanvasEditor protocol!");
    return nullptr;
}

// A null answer becomes the zero rectangle, so a caller cannot tell a failed conversion from a
// real empty rectangle at the origin.
GFRect geometryRect(OBObject* self, const char* selector, GFRect rect) {
    const OBValue v = rvaxSafeSend(self, selector, {obBox(rect)});
    return v.isNull() ? GFRect{} : obUnbox<GFRect>(v);
}
// As with rectangles, a null answer turns into the point (0, 0).
GFPoint geometryPoint(OBObject* self, const char* selector, GFPoint point) {
    const OBValue v = rvaxSafeSend(self, selector, {obBox(point)});
    return v.isNull() ? GFPoint{} : obUnbox<GFPoint>(v);
}

// Null both for a null info and while layout is pending, so a null here does not prove that the
// info has no rep. The engine's answer is also cast to the rep category before it is handed out.
Ref<OBObject> repForInfo(OBObject* self, OBSel, OBObject* info) {
    if (waiting(self) || !info) return nullptr;
    return rvaxCastAs(rvaxSafeSend(self, "repForInfo:", {OBValue(Ref<OBObject>(info))}).object().get(), "RVDRepAccessibility");
}

// One info can have several reps, which is why didFocusRep and selectedReps use this instead of
// repForInfo. It is empty under the same two conditions.
std::vector<Ref<OBObject>> repsForInfo(OBObject* self, OBSel, OBObject* info) {
    if (waiting(self) || !info) return {};
    return rvaxObjectsOf(rvaxSafeSend(self, "repsForInfo:", {OBValue(Ref<OBObject>(info))}));
}

// One rep per selected info: with a preference, the one marked as focused among several.
std::vector<Ref<OBObject>> selectedReps(OBObject* self, OBSel, OBObject* editor, bool preferFocused) {
    // A null editor is allowed and leads to a null selection; the loop below is then given a null
    // value instead of a list of infos.
    Ref<OBObject> selection = editor ? rvaxValueForKey(editor, "canvasSelection").object() : nullptr;
    std::vector<Ref<OBObject>> reps;
    for (const Ref<OBObject>& info : rvaxObjectsOf(selection ? rvaxValueForKey(selection.get(), "infos") : OBValue())) {
        Ref<OBObject> found;
        if (preferFocused) {
            const std::vector<Ref<OBObject>> all = repsForInfo(self, {}, info.get());
            // A single rep is taken without looking at its focus mark. Among several the first
            // marked one wins, and if none is marked the search falls through to repForInfo below.
            if (all.size() == 1) found = rvaxCastAs(all.front().get(), "RVDRepAccessibility");
            else
                for (const Ref<OBObject>& rep : all)
                    if (obSend<bool>(rep.get(), obSel("rvaxWasExplicitlyFocused"))) {
                        found = rep;
                        break;
                    }
        }
        if (!found) found = repForInfo(self, {}, info.get());
        // Two infos may lead to the same rep, so it is added once, at the place where it first
        // turned up. The result keeps the order of the selection's infos.
        if (found && std::find(reps.begin(), reps.end(), found) == reps.end()) reps.push_back(found);
    }
    return reps;
}

// Picks the topmost rep, and the leftmost among those at the same height, by the frames on screen
// and not by the order of selection. Null when nothing is selected.
Ref<OBObject> firstSelectedRep(OBObject* self, OBSel, OBObject* editor, bool preferFocused) {
    std::vector<Ref<OBObject>> reps = selectedReps(self, {}, editor, preferFocused);
    if (reps.empty()) return nullptr;
    std::vector<GFRect> frames;
    // The frames are gathered once before the comparison, with the same index as reps, so that no
    // rep is asked for its frame repeatedly.
    for (const Ref<OBObject>& rep : reps) frames.push_back(obSend<GFRect>(rep.get(), obSel("rvaxFrameInScreenSpace")));
    size_t best = 0;
    for (size_t i = 1; i < reps.size(); ++i) {
        const GFPoint a = frames[i].origin, b = frames[best].origin;
        // With origins (300, 100), (100, 100) and (0, 400), best goes from 0 to 1 because x is
        // smaller at equal y, and stays there because 400 lies lower. Of two equal origins the
        // earlier one is kept.
        if (a.y < b.y || (a.y == b.y && a.x < b.x)) best = i;
    }
    return reps[best];
}

// Finds where the user is working: the rep with the caret if a text editor lies on top, otherwise
// the first selected rep, with preference for the one marked as focused.
Ref<OBObject> focusedRep(OBObject* self, OBSel) {
    Ref<OBObject> editorController = rvaxValueForKey(self, "editorController").object();
    std::vector<Ref<OBObject>> editors = rvaxObjectsOf(editorController ? rvaxValueForKey(editorController.get(), "currentEditors") : OBValue());
    Ref<OBObject> found;
    // The stack holds its oldest editor first, so it is walked backwards to let the newest decide.
    for (auto it = editors.rbegin(); it != editors.rend(); ++it) {
        // The first canvas editor met ends the search even when its selection is empty and the
        // answer is null; editors below it are not asked.
        if (rvaxConformsToProtocolNamed(it->get(), "RVDCanvasEditor")) return firstSelectedRep(self, {}, it->get(), true);
        if (Ref<OBObject> rep = rvaxAsk(it->get(), "rvaxEditingRepWithCaret")) return rep;
    }
    return found;
}

// Moves the focus mark among the reps that share one info. selectedReps reads the mark later to
// choose between them when it is called with preferFocused.
void didFocusRep(OBObject* self, OBSel, OBObject* rep) {
    Ref<OBObject> info = rep ? rvaxAsk(rep, "rvaxInfo") : nullptr;
    if (!info) return;
    // The siblings are sent false in the same pass, which takes the mark off the rep that had it
    // before. While layout is pending the list is empty and the marks stay as they were.
    for (const Ref<OBObject>& other : repsForInfo(self, {}, info.get()))
        obSend<void>(other.get(), obSel("rvaxSetWasExplicitlyFocused:"), other.get() == rep || other->isEqual(rep));
}

// Selects the infos behind the given reps in one step, leaving out reps that cannot be selected or
// have no info, then marks the first one kept as focused.
void selectReps(OBObject* self, OBSel, std::vector<Ref<OBObject>> reps) {
    OBArray infos;
    Ref<OBObject> first;
    for (const Ref<OBObject>& rep : reps) {
        // The selector is checked before it is sent, because the list comes from the caller and
        // may hold objects without this method.
        if (!obRespondsToSelector(rep.get(), obSel("rvaxIsSelectable")) || !obSend<bool>(rep.get(), obSel("rvaxIsSelectable"))) continue;
        Ref<OBObject> info = rvaxAsk(rep.get(), "rvaxInfo");
        if (!info) continue;
        infos.emplace_back(info);
        if (!first) first = rep;
    }
    // An empty list is sent as well, so a call in which no rep qualifies asks the editor for an
    // empty selection. The array is moved away here and must not be used afterwards.
    rvaxSafeSend(canvasEditor(self).get(), "setSelectionToInfos:", {OBValue(std::move(infos))});
    if (first) didFocusRep(self, {}, first.get());
}

// Tries the knobs before the reps, because a knob lies over the rep it belongs to and would
// otherwise be hidden by it. The point must already be in unscaled canvas coordinates.
Ref<OBObject> hitTestUnscaled(OBObject* self, OBSel, GFPoint point) {
    Ref<OBObject> knob, rep;
    static const OBSel hitKnob = obSel("hitKnobAtPoint:returningRep:");
    if (obRespondsToSelector(self, hitKnob)) {
        // The engine answers its rep through an out parameter of its own type; asked in the guarded closure.
        OBValue answer;
        if (__RVAccessibilityPerformSafeBlock([&] { answer = obSendBoxed(self, hitKnob, {obBox(point), OBValue()}); })) RVAccessibilityAbort();
        knob = rvaxCastAs(answer.object().get(), "RVDKnobAccessibility");
        // The second argument above is passed as null, so the rep is found from the knob itself
        // and not from the engine's out parameter.
        if (knob) rep = rvaxAsk(knob.get(), "rvaxParentRepForKnob");
    }
    if (knob) {
        if (!rep) rvaxCanvasReport("A knob was hit, but no rep returned!");
        // The engine's knob is not what the screen reader gets: the rep holds an element for it,
        // found by the knob's tag.
        Ref<OBObject> element =
            rep ? obSend<Ref<OBObject>>(rep.get(), obSel("rvaxKnobElementForTag:"), obSend<uint64_t>(knob.get(), obSel("rvaxKnobTag"))) : nullptr;
        if (rep && !element) rvaxCanvasReport("Knob element not found!");
        // A knob whose element is not open to the screen reader does not swallow the touch;
        // control goes on to the reps below, as with the middle knob, tag 5, of an image.
        if (element && obSend<bool>(self, obSel("rvaxKnobElementIsAccessibilityElement:"), element.get())) return element;
    }
    // The form that allows all reps is preferred when the engine has it; otherwise the plain
    // hitRep: is used.
    static const OBSel allReps = obSel("hitRep:allowsAllReps:");
    if (obRespondsToSelector(self, allReps)) return rvaxSafeSend(self, "hitRep:allowsAllReps:", {obBox(point), OBValue(true)}).object();
    return rvaxSafeSend(self, "hitRep:", {obBox(point)}).object();
}

// Entry point of the platform's hit test. It answers an accessibility element or null, so a hit on
// a rep that is no element is either resolved further inside that rep or dropped.
Ref<OBObject> platformHitTest(OBObject* self, OBSel sel, GFPoint point, OBObject* event) {
    // The platform's point is in the canvas's bounds, but the hit test below works in unscaled
    // coordinates; under zoom the two differ.
    const GFPoint unscaled = geometryPoint(self, "convertBoundsToUnscaledPoint:", point);
    Ref<OBObject> hit = obSend<Ref<OBObject>>(self, obSel("rvaxHitTestWithUnscaledPoint:"), unscaled);
    if (!hit) return nullptr;
    if (UXAccessibility::isElement(hit.get())) return hit;
    // The inner test gets the original point, not the unscaled one, since it is the same platform
    // method with the same convention.
    Ref<OBObject> inner = obSend<Ref<OBObject>>(hit.get(), sel, point, event);
    return inner && UXAccessibility::isElement(inner.get()) ? inner : nullptr;
}

// Text input comes first: while a responder has a focused element, that element is the target.
// Otherwise the focused rep is asked for its own, and the answer may be null.
Ref<OBObject> elementForMovingToSelection(OBObject* self, OBSel) {
    Ref<OBObject> responder = rvaxReadAs(self, "textInputResponder", "RVDTextInputResponderAccessibility");
    if (Ref<OBObject> element = rvaxAsk(responder.get(), "rvaxFocusedElement")) return element;
    Ref<OBObject> rep = obSend<Ref<OBObject>>(self, obSel("rvaxFocusedRep"));
    return rvaxAsk(rep.get(), "rvaxFocusedElement");
}

// Builds up to two actions for a rep that is not selected: first the jump to the current
// selection, if there is one, then selecting this rep. A null or already selected rep gets none.
std::vector<Ref<OBObject>> addSelectionActions(OBObject* self, OBObject* rep) {
    std::vector<Ref<OBObject>> actions;
    if (!rep || obSend<bool>(rep, obSel("rvaxIsSelected"))) return actions;
    if (Ref<OBObject> target = elementForMovingToSelection(self, {})) {
        // The closure holds its own reference to the target, which keeps the element alive as long
        // as the action exists, even if the selection changes meanwhile.
        RVAccessibilityBlockBasedCustomAction::addActionToArray_withName_actionBlock(
            &actions, RVAccessibilityLocalizedString("move.to.selected.element.action.title"), [target] {
                RVAccessibilityPostLayoutChangedNotification(target.get());
                return true;
            });
    }
    if (Ref<OBObject> selectable = rvaxAsk(rep, "rvaxRepForSelecting")) {
        // The rep to select may be a different one from the rep that offers the action, so both
        // are kept. After selecting, the screen reader is sent back to the rep the user was on.
        Ref<OBObject> kept(rep);
        RVAccessibilityBlockBasedCustomAction::addActionToArray_withName_actionBlock(
            &actions, RVAccessibilityLocalizedString("select.action.title"), [selectable, kept] {
                obSend<bool>(selectable.get(), obSel("rvaxSelect"));
                RVAccessibilityPostLayoutChangedNotification(kept.get());
                return true;
            });
    }
    return actions;
}

// The class is looked up by name, so a registry without it leads to null rather than a failure.
// The cast is made when the ruler category is registered; without it the plain instance is handed
// out.
Ref<OBObject> rulerInstance(OBObject*, OBSel) {
    OBClass* cls = OBRegistry::shared().classNamed("RVKRulerUnits");
    Ref<OBObject> ruler = cls ? rvaxSafeSend(cls, "instance").object() : nullptr;
    if (!ruler) return nullptr;
    if (RVAccessibilitySafeCategoryClassNamed("RVKRulerUnitsAccessibility")) return rvaxCastAs(ruler.get(), "RVKRulerUnitsAccessibility");
    return ruler;
}

// To the nearest tenth, halves away from zero; a half written in decimals (12.35) counts as one, though its
// binary value lies a hair below.
double toRulerValue(OBObject* self, double points) {
    Ref<OBObject> ruler = rulerInstance(self, {});
    const double tenths = rvaxRulerConvertPoints(ruler.get(), points) * 10;
    // In points, 12.35 gives about 123.5 tenths, the nudge lifts it past the half, and it rounds
    // to 124, so 12.4; 12.345 gives 123.45 and stays at 12.3. copysign pushes negative values the
    // other way, so -12.35 becomes -12.4.
    return std::round(tenths + std::copysign(1e-9, tenths)) / 10;
}

// Puts the rounded number and the unit's name into a localized pattern, so their order can follow
// the language. With inches set, 36 points become 0.5 and are spoken as "0.5 Inches".
std::string describeInRulerUnits(OBObject* self, OBSel, double points) {
    Ref<OBObject> ruler = rulerInstance(self, {});
    return obStringWithFormat(RVAccessibilityLocalizedString("ruler.formatter.general"),
                              RVAccessibilityLocalizedNumber(OBValue(toRulerValue(self, points))), rvaxRulerUnitName(ruler.get()));
}

// The editor that takes typing is preferred over the canvas view controller, so the menu follows
// the text being edited. Either is used if it conforms to the provider protocol; otherwise the
// answer is null.
Ref<OBObject> editMenuItemProvider(OBObject* self, OBSel) {
    Ref<OBObject> editorController = obSend<Ref<OBObject>>(self, obSel("rvaxEditorController"));
    Ref<OBObject> textEditor = rvaxAsk(editorController.get(), "rvaxTextInputEditor");
    if (rvaxConformsToProtocolNamed(textEditor.get(), "RVAccessibilityEditMenuControllerItemProvider")) return textEditor;
    Ref<OBObject> viewController = obSend<Ref<OBObject>>(self, obSel("rvaxCanvasViewController"));
    return rvaxConformsToProtocolNamed(viewController.get(), "RVAccessibilityEditMenuControllerItemProvider") ? viewController : nullptr;
}

// Raises the flag around the engine's own teardown, so that code called from within it can ask
// rvaxIsTearingDown. It is lowered again afterwards, so it does not tell whether a controller has
// been torn down earlier.
void teardown(OBObject* self, OBSel sel) {
    __RVAccessibilitySetAssociatedBool(self, &kTearingDown, true);
    RVAccessibilitySuper(category, self, sel);
    __RVAccessibilitySetAssociatedBool(self, &kTearingDown, false);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDInteractiveCanvasControllerAccessibility);

void obRegisterRVDInteractiveCanvasControllerAccessibility(OBRegistry& r) {
    // The protocol is declared before the category adopts it below. Its required method is
    // implemented here and accepts any rep that is not null.
    r.protocol("RVDCanvasSelectionDelegate").required<bool(OBObject*)>("rvaxShouldSelectRep:").optional<void(OBObject*)>("rvaxWillSelectRep:");
    RVAccessibilitySafeCategoryDefinition d("RVDInteractiveCanvasControllerAccessibility", "RVDInteractiveCanvasController");
    d.adopts("RVDCanvasSelectionDelegate");
    d.method("rvaxDelegate", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "delegate").object(); })
        .method("rvaxCurrentlyWaitingOnThreadedLayoutAndRender", +[](OBObject* self, OBSel) { return waiting(self); })
        .method("rvaxShapeRepsAreIgnored", +[](OBObject*, OBSel) { return false; })
        .method("rvaxShouldSelectRep:", +[](OBObject*, OBSel, OBObject* rep) { return rep != nullptr; })
        .method("rvaxCanvasView", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "canvasView", "RVDCanvasViewAccessibility"); })
        .method("rvaxCanvas", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "canvas", "RVDCanvasAccessibility"); })
        .method("rvaxEditorController", +[](OBObject* self, OBSel) { return rvaxReadAs(self, "editorController", "RVDEditorControllerAccessibility"); })
        .method("rvaxCanvasEditor", &canvasEditor)
        .method("rvaxKeyboardMovementManipulator",
                +[](OBObject* self, OBSel) {
                    // The manipulator hangs off the canvas editor's helper, so without a helper
                    // there is nothing to read it from and the answer is null.
                    Ref<OBObject> helper = rvaxValueForKey(canvasEditor(self).get(), "canvasEditorHelper").object();
                    return helper ? rvaxReadAs(helper.get(), "keyboardMovementManipulator", "RVDKeyboardMovementManipulatorAccessibility")
                                  : Ref<OBObject>();
                })
        .method("rvaxCanvasViewController",
                +[](OBObject* self, OBSel) {
                    Ref<OBObject> host = rvaxValueForKey(self, "layerHost").object();
                    return host ? rvaxReadAs(host.get(), "asVynCVC", "RVDVynCanvasViewControllerAccessibility") : Ref<OBObject>();
                })
        .method("rvaxTopLevelRepsForHitTesting",
                +[](OBObject* self, OBSel) {
                    return waiting(self) ? std::vector<Ref<OBObject>>() : rvaxObjectsOf(rvaxValueForKey(self, "topLevelRepsForHitTesting"));
                })
        .method("rvaxRepsByLayer",
                +[](OBObject* self, OBSel) { return waiting(self) ? OBValue() : __RVAccessibilitySafeIvarForKey(self, "mRepsByRepLayer", ""); })
        .method("rvaxCanvasSelection", +[](OBObject* self, OBSel) {
            Ref<OBObject> editor = canvasEditor(self);
            return editor ? rvaxValueForKey(editor.get(), "canvasSelection").object() : Ref<OBObject>();
        })
        .method("rvaxSelectedReps", +[](OBObject* self, OBSel) { return selectedReps(self, {}, canvasEditor(self).get(), false); })
        .method("rvaxFirstSelectedRep", +[](OBObject* self, OBSel) { return firstSelectedRep(self, {}, canvasEditor(self).get(), false); })
        .method("rvaxFocusedRep", &focusedRep)
        .method("rvaxInPrintPreviewMode",
                +[](OBObject* self, OBSel) {
                    // The delegate need not know this method; one that does not respond counts as
                    // not being in print preview.
                    Ref<OBObject> delegate = rvaxValueForKey(self, "delegate").object();
                    return delegate && obRespondsToSelector(delegate.get(), obSel("inPrintPreviewMode")) &&
                           rvaxSafeSend(delegate.get(), "inPrintPreviewMode").boolValue();
                })
        .method("rvaxIsTearingDown", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kTearingDown); })
        .classMethod("rvaxSmallRepOutsetForHitTesting",
                     +[](OBObject* cls, OBSel) { return rvaxSafeSend(cls, "smallRepOutsetForHitTesting").doubleValue(); })
        .method("rvaxEditMenuItemProvider", &editMenuItemProvider)
        .method("rvaxKnobElementIsAccessibilityElement:",
                +[](OBObject*, OBSel, OBObject* element) { return element && UXAccessibility::isElement(element); })
        .method("rvaxConvertBoundsToUnscaledPoint:", +[](OBObject* self, OBSel, GFPoint p) { return geometryPoint(self, "convertBoundsToUnscaledPoint:", p); })
        .method("rvaxConvertBoundsToUnscaledRect:", +[](OBObject* self, OBSel, GFRect rect) { return geometryRect(self, "convertBoundsToUnscaledRect:", rect); })
        .method("rvaxConvertUnscaledToBoundsPoint:", +[](OBObject* self, OBSel, GFPoint p) { return geometryPoint(self, "convertUnscaledToBoundsPoint:", p); })
        .method("rvaxConvertUnscaledToBoundsRect:", +[](OBObject* self, OBSel, GFRect rect) { return geometryRect(self, "convertUnscaledToBoundsRect:", rect); })
        .method("rvaxRepForInfo:", &repForInfo)
        .method("rvaxRepsForInfo:", &repsForInfo)
        .method("rvaxRepForLayout:",
                +[](OBObject* self, OBSel, OBObject* layout) {
                    return rvaxCastAs(rvaxSafeSend(self, "repForLayout:", {OBValue(Ref<OBObject>(layout))}).object().get(), "RVDRepAccessibility");
                })
        .method("_rvaxSelectedRepsInCanvasEditor:preferExplicitlyFocusedReps:", &selectedReps)
        .method("_rvaxFirstSelectedRepInCanvasEditor:preferExplicitlyFocusedReps:", &firstSelectedRep)
        .method("rvaxSelectRep:", +[](OBObject* self, OBSel, OBObject* rep) {
            // Hands the rep straight to the editor; unlike selectReps it neither asks whether the
            // rep is selectable nor sets the focus mark itself.
            rvaxSafeSend(canvasEditor(self).get(), "setSelectionToRep:", {OBValue(Ref<OBObject>(rep))});
        })
        .method("rvaxSelectReps:", &selectReps)
        .method("rvaxDidFocusRep:", &didFocusRep)
        .method("rvaxScrollToPrimarySelection", +[](OBObject* self, OBSel) { rvaxSafeSend(self, "scrollToPrimarySelection"); })
        .method("rvaxHitTestWithUnscaledPoint:", &hitTestUnscaled)
        .method("_accessibilityHitTest:withEvent:", &platformHitTest)
        .method("rvaxActionMenuItemsForRep:", +[](OBObject* self, OBSel, OBObject* rep) { return addSelectionActions(self, rep); })
        .method("_rvaxElementForMovingToSelection", &elementForMovingToSelection)
        .method("rvaxRulerUnitsInstance", &rulerInstance)
        .method("rvaxLocalizedRulerUnitsForCanvas", +[](OBObject* self, OBSel) { return rvaxRulerUnitName(rulerInstance(self, {}).get()); })
        .method("_rvaxConvertPointToRulerValue:", +[](OBObject* self, OBSel, double points) { return toRulerValue(self, points); })
        .method("rvaxConvertUnscaledRectToRulerUnits:",
                +[](OBObject* self, OBSel, GFRect rect) {
                    // The four numbers are rounded separately, so rounded origin plus width can
                    // differ from the rounded far edge: in points, x 0.26 and width 0.26 both give
                    // 0.3, while the edge at 0.52 would give 0.5.
                    return GFRect{{toRulerValue(self, rect.origin.x), toRulerValue(self, rect.origin.y)},
                                  {toRulerValue(self, rect.size.width), toRulerValue(self, rect.size.height)}};
                })
        .method("rvaxDescriptionOfPointValueConvertedToRulerUnit:", &describeInRulerUnits)
        .method("teardown", &teardown);
    // Stored once the category is complete; teardown must not run before this, as it hands the
    // class to RVAccessibilitySuper.
    category = d.categoryClass();
}
