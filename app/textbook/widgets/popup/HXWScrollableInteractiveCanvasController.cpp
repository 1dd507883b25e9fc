/*
 * Gives links in a scrollable sub-canvas the first claim on single taps and long presses, ahead of
 * the base canvas controller. Asking whether a gesture can be handled and handling it both run the
 * same two checks: a link field lies under the point, and the delegate allows it. If either fails,
 * the gesture goes to the base class unchanged. An allowed link is followed when the gesture ends,
 * through the delegate's action or directly.
 */
#include "HXWScrollableInteractiveCanvasController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/canvas/RVWPTwoPartAction.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"

OB_REGISTERS(HXWScrollableInteractiveCanvasController);

namespace {

// Picks the gestures worth a hit test; the delegate still decides on each. A pop-up's provider,
// for one, allows the single tap and refuses the long press, which then goes to the base class.
bool isLinkGestureKind(const std::string& kind) { return kind == RVWPImmediateSingleTap || kind == RVWPLongPress; }

}  // namespace

Ref<HXWScrollableInteractiveCanvasController> HXWScrollableInteractiveCanvasController::make() {
    Ref<HXWScrollableInteractiveCanvasController> c = adopt(new HXWScrollableInteractiveCanvasController());
    c->setUp();
    return c;
}

UXView* HXWScrollableInteractiveCanvasController::viewForZoomingInScrollView(UXScrollView*) { return canvasView(); }

// Returns a hyperlink field or null, and sets the rep only along with a field, so a caller never
// gets a rep without its link.
OBObject* HXWScrollableInteractiveCanvasController::hyperlinkFieldForGesture(RVDGesture* gesture, RVWPRep** rep) const {
    *rep = nullptr;
    const GFPoint point = gesture->unscaledLocationForICC(const_cast<HXWScrollableInteractiveCanvasController*>(this));
    auto* text = dynamic_cast<RVWPRep*>(hitRep_allowsAllReps(point, true));
    // Fields are looked up in the text's own coordinates, so the canvas point is converted first.
    // A hit on anything but a text rep ends here with null.
    auto* field = text ? dynamic_cast<RVWPHyperlinkField*>(text->smartFieldAtPoint(text->convertNaturalPointFromUnscaledCanvas(point)))
                       : nullptr;
    if (field) *rep = text;
    return field;
}

// Permission has to be given: with no delegate, or one that does not answer the selector, links
// are not followed here.
bool HXWScrollableInteractiveCanvasController::allowsHyperlink(RVDGesture* gesture, RVWPRep* rep) {
    static const OBSel sel = obSel("interactiveCanvasController:allowsHyperlinkWithGesture:forRep:");
    OBObject* d = delegate();
    return d && obRespondsToSelector(d, sel) &&
           obSend<bool>(d, sel, static_cast<OBObject*>(this), static_cast<OBObject*>(gesture), static_cast<OBObject*>(rep));
}

bool HXWScrollableInteractiveCanvasController::canHandleGesture(RVDGesture* gesture) {
    RVWPRep* rep = nullptr;
    if (gesture && isLinkGestureKind(gesture->gestureKind()) && hyperlinkFieldForGesture(gesture, &rep) && allowsHyperlink(gesture, rep))
        return true;
    return HXInteractiveCanvasController::canHandleGesture(gesture);
}

bool HXWScrollableInteractiveCanvasController::handleGesture(RVDGesture* gesture) {
    if (gesture && isLinkGestureKind(gesture->gestureKind())) {
        RVWPRep* rep = nullptr;
        if (hyperlinkFieldForGesture(gesture, &rep) && allowsHyperlink(gesture, rep)) {
            // Earlier states of the gesture are claimed as well but do nothing, so the link is
            // followed once and the base class does not act on the same touch.
            if (gesture->gestureState() == RVDGestureStateEnded) followHyperlinkForGesture(gesture);
            return true;
        }
    }
    return HXInteractiveCanvasController::handleGesture(gesture);
}

// The delegate's action for the link when it gives one (its start, then its finish), else the link at once.
bool HXWScrollableInteractiveCanvasController::followHyperlinkForGesture(RVDGesture* gesture) {
    RVWPRep* rep = nullptr;
    // The cast holds because hyperlinkFieldForGesture returns nothing but a hyperlink field or
    // null.
    auto* field = static_cast<RVWPHyperlinkField*>(hyperlinkFieldForGesture(gesture, &rep));
    // Checked again because the method can be called without going through handleGesture.
    if (!field || !allowsHyperlink(gesture, rep)) return false;
    static const OBSel actionSel = obSel("actionForHyperlink:inRep:gesture:");
    OBObject* d = delegate();
    Ref<OBObject> action = d && obRespondsToSelector(d, actionSel)
                               ? obSend<Ref<OBObject>>(d, actionSel, static_cast<OBObject*>(field), static_cast<OBObject*>(rep),
                                                       static_cast<OBObject*>(gesture))
                               : nullptr;
    // A missing action, or one of another type, fails this cast and the link is handled directly
    // below.
    if (auto* twoPart = dynamic_cast<RVWPTwoPartAction*>(action.get())) {
        twoPart->performStartAction();
        twoPart->performFinishAction();
        return true;
    }
    handleHyperlink_hitRep(field, rep);
    return true;
}

void HXWScrollableInteractiveCanvasController::obRegister(OBRegistry& r) {
    using C = HXWScrollableInteractiveCanvasController;
    // The factory goes through make, so an instance created by name gets its setUp too.
    r.def<C, HXInteractiveCanvasController>("HXWScrollableInteractiveCanvasController")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("viewForZoomingInScrollView:", &C::viewForZoomingInScrollView)
        .exposed("allowsHorizontalScrollingForScrollView:", &C::allowsHorizontalScrollingForScrollView)
        .exposed("allowsVerticalRubberbandingForScrollView:", &C::allowsVerticalRubberbandingForScrollView)
        .exposed("scrollViewDidEndZooming:withView:atScale:", &C::scrollViewDidEndZooming_withView_atScale);
}
