/*
 * Adds hyperlink handling to a canvas view controller. A recognizer made during gesture setup asks
 * it which link lies under a touch; once recognized, the gesture goes to the interactive canvas
 * controller if that answers the selector, and otherwise opens the shared link interface. Many
 * methods here only send their own selector to the object, while the impl_ methods hold the
 * behaviour that the table at the end binds to those selectors. New behaviour therefore belongs in
 * an impl_ method or another binding, not in the sending method.
 */
#include "RVWPVynCanvasViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkGestureRecognizer.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkUIController.h"
#include "platform/frameworks/rvreading/app/RVWPRep+RVAAdditions.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/ui/UXMenuController.h"

OB_REGISTERS(RVWPVynCanvasViewController);

bool RVWPVynCanvasViewController::wantsHyperlinkGestureRecognizer() {
    static const OBSel sel = obSel("wantsHyperlinkGestureRecognizer");
    return obSend<bool>(this, sel);
}

void RVWPVynCanvasViewController::impl_setUpGestureRecognizers() {
    // The parent's setup is reached through a super send; a plain send of this selector would come
    // back here.
    obSendSuper<void>(this, obClassOf<RVDVynCanvasViewController>(), OB_SEL("setUpGestureRecognizers"));
    // The first test keeps a repeated setup from adding a second recognizer.
    if (_hyperlink || !wantsHyperlinkGestureRecognizer()) return;
    // The controller holds the recognizer and the recognizer holds the closure, so a strong
    // reference in the closure would close a cycle.
    Weak<RVWPVynCanvasViewController> weak(this);
    _hyperlink = RVWPHyperlinkGestureRecognizer::makeWithTarget_action_hitTest(
        this, obSel("handleHyperlinkGesture:"), [weak](GFPoint p, RVWPRep** rep) -> RVWPHyperlinkField* {
            // The lock keeps the controller alive during the hit test; once it is gone, the answer
            // is no link.
            Ref<RVWPVynCanvasViewController> cvc = weak.lock();
            return cvc ? cvc->hyperlinkFieldAtPoint_rep(p, rep) : nullptr;
        });
    _hyperlink->setDelegate(this);
    addCanvasGestureRecognizer(_hyperlink.get());
}

// A link held down still opens when the finger lifts, whatever the canvas made of the press.
bool RVWPVynCanvasViewController::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* a,
                                                                                                    UXGestureRecognizer* b) {
    // The link recognizer may be either argument, so both are compared. Pairs without it get
    // false, as does every pair before setup and after teardown.
    return _hyperlink && (a == _hyperlink.get() || b == _hyperlink.get());
}

void RVWPVynCanvasViewController::impl_teardown() {
    RVWPHyperlinkUIController* links = RVWPHyperlinkUIController::sharedHyperlinkUIController();
    // The link interface is shared, so its session is ended only when its rep belongs to this
    // canvas. The check runs before the parent's teardown, while the parent's state is still
    // untouched.
    if (links->isInUISession() && rva_interactiveCanvasControllerOfRep(links->rep()) == interactiveCanvasController()) links->endUISession();
    obSendSuper<void>(this, obClassOf<RVDVynCanvasViewController>(), OB_SEL("teardown"));
    _hyperlink = nullptr;
}

RVWPHyperlinkField* RVWPVynCanvasViewController::hyperlinkFieldAtPoint_rep(GFPoint pointInCanvasView, RVWPRep** rep) const {
    // Cleared first, so the early returns below leave no stale rep with the caller.
    if (rep) *rep = nullptr;
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc) return nullptr;
    // Two conversions are needed: view bounds to unscaled canvas for finding the rep, then
    // unscaled canvas to the rep's natural space for finding the field.
    GFPoint unscaled = icc->convertBoundsToUnscaledPoint(pointInCanvasView);
    auto* text = dynamic_cast<RVWPRep*>(icc->hitRep(unscaled));
    if (!text) return nullptr;
    auto* field = dynamic_cast<RVWPHyperlinkField*>(text->smartFieldAtPoint(text->convertNaturalPointFromUnscaledCanvas(unscaled)));
    // Text without a link under the point leaves the rep null, so the caller gets both field and
    // rep or neither.
    if (field && rep) *rep = text;
    return field;
}

// The recognizer's action names this same selector, so a direct call and a real gesture reach the
// same handler.
void RVWPVynCanvasViewController::handleHyperlinkGesture(RVWPHyperlinkGestureRecognizer* recognizer) {
    static const OBSel sel = obSel("handleHyperlinkGesture:");
    obSend<void>(this, sel, recognizer);
}

void RVWPVynCanvasViewController::impl_handleHyperlinkGesture(RVWPHyperlinkGestureRecognizer* recognizer) {
    static const OBSel sel = obSel("handleHyperlinkGesture:");
    // Other states of the gesture are ignored, and a gesture that arrives after teardown opens
    // nothing.
    if (!recognizer || recognizer->state() != UXGestureRecognizerStateRecognized || isTornDown()) return;
    OBObject* icc = interactiveCanvasController();
    // The canvas controller has first claim: if it answers the selector, it gets the recognizer
    // and no link information is shown from here.
    if (obRespondsToSelector(icc, sel)) return obSend<void>(icc, sel, recognizer);
    showHyperlinkInfoForField_inRep(recognizer->hitField(), recognizer->hitRep());
}

void RVWPVynCanvasViewController::showHyperlinkInfoForField_inRep(RVWPHyperlinkField* field, RVWPRep* rep) {
    static const OBSel sel = obSel("showHyperlinkInfoForField:inRep:");
    obSend<void>(this, sel, field, rep);
}

// This is where the default path ends; binding another method to the selector changes what a link
// does without touching the gesture code.
void RVWPVynCanvasViewController::impl_showHyperlinkInfo(RVWPHyperlinkField* field, RVWPRep* rep) {
    RVWPHyperlinkUIController::sharedHyperlinkUIController()->beginUISessionForField_inRep(field, rep);
}

// This and the three questions after it hold no answer themselves; the result comes from whatever
// is bound to the selector, here impl_yesForRep.
bool RVWPVynCanvasViewController::shouldSelectAndShowEditMenuOnFirstTapForRep(RVDRep* rep) {
    static const OBSel sel = obSel("shouldSelectAndShowEditMenuOnFirstTapForRep:");
    return obSend<bool>(this, sel, rep);
}

bool RVWPVynCanvasViewController::shouldPreventGestureFromEditingController(OBObject* gesture) {
    static const OBSel sel = obSel("shouldPreventGestureFromEditingController:");
    return obSend<bool>(this, sel, gesture);
}

bool RVWPVynCanvasViewController::shouldIgnoreTextGestures() {
    static const OBSel sel = obSel("shouldIgnoreTextGestures");
    return obSend<bool>(this, sel);
}

bool RVWPVynCanvasViewController::shouldHideCanvasLayerInMagnifier() {
    static const OBSel sel = obSel("shouldHideCanvasLayerInMagnifier");
    return obSend<bool>(this, sel);
}

void RVWPVynCanvasViewController::hideEditMenu() {
    static const OBSel sel = obSel("hideEditMenu");
    obSend<void>(this, sel);
}

// The menu controller is shared, so this hides the menu no matter which view brought it up.
void RVWPVynCanvasViewController::impl_hideEditMenu() { UXMenuController::sharedMenuController()->setMenuVisible(false); }

void RVWPVynCanvasViewController::obRegister(OBRegistry& r) {
    // The names must match the selectors sent above, colons included, or the sends won't find
    // these methods. impl_yes is bound to two selectors, so changing it alters both the wish for a
    // link recognizer and the answer about the magnifier.
    r.def<RVWPVynCanvasViewController, RVDVynCanvasViewController>("RVWPVynCanvasViewController")
        .factory([] { return Ref<OBObject>(RVWPVynCanvasViewController::make()); })
        .adopts("UXGestureRecognizerDelegate")
        .exposed("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                 &RVWPVynCanvasViewController::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer)
        .exposed("hyperlinkGestureRecognizer", &RVWPVynCanvasViewController::hyperlinkGestureRecognizer)
        .dispatched("wantsHyperlinkGestureRecognizer", &RVWPVynCanvasViewController::impl_yes)
        .dispatched("setUpGestureRecognizers", &RVWPVynCanvasViewController::impl_setUpGestureRecognizers)
        .dispatched("teardown", &RVWPVynCanvasViewController::impl_teardown)
        .dispatched("handleHyperlinkGesture:", &RVWPVynCanvasViewController::impl_handleHyperlinkGesture)
        .dispatched("showHyperlinkInfoForField:inRep:", &RVWPVynCanvasViewController::impl_showHyperlinkInfo)
        .dispatched("shouldSelectAndShowEditMenuOnFirstTapForRep:", &RVWPVynCanvasViewController::impl_yesForRep)
        .dispatched("shouldPreventGestureFromEditingController:", &RVWPVynCanvasViewController::impl_noForGesture)
        .dispatched("shouldIgnoreTextGestures", &RVWPVynCanvasViewController::impl_no)
        .dispatched("shouldHideCanvasLayerInMagnifier", &RVWPVynCanvasViewController::impl_yes)
        .dispatched("hideEditMenu", &RVWPVynCanvasViewController::impl_hideEditMenu);
}
