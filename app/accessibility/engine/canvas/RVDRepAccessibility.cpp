// Every rep of the document engine as the screen reader sees it: its frame on
// screen, selection and its hint, the container element that groups it with its
// knobs, its child reps, and the clean-up when it leaves the canvas.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilityEditMenuController.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/canvas/RVDCanvasAccessibilitySupport.h"
#include "app/accessibility/engine/canvas/RVDKnobAccessibilityElement.h"
#include "app/accessibility/engine/canvas/RVDRepContainerAccessibilityElement.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

#include <cmath>

namespace {

// The class object of the installed category. The overrides below hand it to the
// RVAccessibilitySuper calls to reach the behaviour they replace, so it is filled at the end of
// registration and must not change afterwards.
OBClass* category = nullptr;
// Only the addresses of these constants matter: each is the key of one value attached to a rep, so
// each needs an object of its own. Their zero values are not read.
const char kWasFocused = 0, kKnobCache = 0, kKnobCacheInvalid = 0, kPreventCanvas = 0, kContainerCache = 0;
// One offset shared by all reps, not one per rep. It is read and written through the two class
// methods, and the start of a drag sets it back to zero.
GFPoint currentRepDragOffset{};

// The flag goes up in prepareForRemoval and nothing in the removal path lowers it, so a rep that
// has started to leave stays cut off from its canvas.
bool preventsCanvas(const OBObject* self) { return __RVAccessibilityGetAssociatedBool(self, &kPreventCanvas); }

// Keys outside this list, such as parentRep, childReps and info, stay readable during removal. The
// clean-up depends on that: it still has to find the parent in order to invalidate its children.
bool keyRequiresCanvas(std::string_view key) {
    return key == "canvas" || key == "isEditing" || key == "isSelected" || key == "knobs" || key == "layerFrameInScaledCanvas";
}

// The rep's guarded read: once it is being removed, the keys that reach the canvas answer none.
OBValue read(const OBObject* self, std::string_view key) {
    if (preventsCanvas(self) && keyRequiresCanvas(key)) return {};
    return rvaxValueForKey(self, key);
}
// A rep on its way out answers false here, so its own isSelected reads as not selected without
// touching the canvas.
bool readBool(const OBObject* self, std::string_view key) {
    if (preventsCanvas(self) && keyRequiresCanvas(key)) return false;
    return rvaxBoolValueForKey(self, key);
}
// The refused read gives the zero rectangle, which callers cannot tell from a real empty frame.
// Those who need the difference check for the canvas first, as frameInScreenSpace does.
GFRect readRect(const OBObject* self, std::string_view key) {
    if (preventsCanvas(self) && keyRequiresCanvas(key)) return {};
    return rvaxGFRectValueForKey(self, key);
}
Ref<OBObject> readAs(const OBObject* self, std::string_view key, std::string_view categoryName) {
    if (preventsCanvas(self) && keyRequiresCanvas(key)) return nullptr;
    return rvaxReadAs(self, key, categoryName);
}

Ref<OBObject> ask(OBObject* o, const char* selector) { return rvaxAsk(o, selector); }
// A null object or one without the selector gives an empty string, so a caller may pass on the
// result of a lookup that found nothing.
std::string askString(OBObject* o, const char* selector) {
    const OBSel sel = obSel(selector);
    return o && obRespondsToSelector(o, sel) ? obSend<std::string>(o, sel) : std::string();
}

Ref<OBObject> canvasOf(OBObject* self, OBSel = {}) { return readAs(self, "canvas", "RVDCanvasAccessibility"); }
// Canvas, controller and view form a chain, and each link starts from the guarded canvas read.
// Once a rep is being removed the controller is therefore null, which also switches off selecting,
// size and origin texts and custom actions without a check of their own.
Ref<OBObject> controllerOf(OBObject* self, OBSel = {}) {
    Ref<OBObject> canvas = canvasOf(self);
    return canvas ? rvaxCastAs(ask(canvas.get(), "rvaxInteractiveCanvasController").get(), "RVDInteractiveCanvasControllerAccessibility")
                  : nullptr;
}
Ref<OBObject> canvasViewOf(OBObject* self, OBSel = {}) { return ask(controllerOf(self).get(), "rvaxCanvasView"); }

// A rep also counts as selected when an ancestor is. The question climbs by message, one parent at
// a time, so a subclass that overrides rvaxIsSelected is heard at its own level. With the parent
// selected and this rep not, the answer is true.
bool isSelected(OBObject* self, OBSel = {}) {
    if (readBool(self, "isSelected")) return true;
    Ref<OBObject> parent = readAs(self, "parentRep", "RVDRepAccessibility");
    return parent && obSend<bool>(parent.get(), obSel("rvaxIsSelected"));
}

// Without an interactive controller nothing could carry out the selection, so no rep is offered,
// whatever the engine's own repForSelecting would say.
Ref<OBObject> repForSelecting(OBObject* self, OBSel = {}) {
    if (!controllerOf(self)) return nullptr;
    return readAs(self, "repForSelecting", "RVDRepAccessibility");
}

bool isLocked(OBObject* self, OBSel = {}) { return readBool(self, "isLocked"); }

// The engine gives the frame in the scaled canvas, and the canvas object turns it into screen
// coordinates. With no canvas the result is the zero rectangle.
GFRect frameInScreenSpace(OBObject* self, OBSel = {}) {
    Ref<OBObject> canvas = canvasOf(self);
    if (!canvas) return {};
    return obSend<GFRect>(canvas.get(), obSel("rvaxScreenFrameFromLayerFrameInScaledCanvas:"), readRect(self, "layerFrameInScaledCanvas"));
}

// The selectable rep when there is one and it is not selected yet.
Ref<OBObject> selectableRep(OBObject* self) {
    // The rep to select may be a different one from self, so the selected state is asked of that
    // rep. Both questions go out as messages to let subclass overrides decide.
    Ref<OBObject> rep = obSend<Ref<OBObject>>(self, obSel("rvaxRepForSelecting"));
    return rep && !obSend<bool>(rep.get(), obSel("rvaxIsSelected")) ? rep : nullptr;
}
bool canBeSelected(OBObject* self, OBSel) { return selectableRep(self) != nullptr; }

// Sends a rectangle conversion to the engine by name. A null answer becomes the zero rectangle,
// because unboxing needs a value to work on.
GFRect engineRect(OBObject* self, const char* selector, GFRect rect) {
    const OBValue v = rvaxSafeSend(self, selector, {obBox(rect)});
    return v.isNull() ? GFRect{} : obUnbox<GFRect>(v);
}
GFPoint enginePoint(OBObject* self, const char* selector, GFPoint point) {
    const OBValue v = rvaxSafeSend(self, selector, {obBox(point)});
    return v.isNull() ? GFPoint{} : obUnbox<GFPoint>(v);
}

// The rectangle passes through three spaces: natural to unscaled canvas by the rep, unscaled to
// view bounds by the controller, and bounds to screen by the canvas view. The steps cannot be
// swapped, since each takes the previous one's output. The point version sends a rectangle of zero
// size through here and keeps its origin.
GFRect naturalRectToScreen(OBObject* self, OBSel, GFRect natural) {
    const GFRect unscaled = engineRect(self, "convertNaturalRectToUnscaledCanvas:", natural);
    Ref<OBObject> icc = controllerOf(self);
    Ref<OBObject> view = canvasViewOf(self);
    if (!icc || !view) return {};
    const GFRect bounds = obSend<GFRect>(icc.get(), obSel("rvaxConvertUnscaledToBoundsRect:"), unscaled);
    return obSend<GFRect>(view.get(), obSel("rvaxFrameFromBounds:"), bounds);
}

// The fallback is the all-zero matrix, not the identity. A rectangle sent through it collapses to
// zero size at the origin, so a missing transform gives an empty result instead of an unconverted
// rectangle that looks valid.
GFAffineTransform naturalFromLayerRelative(OBObject* self, OBSel) {
    const OBValue v = rvaxSafeSend(self, "transformToConvertNaturalFromLayerRelative");
    return v.isNull() ? GFAffineTransform{0, 0, 0, 0, 0, 0} : obUnbox<GFAffineTransform>(v);
}

// Knob elements: reused between calls until the engine invalidates the knobs or their number changes.
std::vector<Ref<OBObject>> knobElements(OBObject* self, OBSel) {
    const std::vector<Ref<OBObject>> knobs = rvaxObjectsOf(read(self, "knobs"));
    std::vector<Ref<OBObject>> cache = rvaxObjectsOf(__RVAccessibilityGetAssociatedValue(self, &kKnobCache));
    // Both conditions must hold to reuse the list. With 8 cached elements and 8 engine knobs the
    // cache is returned as it is; if the engine now has 4 knobs, or the invalid flag is up, the
    // list is built again.
    if (!__RVAccessibilityGetAssociatedBool(self, &kKnobCacheInvalid) && cache.size() == knobs.size()) return cache;
    std::vector<Ref<OBObject>> made;
    static const OBSel shouldCreate = obSel("rvaxShouldCreateAccessibilityElementForKnob:"), newElement = obSel("rvaxNewKnobElementForKnob:");
    for (const Ref<OBObject>& k : knobs) {
        Ref<OBObject> knob = rvaxCastAs(k.get(), "RVDKnobAccessibility");
        // A knob that does not cast, or that the rep declines through
        // rvaxShouldCreateAccessibilityElementForKnob:, gets no element. The base answer is true,
        // so declining is up to overrides.
        if (!knob || !obSend<bool>(self, shouldCreate, knob.get())) continue;
        Ref<OBObject> element;
        // A rebuild still looks for the old element of the same knob, so an element the reader
        // holds keeps its identity when the list is renewed. Only a knob without a match gets a
        // new one.
        for (const Ref<OBObject>& old : cache)
            if (auto* e = dynamic_cast<RVDKnobAccessibilityElement*>(old.get()); e && e->isEqualToKnob(knob.get())) {
                element = old;
                break;
            }
        if (!element) element = obSend<Ref<OBObject>>(self, newElement, knob.get());
        // The parent is set on reused elements as well as on new ones, so both leave the loop
        // pointing at this rep.
        if (auto* e = dynamic_cast<RVDKnobAccessibilityElement*>(element.get())) e->setParentRep(self);
        if (element) made.push_back(element);
    }
    OBArray boxed;
    for (const Ref<OBObject>& e : made) boxed.emplace_back(e);
    // The new list replaces the old one before the flag is lowered. After that, calls take the
    // short way out above until invalidateKnobs raises the flag or the counts differ.
    __RVAccessibilitySetAssociatedCopiedObject(self, &kKnobCache, OBValue(std::move(boxed)));
    __RVAccessibilitySetAssociatedBool(self, &kKnobCacheInvalid, false);
    return made;
}

// Asks the engine for the knob itself, in contrast to rvaxKnobElementForTag:, which finds the
// element that stands for it.
Ref<OBObject> knobForTag(OBObject* self, OBSel, uint64_t tag) {
    return rvaxCastAs(rvaxSafeSend(self, "knobForTag:", {OBValue(tag)}).object().get(), "RVDKnobAccessibility");
}

// Goes through rvaxKnobAccessibilityElements, so the elements are built or refreshed if needed
// before the search. The result is null for an unknown tag and also for a knob that was declined
// an element.
Ref<OBObject> knobElementForTag(OBObject* self, OBSel, uint64_t tag) {
    for (const Ref<OBObject>& e : obSend<std::vector<Ref<OBObject>>>(self, obSel("rvaxKnobAccessibilityElements")))
        if (auto* knob = dynamic_cast<RVDKnobAccessibilityElement*>(e.get()); knob && knob->knobTag() == tag) return e;
    return nullptr;
}

// The element is made from the knob's tag and this rep, not from the knob object. A null knob is
// given tag 0.
Ref<OBObject> newKnobElement(OBObject* self, OBSel, OBObject* knob) {
    const uint64_t tag = knob ? obSend<uint64_t>(knob, obSel("rvaxKnobTag")) : 0;
    return RVDKnobAccessibilityElement::makeWithKnobTag_parentRep(tag, self);
}

Ref<OBObject> containerElement(OBObject* self, OBSel) {
    // The cache is consulted before the canvas, and the order matters: a rep being removed still
    // hands out the element it already has, but having lost its canvas it can no longer create
    // one.
    if (Ref<OBObject> cached = __RVAccessibilityGetAssociatedObject(self, &kContainerCache)) return cached;
    if (!canvasOf(self)) return nullptr;
    Ref<OBObject> element = RVDRepContainerAccessibilityElement::makeWithRep(self);
    __RVAccessibilitySetAssociatedObject(self, &kContainerCache, element.get());
    return element;
}

// Returns false, with nothing changed, when there is no rep to select or it is selected already.
// accessibilityActivate passes this result on, so the platform learns whether the activation did
// anything.
bool select(OBObject* self, OBSel) {
    Ref<OBObject> rep = selectableRep(self);
    if (!rep) return false;
    Ref<OBObject> icc = controllerOf(self);
    // Editing is ended before the new selection is made, and the layout notification goes out
    // after both, so that the reader looks again at the canvas in its new state.
    rvaxSafeSend(icc.get(), "endEditing");
    if (icc) obSend<void>(icc.get(), obSel("rvaxSelectRep:"), rep.get());
    RVAccessibilityPostLayoutChangedNotification();
    return true;
}

// The editor that holds text input comes first, then the controller's canvas editor. Each must
// conform to RVDCanvasEditor to be returned; if neither does, the result is null.
Ref<OBObject> primaryEditingController(OBObject* self, OBSel) {
    Ref<OBObject> icc = controllerOf(self);
    if (!icc) return nullptr;
    Ref<OBObject> editor = rvaxValueForKey(rvaxValueForKey(icc.get(), "editorController").object().get(), "textInputEditor").object();
    if (rvaxConformsToProtocolNamed(editor.get(), "RVDCanvasEditor")) return editor;
    Ref<OBObject> canvasEditor = ask(icc.get(), "rvaxCanvasEditor");
    return rvaxConformsToProtocolNamed(canvasEditor.get(), "RVDCanvasEditor") ? canvasEditor : nullptr;
}

// A length of the inspector in the user's ruler unit, as the controller speaks it.
std::string rulerText(OBObject* icc, double points) {
    return icc ? obSend<std::string>(icc, obSel("rvaxDescriptionOfPointValueConvertedToRulerUnit:"), points) : std::string();
}

// The geometry as the layout reports it for the inspector. The size, origin and rotation texts all
// start here and deal with null themselves.
Ref<OBObject> inspectorGeometry(OBObject* self) {
    Ref<OBObject> layout = obSend<Ref<OBObject>>(self, obSel("rvaxLayout"));
    return ask(layout.get(), "rvaxInspectorGeometry");
}

// Width comes first and height second, in the order the localized format takes them. Without
// geometry or a controller the text is empty, because the controller does the conversion to the
// ruler unit.
std::string sizeDescription(OBObject* self, OBSel) {
    Ref<OBObject> geometry = inspectorGeometry(self);
    Ref<OBObject> icc = controllerOf(self);
    if (!geometry || !icc) return {};
    const GFSize size = obSend<GFSize>(geometry.get(), obSel("rvaxSize"));
    return obStringWithFormat(RVAccessibilityLocalizedString("object.size.formatter"), rulerText(icc.get(), size.width),
                              rulerText(icc.get(), size.height));
}

// The base has no origin text of its own: it reports the call and returns an empty string. An
// override can build on the two ready forms registered beside it, one using the inspector's values
// and one relative to a container.
std::string originDescription(OBObject*, OBSel) {
    rvaxCanvasReport("App-specific subclasses must override");
    return {};
}

std::string rotationDescription(OBObject* self, OBSel) {
    Ref<OBObject> geometry = inspectorGeometry(self);
    const double angle = geometry ? obSend<double>(geometry.get(), obSel("rvaxAngle")) : 0;
    // An unrotated rep says nothing about its angle. Missing geometry takes the same way out
    // because it counts as 0, and an infinite or NaN angle never reaches the format.
    if (angle == 0 || !std::isfinite(angle)) return {};
    return obStringWithFormat(RVAccessibilityLocalizedString("shape.angle"), angle);
}

// The three parts are asked for by message, not by calling the functions above, so a subclass can
// replace one of them, usually the origin, and keep the rest.
std::string layoutDescription(OBObject* self, OBSel) {
    return rvaxJoined({obSend<std::string>(self, obSel("_rvaxSizeDescription")), obSend<std::string>(self, obSel("_rvaxOriginDescription")),
                       obSend<std::string>(self, obSel("_rvaxRotationDescription"))});
}

std::string originFromInspector(OBObject* self, OBSel) {
    Ref<OBObject> geometry = inspectorGeometry(self);
    Ref<OBObject> icc = controllerOf(self);
    if (!geometry || !icc) return {};
    const GFPoint origin = obSend<GFPoint>(geometry.get(), obSel("rvaxOrigin"));
    // The top offset comes from y and the left offset from x. The combining format takes top
    // first, so the arguments must keep that order.
    const std::string top = obStringWithFormat(RVAccessibilityLocalizedString("object.from.top.offset.formatter"), rulerText(icc.get(), origin.y));
    const std::string left = obStringWithFormat(RVAccessibilityLocalizedString("object.from.left.offset.formatter"), rulerText(icc.get(), origin.x));
    return obStringWithFormat(RVAccessibilityLocalizedString("object.origin.formatter"), top, left);
}

// The container must be given in unscaled canvas coordinates, like the frame. Take a container at
// 0,0 of 1000 by 800 and a frame at 400,100 of 200 by 100: 400 + 100 - 500 is 0, so it is centred
// horizontally; 100 + 50 - 400 is -250, so the vertical part is 100 / 800, the fraction 0.125 from
// the top.
std::string originRelativeToContainer(OBObject* self, OBSel, GFRect container) {
    const GFRect frame = obSend<GFRect>(self, obSel("rvaxFrameInUnscaledCanvas"));
    const double dx = frame.origin.x - container.origin.x, dy = frame.origin.y - container.origin.y;
    // Compares the middle of the frame with the middle of the container. The small tolerance
    // absorbs rounding in the floating-point sums, which an exact comparison would not.
    const bool hCentred = std::fabs(dx + frame.size.width / 2 - container.size.width / 2) < 0.001;
    const bool vCentred = std::fabs(dy + frame.size.height / 2 - container.size.height / 2) < 0.001;
    if (hCentred && vCentred) return RVAccessibilityLocalizedString("object.horizontally.and.vertically.centered");
    const std::string horizontal =
        hCentred ? RVAccessibilityLocalizedString("object.horizontally.centered")
                 : obStringWithFormat(RVAccessibilityLocalizedString("object.from.left.offset.formatter"),
                                      RVAccessibilityLocalizedPercent(container.size.width > 0 ? dx / container.size.width : 0));
    const std::string vertical =
        vCentred ? RVAccessibilityLocalizedString("object.vertically.centered")
                 : obStringWithFormat(RVAccessibilityLocalizedString("object.from.top.offset.formatter"),
                                      RVAccessibilityLocalizedPercent(container.size.height > 0 ? dy / container.size.height : 0));
    return obStringWithFormat(RVAccessibilityLocalizedString("object.origin.formatter"), horizontal, vertical);
}

// Adds the selected trait to the inherited ones and removes none. It asks rvaxIsSelected, so a rep
// inside a selected parent carries the trait too.
uint64_t traits(OBObject* self, OBSel sel) {
    uint64_t t = RVAccessibilitySuperOr<uint64_t>(0, category, self, sel);
    if (obSend<bool>(self, obSel("rvaxIsSelected"))) t |= UXAccessibilityTraitSelected;
    return t;
}

std::vector<Ref<OBObject>> elements(OBObject* self, OBSel) {
    // A rep is either an element or a holder of elements. When a subclass answers yes to
    // isAccessibilityElement, its children are no longer listed here.
    if (obSend<bool>(self, obSel("isAccessibilityElement"))) return {};
    return rvaxChildren(self);
}

Ref<OBObject> container(OBObject* self, OBSel sel) {
    // The canvas view loads its children before the inherited answer is read, so that a container
    // set during loading is already in place when it is asked for.
    if (Ref<OBObject> view = canvasViewOf(self)) rvaxEnsureChildrenAreLoaded(view.get());
    return RVAccessibilitySuperOr<Ref<OBObject>>(nullptr, category, self, sel);
}

// The selection hint is present only while activating would select something, and the layout
// description follows it. The second part comes by message, so overrides count.
std::string hint(OBObject* self, OBSel) {
    return rvaxJoined({canBeSelected(self, {}) ? RVAccessibilityLocalizedString("select.hint") : std::string(),
                       obSend<std::string>(self, obSel("rvaxLayoutDescription"))});
}

// Moves the activation point off the on-screen keyboard. It starts from the inherited point and
// returns that unchanged unless the keyboard covers part of the rep but not all of it.
GFPoint activationPoint(OBObject* self, OBSel sel) {
    const GFPoint inherited = RVAccessibilitySuperOr<GFPoint>(GFPoint{}, category, self, sel);
    Ref<OBObject> viewObject = canvasViewOf(self);
    auto* view = dynamic_cast<UXView*>(viewObject.get());
    UXWindow* window = view ? view->window() : nullptr;
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    if (!window || !controller || !controller->isKeyboardVisible()) return inherited;
    // Everything is compared in the canvas view's coordinates: the rep's frame is clipped to the
    // view's bounds, and the keyboard's frame is brought over through the window and clipped
    // likewise.
    const GFRect visible = GFRectIntersection(readRect(self, "layerFrameInScaledCanvas"), view->bounds());
    const GFRect inWindow = window->convertRect_fromWindow(controller->keyboardFrame(), nullptr);
    const GFRect covered = GFRectIntersection(view->convertRect_fromView(inWindow, window), view->bounds());
    if (GFRectIsNull(visible) || GFRectIsNull(covered)) return inherited;
    // With no overlap there is nothing to avoid, and with the rep wholly covered no free part
    // remains to aim at. Both cases keep the inherited point.
    if (!GFRectIntersectsRect(visible, covered) || GFRectContainsRect(covered, visible)) return inherited;
    GFRect part = visible;
    // Keeps the strip above the keyboard. A rep from y 100 to 400 with the keyboard starting at
    // 250 gives a part of height 150, whose middle lies at y 175 in the view; that middle is then
    // converted to the screen.
    if (GFRectGetMinY(visible) < GFRectGetMinY(covered)) part.size.height = GFRectGetMinY(covered) - GFRectGetMinY(visible);
    const GFRect onScreen = obSend<GFRect>(view, obSel("rvaxFrameFromBounds:"), part);
    return {GFRectGetMidX(onScreen), GFRectGetMidY(onScreen)};
}

// Uses the same test as rvaxSelect, so activation is announced exactly when selecting has a rep to
// work on. Otherwise the inherited answer stands.
bool supportsActivate(OBObject* self, OBSel sel) {
    if (canBeSelected(self, {})) return true;
    return RVAccessibilitySuperOr<bool>(false, category, self, sel);
}

// An inherited view wins; the canvas view is only the fallback, and it is null once the rep is cut
// off from its canvas.
Ref<OBObject> parentView(OBObject* self, OBSel sel) {
    if (Ref<OBObject> inherited = RVAccessibilitySuperOr<Ref<OBObject>>(nullptr, category, self, sel)) return inherited;
    return canvasViewOf(self);
}

OBArray textOperations(OBObject* self, OBSel) {
    OBArray titles;
    // By default the edit menu is offered only for a selected rep. An override of
    // rvaxNeedsEditRotorMenu changes this list and editOperation together.
    if (!obSend<bool>(self, obSel("rvaxNeedsEditRotorMenu"))) return titles;
    Ref<OBObject> provider = ask(controllerOf(self).get(), "rvaxEditMenuItemProvider");
    for (std::string& title : RVAccessibilityEditMenuController::sharedController()->editMenuTitlesForItemProvider(provider.get()))
        titles.emplace_back(std::move(title));
    return titles;
}

// The counterpart of textOperations: it takes a title and performs the matching item for the same
// provider. The selection is checked again, since it may have changed after the titles were
// listed.
bool editOperation(OBObject* self, OBSel, OBValue title) {
    if (!title.isString() || !obSend<bool>(self, obSel("rvaxNeedsEditRotorMenu"))) return false;
    Ref<OBObject> provider = ask(controllerOf(self).get(), "rvaxEditMenuItemProvider");
    return RVAccessibilityEditMenuController::sharedController()->performActionTitled_forEditMenuProvider(title.string(), provider.get());
}

// The controller, not the rep, decides on the actions; without an interactive controller there are
// none.
std::vector<Ref<OBObject>> customActions(OBObject* self, OBSel) {
    Ref<OBObject> icc = controllerOf(self);
    if (!icc) return {};
    return obSend<std::vector<Ref<OBObject>>>(icc.get(), obSel("rvaxActionMenuItemsForRep:"), self);
}

// The engine's own hit test, unless the screen reader runs and the rep gives it nothing to land on.
// (The engine's own signature: its reps are its type.)
RVDRep* hitRep(OBObject* self, OBSel sel, GFPoint point) {
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    const bool element = obSend<bool>(self, obSel("isAccessibilityElement"));
    // A missing controller counts as no reader running, so the engine's hit test goes ahead. The
    // element count is asked only of a rep that is not itself an element.
    if (!element && obSend<int64_t>(self, obSel("accessibilityElementCount")) < 1 && controller && controller->needsAccessibilityElements())
        return nullptr;
    return RVAccessibilitySuper<RVDRep*>(category, self, sel, point);
}

void extraCleanup(OBObject* self, OBSel);

void prepareForRemoval(OBObject* rep) {
    // The flag goes up before the hooks run, so neither of them can reach the canvas through the
    // guarded reads. The regular clean-up comes next and the optional extra one last.
    __RVAccessibilitySetAssociatedBool(rep, &kPreventCanvas, true);
    obSend<void>(rep, obSel("rvaxPerformCleanupTasksPriorToRemovalFromCanvas"));
    static const OBSel extra = obSel("rvaxPerformExtraCleanupTasksPriorToRemovalFromCanvas");
    if (rvaxRespondsToSelectorFromExtrasProtocol(rep, extra, OBRegistry::shared().protocolNamed("RVDRepAccessibilityExtras")))
        obSend<void>(rep, extra);
}

// The engine removes a rep with everything below it: each rep of the subtree leaves the tree, deepest last,
// with an explicit stack (each rep once, no deeper than the tree walks go).
void willBeRemoved(OBObject* self, OBSel sel) {
    std::vector<std::pair<Ref<OBObject>, size_t>> stack{{Ref<OBObject>(self), 0}};
    while (!stack.empty()) {
        // The entry is moved out before the pop destroys its slot. The local reference then keeps
        // the rep alive while its clean-up runs.
        auto [rep, depth] = std::move(stack.back());
        stack.pop_back();
        if (preventsCanvas(rep.get())) continue;  // removed already: its clean-up ran
        prepareForRemoval(rep.get());
        // The rep at the last permitted depth is still cleaned up, but its children are not
        // pushed. Self has depth 0, so the walk covers depths 0 to RVAccessibilityMaximumTreeDepth
        // - 1.
        if (depth + 1 >= RVAccessibilityMaximumTreeDepth) continue;
        for (const Ref<OBObject>& child : rvaxObjectsOf(rvaxValueForKey(rep.get(), "childReps"))) stack.emplace_back(child, depth + 1);
    }
    // The engine's own removal runs after the walk, because the walk needs childReps as it was. If
    // the engine then sends the same message to a child, the flag makes its walk stop at once and
    // only the engine's part runs.
    RVAccessibilitySuper(category, self, sel);
}

// Leaves the tree: the rep's parent forgets it at once, and on the main thread its container element lets
// its children and the rep go; the element is held here until then, the rep only weakly.
void extraCleanup(OBObject* self, OBSel) {
    obSend<void>(self, obSel("setAccessibilityContainer:"), Ref<OBObject>());
    // parentRep is not among the guarded keys, so it can be read here although the flag is already
    // up. Without this step the parent could go on listing a child that has left.
    if (Ref<OBObject> parent = read(self, "parentRep").object()) rvaxInvalidateChildrenImmediately(parent.get());
    Ref<OBObject> element = __RVAccessibilityGetAssociatedObject(self, &kContainerCache);
    Weak<OBObject> rep(self);
    RVAccessibilityPerformBlockOnMainThread([element, rep] {
        if (auto* e = dynamic_cast<RVDRepContainerAccessibilityElement*>(element.get())) {
            // The order counts: the element drops its children while it still has its rep, then
            // lets go of the rep, and is unregistered last.
            rvaxInvalidateChildrenImmediately(e);
            e->setRep(nullptr);
            rvaxAccessibilityUnregister(e);
        }
        // By the time the block runs the rep may be gone; the lock then gives null and there is
        // nothing left to unregister.
        if (Ref<OBObject> r = rep.lock()) rvaxAccessibilityUnregister(r.get());
    });
}

// Only raises the flag and leaves the cached list in place. The next rebuild needs the old
// elements to match them with the engine's new knobs.
void invalidateKnobs(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    __RVAccessibilitySetAssociatedBool(self, &kKnobCacheInvalid, true);
}

// The hooks of RVDRepAccessibilityExtras are optional, so each is sent only after the rep has been
// found to respond to it.
void tellExtras(OBObject* self, const char* selector) {
    const OBSel sel = obSel(selector);
    if (rvaxRespondsToSelectorFromExtrasProtocol(self, sel, OBRegistry::shared().protocolNamed("RVDRepAccessibilityExtras")))
        obSend<void>(self, sel);
}

// The engine handles the change first, so the hook sees the rep in its new state. The deselecting
// counterpart keeps the same order.
void becameSelected(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    tellExtras(self, "rvaxBecameSelected");
}

void becameNotSelected(OBObject* self, OBSel sel) {
    RVAccessibilitySuper(category, self, sel);
    tellExtras(self, "rvaxBecameNotSelected");
}

// Clears the offset left by an earlier drag, so that a new drag does not start from another rep's
// value.
void dragDidBegin(OBObject* self, OBSel sel) {
    rvaxSuperBoxed(category, self, sel);
    currentRepDragOffset = {};
}

// Speaks the size on every resize step the engine reports.
void resizing(OBObject* self, OBSel sel, OBObject* tracker) {
    rvaxSuperBoxed(category, self, sel, {OBValue(Ref<OBObject>(tracker))});
    // The size is taken from the tracker, which knows the bounds of the resize in progress, and
    // not from the rep's own frame.
    const GFRect bounds = rvaxGFRectValueForKey(tracker, "currentBoundsForStandardKnobs");
    Ref<OBObject> icc = controllerOf(self);
    Ref<OBObject> ruler = ask(icc.get(), "rvaxRulerUnitsInstance");
    // The engine has done its resize step by now; without a ruler only the announcement is
    // dropped.
    if (!ruler) return;
    const int64_t units = rvaxRulerUnitsOf(ruler.get());
    // Units 0 and 1 are spoken with two decimals and the others as whole numbers. A value of 2.5
    // becomes 2.50 in the first case, while 127.6 becomes 128 in the second.
    const char* number = units == 0 || units == 1 ? "%.2f %@" : "%.0f %@";
    std::string unit = rvaxRulerUnitName(ruler.get());
    // The cast to unsigned char is required: std::tolower has undefined behaviour for negative
    // values, which a plain char can hold for bytes outside ASCII.
    for (char& c : unit) c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::string width = obStringWithFormat(number, rvaxRulerConvertPoints(ruler.get(), bounds.size.width), unit);
    const std::string height = obStringWithFormat(number, rvaxRulerConvertPoints(ruler.get(), bounds.size.height), unit);
    UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification,
                                      OBValue(obStringWithFormat(RVAccessibilityLocalizedString("object.resize.size.formatter"), width, height)));
}

// Gives other classes the guarded read, so their lookups by key on a rep being removed are refused
// in the same way as those made here.
OBValue valueForKey(OBObject* self, OBSel, std::string key) { return read(self, key); }

// Children are loaded on the main thread only, and only while the canvas can be reached. A rep
// being removed is therefore never ready, which keeps its children from being loaded again.
bool readyToLoadChildren(OBObject* self, OBSel) { return OBThread::isMainThread() && canvasOf(self) != nullptr; }

// The added layers that are elements or hold some.
void addLayers(OBObject* self, std::vector<Ref<OBObject>>& children) {
    static const OBSel sel = obSel("addAdditionalChildLayersToArray:");
    // The engine method is optional, so a rep without it simply adds no layers.
    if (!obRespondsToSelector(self, sel)) return;
    std::vector<Ref<UXLayer>> layers;
    // The engine fills the array inside a guarded call. When that call returns true,
    // RVAccessibilityAbort is called before the array is looked at.
    if (__RVAccessibilityPerformSafeBlock([&] { obSend<void>(self, sel, &layers); })) RVAccessibilityAbort();
    for (const Ref<UXLayer>& layer : layers) {
        const int64_t count = layer ? obSend<int64_t>(layer.get(), obSel("accessibilityElementCount")) : 0;
        // A null layer has count 0 and is dropped. INT64_MAX is not accepted as a number of
        // elements, so a layer that answers it gets in only if it is an element itself.
        if (layer && (UXAccessibility::isElement(layer.get()) || (count >= 1 && count != INT64_MAX))) children.emplace_back(layer.get());
    }
}

// The views a rep keeps over the canvas (a widget's sub-canvases, players, web pages): the reader walks into
// them as it walks into any view.
void addViews(OBObject* self, std::vector<Ref<OBObject>>& children) {
    static const OBSel sel = obSel("addChildViewsToArray:");
    if (!obRespondsToSelector(self, sel)) return;
    std::vector<Ref<UXView>> views;
    if (__RVAccessibilityPerformSafeBlock([&] { obSend<void>(self, sel, &views); })) RVAccessibilityAbort();
    for (const Ref<UXView>& view : views)
        if (view && !UXAccessibility::isHiddenFromReader(view.get()) && view->alpha() > 0) children.emplace_back(view.get());
}

// A container rep's children are the container elements of its child reps, then the layers it adds; any rep's
// are the views it adds.
OBArray loadChildren(OBObject* self, OBSel, OBArray collection) {
    // When the rep's elements are hidden, the collection goes back untouched and no child is asked
    // for.
    if (UXAccessibility::elementsHidden(self)) return collection;
    std::vector<Ref<OBObject>> children;
    if (rvaxConformsToProtocolNamed(self, "RVDContainerRep")) {
        // The order of collection is child reps, then layers, then views. A child without a canvas
        // and without a cached element answers null here and is passed over.
        for (const Ref<OBObject>& child : rvaxObjectsOf(read(self, "childReps")))
            if (Ref<OBObject> element = obSend<Ref<OBObject>>(child.get(), obSel("rvaxAccessibilityElement"))) {
                // Each child loads its own children before it is adopted, so one call on a
                // container works its way down through the container elements below it.
                rvaxEnsureChildrenAreLoaded(element.get());
                children.push_back(element);
            }
        addLayers(self, children);
    }
    addViews(self, children);
    return rvaxAdoptChildren(self, children, std::move(collection), false);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDRepAccessibility);

// Describes the category that is laid over RVDRep and wires each selector to a function above. The
// static flag makes repeated calls harmless, since a second one returns before defining anything.
void obRegisterRVDRepAccessibility(OBRegistry& r) {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // The protocol is declared before the category adopts it. The removal code and tellExtras
    // later look it up by this same name, so the spelling must agree in all these places.
    r.protocol("RVDRepAccessibilityExtras")
        .optional<void()>("rvaxPerformExtraCleanupTasksPriorToRemovalFromCanvas")
        .optional<void()>("rvaxBecameSelected")
        .optional<void()>("rvaxBecameNotSelected");
    // The unary plus turns the lambda into a plain function pointer, so one answer can be
    // registered under several selectors.
    auto no = +[](OBObject*, OBSel) { return false; };
    auto yes = +[](OBObject*, OBSel) { return true; };
    // Most behaviour can be overridden by selector, because the functions above ask the rep by
    // message. Where they call each other directly, as with canBeSelected in the hint, replacing
    // the selector does not change the caller.
    RVAccessibilitySafeCategoryDefinition d("RVDRepAccessibility", "RVDRep");
    d.adopts("RVAccessibilitySelectableElement").adopts("RVAccessibilityContainer").adopts("RVDRepAccessibilityExtras");
    d.method("rvaxWasExplicitlyFocused", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kWasFocused); })
        .method("rvaxSetWasExplicitlyFocused:", +[](OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, &kWasFocused, v); })
        .method("_rvaxKnobAccessibilityElementsCache",
                +[](OBObject* self, OBSel) { return rvaxObjectsOf(__RVAccessibilityGetAssociatedValue(self, &kKnobCache)); })
        .method("_rvaxKnobElementCacheIsInvalid", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kKnobCacheInvalid); })
        .method("_rvaxSetKnobElementCacheIsInvalid:",
                +[](OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, &kKnobCacheInvalid, v); })
        .method("_rvaxShouldPreventAccessToCanvas", +[](OBObject* self, OBSel) { return preventsCanvas(self); })
        .method("_rvaxSetShouldPreventAccessToCanvas:",
                +[](OBObject* self, OBSel, bool v) { __RVAccessibilitySetAssociatedBool(self, &kPreventCanvas, v); })
        .method("_rvaxRepContainerElementCache", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedObject(self, &kContainerCache); })
        .classMethod("rvaxCurrentRepDragOffset", +[](OBObject*, OBSel) { return currentRepDragOffset; })
        .classMethod("rvaxSetCurrentRepDragOffset:", +[](OBObject*, OBSel, GFPoint p) { currentRepDragOffset = p; })
        // Accessors.
        .method("rvaxCanvas", +[](OBObject* self, OBSel) { return canvasOf(self); })
        .method("rvaxInteractiveCanvasController", +[](OBObject* self, OBSel) { return controllerOf(self); })
        .method("rvaxIsInInteractiveCanvas", +[](OBObject* self, OBSel) { return controllerOf(self) != nullptr; })
        .method("rvaxCanvasView", +[](OBObject* self, OBSel) { return canvasViewOf(self); })
        .method("rvaxCanvasViewController", +[](OBObject* self, OBSel) { return ask(controllerOf(self).get(), "rvaxCanvasViewController"); })
        .method("rvaxParentRep", +[](OBObject* self, OBSel) { return readAs(self, "parentRep", "RVDRepAccessibility"); })
        .method("rvaxInfo", +[](OBObject* self, OBSel) { return read(self, "info").object(); })
        .method("rvaxLayout", +[](OBObject* self, OBSel) { return readAs(self, "layout", "RVDLayoutAccessibility"); })
        .method("rvaxIsSelected", +[](OBObject* self, OBSel) { return isSelected(self); })
        .method("rvaxIsSelectable", +[](OBObject* self, OBSel) { return readBool(self, "isSelectable"); })
        .method("rvaxRepForSelecting", +[](OBObject* self, OBSel) { return repForSelecting(self); })
        .method("rvaxShouldCreateKnobs", +[](OBObject* self, OBSel) { return readBool(self, "shouldCreateKnobs"); })
        .method("rvaxIsLocked", +[](OBObject* self, OBSel) { return isLocked(self); })
        .method("rvaxNaturalBounds", +[](OBObject* self, OBSel) { return readRect(self, "naturalBounds"); })
        .method("rvaxFrameInUnscaledCanvas", +[](OBObject* self, OBSel) { return readRect(self, "frameInUnscaledCanvas"); })
        .method("rvaxLayerFrameInScaledCanvas", +[](OBObject* self, OBSel) { return readRect(self, "layerFrameInScaledCanvas"); })
        .method("rvaxFrameInScreenSpace", +[](OBObject* self, OBSel) { return frameInScreenSpace(self); })
        .method("rvaxTransformToConvertNaturalFromLayerRelative", &naturalFromLayerRelative)
        .method("rvaxComment",
                +[](OBObject* self, OBSel) {
                    // Only an info object that casts to the drawable kind can carry a comment.
                    // Anything else gives an empty string, which rvaxHasComment reads as no
                    // comment.
                    Ref<OBObject> info = rvaxCastAs(read(self, "info").object().get(), "RVDDrawableInfoAccessibility");
                    return info ? obSend<std::string>(info.get(), obSel("rvaxComment")) : std::string();
                })
        .method("rvaxHasComment", +[](OBObject* self, OBSel) { return !obSend<std::string>(self, obSel("rvaxComment")).empty(); })
        .method("rvaxSummaryDescription", +[](OBObject* self, OBSel) { return askString(self, "accessibilityLabel"); })
        .method("rvaxLockedLabel",
                +[](OBObject* self, OBSel) { return isLocked(self) ? RVAccessibilityLocalizedString("canvas.item.locked.label") : std::string(); })
        .method("rvaxLockedHint",
                +[](OBObject* self, OBSel) { return isLocked(self) ? RVAccessibilityLocalizedString("canvas.item.locked.hint") : std::string(); })
        .method("rvaxNeedsEditRotorMenu", +[](OBObject* self, OBSel) { return obSend<bool>(self, obSel("rvaxIsSelected")); })
        .method("rvaxFocusedElement", +[](OBObject* self, OBSel) { return Ref<OBObject>(self); })
        .method("rvaxKnobLabel", +[](OBObject*, OBSel) { return std::string(); })
        .method("rvaxShouldExposeAsAttachmentToken", no)
        .method("rvaxSupportsChangeTracking", no)
        .method("rvaxShouldCreateAccessibilityElementForKnob:", +[](OBObject*, OBSel, OBObject*) { return true; })
        .method("rvaxPerformCleanupTasksPriorToRemovalFromCanvas", +[](OBObject*, OBSel) {})
        // Geometry.
        .method("rvaxConvertNaturalPointFromUnscaledCanvas:",
                +[](OBObject* self, OBSel, GFPoint p) { return enginePoint(self, "convertNaturalPointFromUnscaledCanvas:", p); })
        .method("rvaxConvertNaturalRectFromUnscaledCanvas:",
                +[](OBObject* self, OBSel, GFRect rect) { return engineRect(self, "convertNaturalRectFromUnscaledCanvas:", rect); })
        .method("rvaxConvertNaturalPointToUnscaledCanvas:",
                +[](OBObject* self, OBSel, GFPoint p) { return enginePoint(self, "convertNaturalPointToUnscaledCanvas:", p); })
        .method("rvaxConvertNaturalRectToUnscaledCanvas:",
                +[](OBObject* self, OBSel, GFRect rect) { return engineRect(self, "convertNaturalRectToUnscaledCanvas:", rect); })
        .method("rvaxConvertNaturalRectToScreenSpace:", &naturalRectToScreen)
        .method("rvaxConvertNaturalPointToScreenSpace:",
                +[](OBObject* self, OBSel, GFPoint p) { return naturalRectToScreen(self, {}, GFRect{p, {0, 0}}).origin; })
        .method("rvaxConvertLayerRelativeRectToNaturalRect:",
                +[](OBObject* self, OBSel, GFRect rect) { return GFRectApplyAffineTransform(rect, naturalFromLayerRelative(self, {})); })
        // Knobs, selection and the container element.
        .method("rvaxAccessibilityElement", &containerElement)
        .method("rvaxKnobAccessibilityElements", &knobElements)
        .method("rvaxKnobForTag:", &knobForTag)
        .method("rvaxKnobElementForTag:", &knobElementForTag)
        .method("rvaxNewKnobElementForKnob:", &newKnobElement)
        .method("_rvaxCanBeSelected", &canBeSelected)
        .method("rvaxSelect", &select)
        .method("_rvaxPrimaryEditingController", &primaryEditingController)
        // Descriptions.
        .method("rvaxLayoutDescription", &layoutDescription)
        .method("_rvaxSizeDescription", &sizeDescription)
        .method("_rvaxOriginDescription", &originDescription)
        .method("_rvaxRotationDescription", &rotationDescription)
        .method("_rvaxOriginDescriptionUsingPositionValuesFromInspector", &originFromInspector)
        .method("_rvaxOriginDescriptionRelativeToContainer:", &originRelativeToContainer)
        // The platform's questions.
        .method("isAccessibilityElement", no)
        .method("accessibilityTraits", &traits)
        .method("accessibilityElements", &elements)
        .method("accessibilityElementCount", &rvaxElementCountOfElements)
        .method("accessibilityElementAtIndex:", &rvaxElementOfElementsAtIndex)
        .method("indexOfAccessibilityElement:", &rvaxIndexInElementsOfElement)
        .method("accessibilityContainer", &container)
        .method("accessibilityFrame", +[](OBObject* self, OBSel) { return obSend<GFRect>(self, obSel("rvaxFrameInScreenSpace")); })
        .method("accessibilityHint", &hint)
        .method("accessibilityActivationPoint", &activationPoint)
        .method("_accessibilitySupportsActivateAction", &supportsActivate)
        .method("accessibilityActivate", +[](OBObject* self, OBSel) { return obSend<bool>(self, obSel("rvaxSelect")); })
        .method("_accessibilityParentView", &parentView)
        .method("_accessibilityIsSpeakThisElement", yes)
        .method("_accessibilityTextOperations", &textOperations)
        .method("accessibilityEditOperationAction:", &editOperation)
        .method("accessibilityCustomActions", &customActions)
        // The engine's operations.
        .method("hitRep:", &hitRep)
        .method("i_willBeRemoved", &willBeRemoved)
        .method("rvaxPerformExtraCleanupTasksPriorToRemovalFromCanvas", &extraCleanup)
        .method("invalidateKnobs", &invalidateKnobs)
        .method("becameSelected", &becameSelected)
        .method("becameNotSelected", &becameNotSelected)
        .method("dynamicDragDidBegin", &dragDidBegin)
        .method("dynamicallyResizingWithTracker:", &resizing)
        .method("rvaxValueForKey:", &valueForKey)
        // The children.
        .method("rvaxIsReadyToLoadChildren", &readyToLoadChildren)
        .method("rvaxLoadChildrenIntoCollection:", &loadChildren)
        .method("rvaxChildWillBeRemoved:", &rvaxChildWillBeRemoved)
        .method("rvaxDidInvalidateChildren", +[](OBObject*, OBSel) { RVAccessibilityPostLayoutChangedNotification(); })
        .method("rvaxShouldSortChildrenUsingStandardAlgorithm", yes);
    // Stored once the definition is complete. The overrides that call through to the engine read
    // it when they run, so it has to be set before the first of them is invoked.
    category = d.categoryClass();
}
