/*
 * Turns presses and drags on the canvas into text highlights and margin-note presses. Recognizers
 * on the canvas view have this object as target and delegate: the delegate methods turn away
 * touches on unsuitable places, and the action methods run what is left. The likely-highlight
 * press and the finger drag share the tracked rep and the loupe, so the press can set both up and
 * the drag carry on with them. The highlight itself is made by the text rep's highlight
 * controller. The canvas controller must be set before setUpGestureRecognizers, and teardown
 * undoes both.
 */
#include "HXHighlightGestureController.h"

#include "app/reader/annotations/views/DXMarginNote.h"
#include "app/reader/annotations/views/DXMarginNotesController.h"
#include "app/textbook/annotations/canvas/HXWPHighlightController.h"
#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXTimeoutDragGestureRecognizer.h"
#include "app/textbook/documentview/HXTimeoutLongPressGestureRecognizer.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkUIController.h"
#include "platform/frameworks/rvreading/app/RVWPTextMagnifierHorizontalRanged.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/canvas/RVWPWordMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchType.h"

#include <algorithm>

OB_REGISTERS(HXHighlightGestureController);

namespace {

// The finger's drag and the likely press share one minimum. The likely press's longer maximum is
// lent to the drag once the loupe is up: 1.6 - 0.25 = 1.35 for the restarted timer.
constexpr double kFingerMinimumPress = 0.25, kFingerMaximumPress = 0.6;
constexpr double kStylusMaximumPress = 1.6;
constexpr double kLikelyMaximumPress = 1.6;
constexpr GFFloat kAllowableMovement = 8;

bool isOver(UXGestureRecognizerState s) {
    return s == UXGestureRecognizerStateEnded || s == UXGestureRecognizerStateCancelled || s == UXGestureRecognizerStateFailed;
}

}  // namespace

Ref<HXHighlightGestureController> HXHighlightGestureController::make() { return adopt(new HXHighlightGestureController()); }

// An explicit teardown beforehand does no harm: the second run finds the members already cleared.
HXHighlightGestureController::~HXHighlightGestureController() { teardown(); }

RVDInteractiveCanvasController* HXHighlightGestureController::interactiveCanvasController() const {
    // The canvas controller is held weakly, so this is null once it has gone and callers have to
    // test for it. The pointer returned does not keep the controller alive.
    return dynamic_cast<RVDInteractiveCanvasController*>(mInteractiveCanvasController.lock().get());
}

HXInteractiveCanvasController* HXHighlightGestureController::hxCanvasController() const {
    // Null as well for a canvas controller of another class. The touch tests built on this then
    // answer false, so no touch is taken.
    return dynamic_cast<HXInteractiveCanvasController*>(interactiveCanvasController());
}

void HXHighlightGestureController::setInteractiveCanvasController(OBObject* controller) {
    // An object that is not an RVDInteractiveCanvasController is stored as null. Recognizers
    // already set up stay on the view they were added to; only the lookup changes.
    mInteractiveCanvasController = Weak<OBObject>(dynamic_cast<RVDInteractiveCanvasController*>(controller));
}

// --- Recognizers ------------------------------------------------------------------------------------------

void HXHighlightGestureController::setUpGestureRecognizers() {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    UXView* canvasView = icc ? icc->canvasView() : nullptr;
    // The finger recognizer stands for the whole set, so a second call adds nothing. After a
    // teardown the set can be made again, but only once a canvas controller has been set again
    // too.
    if (!canvasView || mHighlightGestureRecognizer) return;
    const OBSel highlight = obSel("p_highlightGesture:");

    _stylusHighlightGestureRecognizer = HXTimeoutDragGestureRecognizer::makeWithTarget_action(this, highlight);
    // No minimum press: a stylus starts marking without the finger's wait.
    _stylusHighlightGestureRecognizer->setMinimumPressDuration(0);
    _stylusHighlightGestureRecognizer->setMaximumPressDuration(kStylusMaximumPress);
    uxSetAllowedTouchTypes(_stylusHighlightGestureRecognizer.get(), {UXTouchTypeStylus});
    _stylusHighlightGestureRecognizer->setStylus(true);
    _stylusHighlightGestureRecognizer->setDelegate(this);
    canvasView->addGestureRecognizer(_stylusHighlightGestureRecognizer.get());

    mHighlightGestureRecognizer = HXTimeoutDragGestureRecognizer::makeWithTarget_action(this, highlight);
    mHighlightGestureRecognizer->setMinimumPressDuration(kFingerMinimumPress);
    mHighlightGestureRecognizer->setMaximumPressDuration(kFingerMaximumPress);
    mHighlightGestureRecognizer->setAllowableMovement(kAllowableMovement);
    mHighlightGestureRecognizer->setDelegate(this);
    canvasView->addGestureRecognizer(mHighlightGestureRecognizer.get());
    // Recognizers form a chain here: the finger's drag waits for the stylus drag to fail, and the
    // scroll view's pan waits for the finger's drag. Without the second link a drag meant to
    // highlight would scroll the canvas as well.
    mHighlightGestureRecognizer->requireGestureRecognizerToFail(_stylusHighlightGestureRecognizer.get());
    if (RVDScrollView* scroll = icc->scrollView())
        if (UXGestureRecognizer* pan = scroll->panGestureRecognizer()) pan->requireGestureRecognizerToFail(mHighlightGestureRecognizer.get());

    mLikelyHighlightGestureRecognizer =
        HXTimeoutLongPressGestureRecognizer::makeWithTarget_action(this, obSel("p_likelyHighlightGesture:"));
    uxSetAllowedTouchTypes(mLikelyHighlightGestureRecognizer.get(), {UXTouchTypeDirect});
    mLikelyHighlightGestureRecognizer->setMinimumPressDuration(kFingerMinimumPress);
    mLikelyHighlightGestureRecognizer->setMaximumPressDuration(kLikelyMaximumPress);
    mLikelyHighlightGestureRecognizer->setAllowableMovement(kAllowableMovement);
    mLikelyHighlightGestureRecognizer->setDelegate(this);
    canvasView->addGestureRecognizer(mLikelyHighlightGestureRecognizer.get());
    // The likely press also gives way to the stylus, so a stylus drag does not bring up the loupe.
    mLikelyHighlightGestureRecognizer->requireGestureRecognizerToFail(_stylusHighlightGestureRecognizer.get());
    mHighlightGestureRecognizer->setDependentGestureRecognizer(mLikelyHighlightGestureRecognizer.get());
    _stylusHighlightGestureRecognizer->setDependentGestureRecognizer(mLikelyHighlightGestureRecognizer.get());

    mMarginNotesGestureRecognizer =
        UXGestureRecognizer::makeWithTarget_action<UXLongPressGestureRecognizer>(this, obSel("p_marginNoteGesture:"));
    // With no minimum press the note lights up as soon as it is touched.
    mMarginNotesGestureRecognizer->setMinimumPressDuration(0);
    mMarginNotesGestureRecognizer->setDelegate(this);
    // Both drags wait for the note press to fail, so a press on a margin note does not start a
    // highlight under it. The delegate lets this recognizer have only touches that lie on a note,
    // so elsewhere it does not claim the touch.
    mHighlightGestureRecognizer->requireGestureRecognizerToFail(mMarginNotesGestureRecognizer.get());
    _stylusHighlightGestureRecognizer->requireGestureRecognizerToFail(mMarginNotesGestureRecognizer.get());
    canvasView->addGestureRecognizer(mMarginNotesGestureRecognizer.get());
}

void HXHighlightGestureController::setEnabled(bool enabled) {
    // Before set-up and after teardown the members are null and the call does nothing; the value
    // is not remembered for recognizers made later.
    for (UXGestureRecognizer* r : {static_cast<UXGestureRecognizer*>(mHighlightGestureRecognizer.get()),
                                   static_cast<UXGestureRecognizer*>(mLikelyHighlightGestureRecognizer.get()),
                                   static_cast<UXGestureRecognizer*>(mMarginNotesGestureRecognizer.get())})
        if (r) r->setEnabled(enabled);
}

void HXHighlightGestureController::teardown() {
    if (mTrackingRep || mTrackingMarginNote || mTrackingNotesOwner)
        RVU_ASSERT_FAILURE("-[HXHighlightGestureController dealloc]", "highlight gesture being torn down while tracking");
    // A drag still under way is dropped: the temporary highlight goes and nothing is stored.
    if (mTrackingHighlight) endDrag(mLongPressGestureStartPoint, false);
    p_stopMagnification();
    // The lit note is found through its owner, as the span above was ended through the tracked
    // rep, so both references are released only after this.
    if (mTrackingNotesOwner)
        if (DXMarginNotesController* notes = marginNotesControllerOf(mTrackingNotesOwner.get())) notes->unhighlightAllMarginNotes();
    mTrackingRep = nullptr;
    mTrackingNotesOwner = nullptr;
    mTrackingMarginNote = nullptr;
    mHighlighting = mTrackingHighlight = false;
    // The list holds strong references, so a recognizer stays alive while it is taken off its
    // view.
    for (Ref<UXGestureRecognizer> r : {Ref<UXGestureRecognizer>(_stylusHighlightGestureRecognizer), Ref<UXGestureRecognizer>(mHighlightGestureRecognizer),
                                       Ref<UXGestureRecognizer>(mLikelyHighlightGestureRecognizer), Ref<UXGestureRecognizer>(mMarginNotesGestureRecognizer)}) {
        if (!r) continue;
        // This may run from the destructor, so no recognizer may go on pointing here as its
        // delegate. It is cleared before the removal, so that the removal cannot call back.
        r->setDelegate(nullptr);
        if (UXView* view = r->view()) view->removeGestureRecognizer(r.get());
    }
    _stylusHighlightGestureRecognizer = nullptr;
    mHighlightGestureRecognizer = nullptr;
    mLikelyHighlightGestureRecognizer = nullptr;
    mMarginNotesGestureRecognizer = nullptr;
    mInteractiveCanvasController = Weak<OBObject>();
}

// --- Where a touch lies -----------------------------------------------------------------------------------

GFPoint HXHighlightGestureController::unscaledLocationOf(UXGestureRecognizer* gesture) const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    // Without a canvas controller or a gesture the answer is the origin, {0, 0}.
    // p_highlightGesture checks for both before it asks.
    if (!icc || !gesture) return {};
    // A drag answers its touch-down point while it has just begun.
    auto* drag = dynamic_cast<HXTimeoutDragGestureRecognizer*>(gesture);
    return icc->convertBoundsToUnscaledPoint(drag ? drag->locationInView(icc->canvasView()) : gesture->locationInView(icc->canvasView()));
}

GFPoint HXHighlightGestureController::unscaledLocationOf(UXTouch* touch) const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc || !touch) return {};
    return icc->convertBoundsToUnscaledPoint(touch->locationInView(icc->canvasView()));
}

HXWPRep* HXHighlightGestureController::textRepAt(GFPoint unscaled) const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    // A hit on a rep of another class gives null; the search does not go on for a text rep
    // elsewhere at the point.
    return icc ? dynamic_cast<HXWPRep*>(icc->hitRep(unscaled)) : nullptr;
}

HXWPHighlightController* HXHighlightGestureController::highlightControllerOf(HXWPRep* rep) const {
    return rep ? dynamic_cast<HXWPHighlightController*>(rep->highlightController()) : nullptr;
}

bool HXHighlightGestureController::isOnHighlight(GFPoint unscaled) const {
    // Touches on an existing highlight are treated apart: the stylus drag refuses them, the
    // finger's drag needs no movement to begin, and a press released without a span opens the
    // editor there.
    HXWPHighlightController* highlights = highlightControllerOf(textRepAt(unscaled));
    return highlights && highlights->isCanvasPointOnHighlight(unscaled);
}

bool HXHighlightGestureController::p_canHighlightAtPoint(GFPoint unscaled) const {
    HXInteractiveCanvasController* icc = hxCanvasController();
    // Writing highlights is asked for here, while the delegate's first test asks only for reading
    // them. Where highlights can be read but not written, margin notes can therefore still be
    // pressed although no drag begins.
    if (!icc || !icc->supportsWritingHighlights()) return false;
    HXWPHighlightController* highlights = highlightControllerOf(textRepAt(unscaled));
    return highlights && highlights->shouldBeginDragHighlightAtPoint(unscaled);
}

bool HXHighlightGestureController::p_isLikelyHighlightTouchAtPoint(GFPoint unscaled) const {
    HXInteractiveCanvasController* icc = hxCanvasController();
    if (!icc) return false;
    const RVWPWordMetrics word = icc->wordMetricsAtPoint(unscaled);
    if (!word.found || GFRectIsNull(word.rect)) return false;
    // A box a little wider than the word and reaching above and below its line, so a finger near the word counts.
    const GFFloat left = GFRectGetMinX(word.rect) - 10;
    // The right edge is measured from the word's start. For a word at x = 100, a width of 20 gives
    // a box from 90 to 135, since the floor of 35 holds up to a width of 50; a width of 60 gives
    // 90 to 145.
    const GFFloat right = GFRectGetMinX(word.rect) + std::max<GFFloat>(word.rect.size.width - 15, 35);
    // The floors keep the box usable for small type: a baseline at 200 with ascent 7 and descent 2
    // gives 190 to 208, not 193 to 202.
    const GFFloat top = word.baseline - std::max<GFFloat>(word.ascent, 10);
    const GFFloat bottom = word.baseline + std::max<GFFloat>(word.descent, 8);
    return unscaled.x >= left && unscaled.x <= right && unscaled.y >= top && unscaled.y <= bottom;
}

OBObject* HXHighlightGestureController::marginNotesOwnerAt(GFPoint unscaled) const {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    RVDCanvas* canvas = icc ? icc->canvas() : nullptr;
    if (!canvas) return nullptr;
    // The test accepts a rep of whatever class that adopts the protocol, so notes need not belong
    // to text.
    RVDRep* rep = canvas->hitRep_withGesture_passingTest(unscaled, nullptr, [](RVDRep* r) {
        return obConformsToProtocol(r, "HXMarginNotesOwner");
    });
    auto* text = dynamic_cast<HXWPRep*>(rep);
    // A text rep names its owner, which may be another object; other reps are the owner
    // themselves. The pointer is not retained, so p_marginNoteGesture takes a reference for the
    // length of the press.
    return text ? text->marginNotesOwner() : rep;
}

DXMarginNotesController* HXHighlightGestureController::marginNotesControllerOf(OBObject* owner) const {
    static const OBSel sel = obSel("marginNotesController");
    // The owner is known only as an object, so it is asked by selector. A null owner or one that
    // does not answer gives null, which lets callers pass on a failed lookup unchecked.
    if (!owner || !obRespondsToSelector(owner, sel)) return nullptr;
    return dynamic_cast<DXMarginNotesController*>(obSendBoxed(owner, sel).object().get());
}

DXMarginNote* HXHighlightGestureController::marginNoteAt(OBObject* owner, GFPoint unscaled) const {
    DXMarginNotesController* notes = marginNotesControllerOf(owner);
    static const OBSel convert = obSel("convertCanvasPointToOwnerPoint:");
    // A null owner has already made notes null, so the selector test is not reached with it.
    if (!notes || !obRespondsToSelector(owner, convert)) return nullptr;
    // The notes controller looks notes up in the owner's coordinates, hence the conversion from
    // canvas coordinates first.
    return notes->marginNoteAtPoint(obSend<GFPoint>(owner, convert, unscaled));
}

bool HXHighlightGestureController::isStylusGesture(UXGestureRecognizer* gesture) const {
    auto* drag = dynamic_cast<HXTimeoutDragGestureRecognizer*>(gesture);
    // Decided by the flag given at set-up, not by the touch. The two press recognizers are not
    // drags and answer false.
    return drag && drag->isStylus();
}

// --- The delegate -----------------------------------------------------------------------------------------

bool HXHighlightGestureController::gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) {
    HXInteractiveCanvasController* icc = hxCanvasController();
    // Turned away before any hit test while the canvas scrolls or waits on layout.
    if (!icc || !icc->supportsReadingHighlights() || icc->currentlyScrolling() || icc->currentlyWaitingOnThreadedLayoutAndRender())
        return false;
    const GFPoint p = unscaledLocationOf(touch);
    if (recognizer == mHighlightGestureRecognizer.get()) return p_canHighlightAtPoint(p);
    // Having no minimum press, the stylus drag would otherwise claim a mere tap on an existing
    // highlight, so those touches are refused.
    if (recognizer == _stylusHighlightGestureRecognizer.get()) return !isOnHighlight(p) && p_canHighlightAtPoint(p);
    // Narrower than the finger's own test: the touch must also lie close to a word. A touch in a
    // blank part of a line can still become a drag, but without the likely press before it.
    if (recognizer == mLikelyHighlightGestureRecognizer.get()) return p_canHighlightAtPoint(p) && p_isLikelyHighlightTouchAtPoint(p);
    if (recognizer == mMarginNotesGestureRecognizer.get()) return marginNoteAt(marginNotesOwnerAt(p), p) != nullptr;
    RVU_ASSERT_FAILURE("-[HXHighlightGestureController gestureRecognizer:shouldReceiveTouch:]", "Unexpected gesture");
    return false;
}

bool HXHighlightGestureController::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* recognizer,
                                                                                                        UXGestureRecognizer*) {
    // The likely press has to run beside the finger's drag, because the drag takes over the rep
    // and the loupe that the press has set up.
    return recognizer == mLikelyHighlightGestureRecognizer.get() || recognizer == _stylusHighlightGestureRecognizer.get();
}

bool HXHighlightGestureController::gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    // Once the drag has left the possible state it has either begun, with its own rep and loupe,
    // or is over. A likely press beginning then would replace the tracked rep under it.
    if (recognizer == mLikelyHighlightGestureRecognizer.get())
        return mHighlightGestureRecognizer && mHighlightGestureRecognizer->state() == UXGestureRecognizerStatePossible;
    return true;
}

GFPoint HXHighlightGestureController::dragGestureRecognizer_requiredMovementForTouch(HXTimeoutDragGestureRecognizer* recognizer,
                                                                                     UXTouch* touch) {
    // A zero distance lets the drag begin without movement. Other touches get the same distance
    // that p_highlightGesture later uses to decide whether a span is shown.
    if ((recognizer && recognizer->isStylus()) || isOnHighlight(unscaledLocationOf(touch))) return {0, 0};
    return kRequiredMovement;
}

// --- The highlight gesture --------------------------------------------------------------------------------

void HXHighlightGestureController::beginDrag(GFPoint p) {
    HXWPHighlightController* highlights = highlightControllerOf(mTrackingRep.get());
    // Without a highlight controller the flag stays false, so there is no span to move or to store
    // later.
    if (!highlights) return;
    mTrackingHighlight = true;
    // The span is anchored where the gesture began and then stretched to the finger at once, so
    // the text crossed before the required distance was reached is included.
    highlights->beginDragHighlightAtPoint(mLongPressGestureStartPoint);
    highlights->moveDragHighlightToPoint(p);
}

void HXHighlightGestureController::endDrag(GFPoint p, bool accept) {
    // With accept false the span is dropped and not stored. This needs mTrackingRep, so the rep
    // must not be released before the drag is ended.
    if (HXWPHighlightController* highlights = highlightControllerOf(mTrackingRep.get())) highlights->endDragHighlightAtPoint_accept(p, accept);
    mTrackingHighlight = false;
}

void HXHighlightGestureController::p_highlightGesture(UXGestureRecognizer* gesture) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc || !gesture) return;
    // The calls below reach the canvas controller and the editor, which may let go of this object;
    // the reference keeps it alive until the action returns.
    Ref<HXHighlightGestureController> hold(this);
    // Comes before the switch, so that the editing begun for a press on a highlight, at the end of
    // the gesture, is not closed again by the same action.
    icc->endEditing();
    const GFPoint p = unscaledLocationOf(gesture);
    const bool stylus = isStylusGesture(gesture);
    switch (gesture->state()) {
    case UXGestureRecognizerStateBegan:
        mHighlighting = true;
        // Stored ahead of the early return: the likely press sets the rep but not this point, and
        // beginDrag anchors the span on it.
        mLongPressGestureStartPoint = p;
        if (mTrackingRep) return;  // the likely-highlight gesture found it
        mTrackingRep = Ref<HXWPRep>(textRepAt(p));
        if (!mTrackingRep) {
            RVU_ASSERT_FAILURE("-[HXHighlightGestureController p_highlightGesture:]", "Gesture shouldn't have fired if we weren't over a text rep");
            return;
        }
        // A stylus marks from the first contact. A finger gets the loupe, and no span until it has
        // moved far enough.
        if (stylus) beginDrag(p);
        else p_beginMagnification(mTrackingRep.get(), p);
        return;
    case UXGestureRecognizerStateChanged: {
        if (!stylus) p_moveLoupe(p);
        auto* drag = dynamic_cast<HXTimeoutDragGestureRecognizer*>(gesture);
        // Measured anew at every change, so a finger's span can come and go: it begins beyond the
        // distance, is dropped on return, and begins again from the same start point. This holds
        // on an existing highlight too, where the gesture itself began without movement.
        const bool far = stylus || (drag && drag->hasMovedDistance(kRequiredMovement));
        if (far) {
            if (!mTrackingHighlight) beginDrag(p);
            else if (HXWPHighlightController* highlights = highlightControllerOf(mTrackingRep.get())) highlights->moveDragHighlightToPoint(p);
        } else if (mTrackingHighlight) {
            endDrag(p, false);  // back near the touch-down: the span goes, the gesture stays
        }
        return;
    }
    case UXGestureRecognizerStateEnded:
        // The loupe is taken down first, before a highlight is stored or the editor opens on the
        // same text.
        if (!stylus) p_stopMagnification();
        if (mTrackingHighlight) {
            endDrag(p, true);
        } else if (!stylus && mTrackingRep && isOnHighlight(p)) {
            // A press on a highlight without a drag: the editor takes it as a double tap there.
            icc->beginEditingRep(mTrackingRep.get());
            // The editor is fetched only after editing has begun on the rep, and one of another
            // class is left alone. The touch is converted to the rep's natural coordinates; the 2
            // is the tap count.
            if (auto* editor = dynamic_cast<RVWPEditingController*>(icc->textInputEditor()))
                editor->tappedInRep_point_tapCount_isTapHold_precise(mTrackingRep.get(), mTrackingRep->convertNaturalPointFromUnscaledCanvas(p), 2,
                                                                     false, false);
        }
        highlightGestureFinished();
        return;
    case UXGestureRecognizerStateCancelled:
    case UXGestureRecognizerStateFailed:
        // No stylus test is needed: p_stopMagnification does nothing when no loupe was raised
        // here.
        p_stopMagnification();
        if (mTrackingHighlight) endDrag(p, false);
        highlightGestureFinished();
        return;
    default:
        RVU_ASSERT_FAILURE("-[HXHighlightGestureController p_highlightGesture:]", "Unexpected gesture state");
    }
}

void HXHighlightGestureController::highlightGestureFinished() {
    // Called once the span has been ended, since endDrag finds the highlight controller through
    // the rep released here. Clearing mHighlighting lets a likely press that ends later do its own
    // clean-up again.
    mTrackingHighlight = false;
    mHighlighting = false;
    mTrackingRep = nullptr;
}

void HXHighlightGestureController::p_likelyHighlightGesture(UXGestureRecognizer* gesture) {
    if (!gesture) return;
    Ref<HXHighlightGestureController> hold(this);
    const UXGestureRecognizerState state = gesture->state();
    if (state == UXGestureRecognizerStateBegan) {
        const GFPoint p = unscaledLocationOf(gesture);
        // Replaces the tracked rep without a check; gestureRecognizerShouldBegin has made sure
        // that the finger's drag has not begun.
        mTrackingRep = Ref<HXWPRep>(textRepAt(p));
        if (mTrackingRep) p_beginMagnification(mTrackingRep.get(), p);
        // The loupe is up: the finger's drag may start until the likely press would have given up.
        if (mHighlightGestureRecognizer && mLikelyHighlightGestureRecognizer)
            mHighlightGestureRecognizer->resetCancelTimerWithTimeout(mLikelyHighlightGestureRecognizer->maximumPressDuration() -
                                                                     mLikelyHighlightGestureRecognizer->minimumPressDuration());
    } else if (isOver(state) && !mHighlighting) {
        // Reached only if no drag has taken over. While mHighlighting is set, the loupe and the
        // rep belong to the drag, and the end of the likely press must leave them alone.
        p_stopMagnification();
        mTrackingRep = nullptr;
    }
}

// --- The margin-note press --------------------------------------------------------------------------------

void HXHighlightGestureController::p_marginNoteGesture(UXGestureRecognizer* gesture) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (!gesture) return;
    Ref<HXHighlightGestureController> hold(this);
    const GFPoint p = unscaledLocationOf(gesture);
    // Looked up from the owner kept since the press began. At the beginning there is normally none
    // yet, so that case asks again after setting the owner.
    DXMarginNotesController* notes = marginNotesControllerOf(mTrackingNotesOwner.get());
    auto sameNote = [&] {
        DXMarginNote* under = mTrackingNotesOwner ? marginNoteAt(mTrackingNotesOwner.get(), p) : nullptr;
        // Notes are compared by annotation and not by object, so a different note object for the
        // same annotation still counts as the one pressed.
        return under && mTrackingMarginNote && under->annotation() == mTrackingMarginNote->annotation();
    };
    switch (gesture->state()) {
    case UXGestureRecognizerStateBegan:
        mTrackingNotesOwner = Ref<OBObject>(marginNotesOwnerAt(p));
        if (!mTrackingNotesOwner) {
            RVU_ASSERT_FAILURE("-[HXHighlightGestureController p_marginNoteGesture:]", "Gesture shouldn't have fired if we weren't over a notes owner");
            return;
        }
        mTrackingMarginNote = Ref<DXMarginNote>(marginNoteAt(mTrackingNotesOwner.get(), p));
        // Lit only if both the controller and the note were found.
        if (DXMarginNotesController* owned = marginNotesControllerOf(mTrackingNotesOwner.get()); owned && mTrackingMarginNote)
            owned->highlightMarginNote(mTrackingMarginNote.get());
        return;
    case UXGestureRecognizerStateChanged:
        if (!notes) return;
        // Works like a button: the note is lit while the finger is over it, goes dark when the
        // finger slides off and lights again on return. Sliding on to a different note does not
        // light that one.
        if (sameNote()) notes->highlightMarginNote(mTrackingMarginNote.get());
        else notes->unhighlightAllMarginNotes();
        return;
    case UXGestureRecognizerStateEnded:
    case UXGestureRecognizerStateCancelled:
        // The editor opens only if the finger is still over the note first pressed; lifting it
        // elsewhere just puts out the light.
        if (sameNote()) {
            static const OBSel willShow = obSel("interactiveCanvasControllerWillShowNoteEditor:"), show = obSel("showEditorForMarginNote:");
            OBObject* delegate = icc ? icc->delegate() : nullptr;
            // The delegate hears of the editor before it is shown. Both messages are sent only to
            // a receiver that answers them.
            if (delegate && obRespondsToSelector(delegate, willShow)) obSend<void>(delegate, willShow, static_cast<OBObject*>(icc));
            if (obRespondsToSelector(mTrackingNotesOwner.get(), show))
                obSendBoxed(mTrackingNotesOwner.get(), show, {OBValue(Ref<OBObject>(mTrackingMarginNote))});
        }
        if (notes) notes->unhighlightAllMarginNotes();
        // Released last, because the lookup and the messages above use both.
        mTrackingMarginNote = nullptr;
        mTrackingNotesOwner = nullptr;
        return;
    // A long press can fail only before it has begun, so no note is tracked or lit at this point.
    case UXGestureRecognizerStateFailed:
    case UXGestureRecognizerStatePossible:
        return;
    default:
        RVU_ASSERT_FAILURE("-[HXHighlightGestureController p_marginNoteGesture:]", "Unexpected gesture state");
    }
}

// --- The loupe --------------------------------------------------------------------------------------------

// The loupe stays centred on the line under the finger.
GFPoint HXHighlightGestureController::p_clampPointToLine(GFPoint p) const {
    HXWPRep* rep = mTrackingRep.get();
    if (!rep) return p;
    // The point is pinned to the text first, so that a finger beyond the rep's edge still leads to
    // a character and its line.
    const GFPoint pinned = rep->pinToNaturalBounds_andLastLineFragment(rep->convertNaturalPointFromUnscaledCanvas(p), true);
    const RVWPLineMetrics line = rep->lineMetricsAtCharIndex(rep->charIndexForPointWithPinning(pinned));
    // With no line to centre on, the loupe simply follows the finger.
    if (!line.found || GFRectIsEmpty(line.selectionRect)) return p;
    // Only y is replaced. In a rep whose coordinates match the canvas, a finger at {120, 305} on a
    // line whose selection runs from 290 to 310 gives {120, 300}, so the loupe slides along the
    // line without bobbing up and down.
    return {p.x, rep->convertNaturalPointToUnscaledCanvas({pinned.x, GFRectGetMidY(line.selectionRect)}).y};
}

void HXHighlightGestureController::p_beginMagnification(HXWPRep* rep, GFPoint p) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc || !rep) return;
    // Clamping works in unscaled canvas coordinates and the loupe takes points of the canvas view,
    // so the conversion comes second.
    const GFPoint at = icc->convertUnscaledToBoundsPoint(p_clampPointToLine(p));
    // The loupe is one shared object; this flag records that it was raised from here, so that only
    // then is it moved or stopped from here.
    mMagnifying = true;
    RVWPTextMagnifierHorizontalRanged::sharedRangedMagnifier()->beginMagnifyingTarget_magnificationPoint_offset_animated(rep, at, {0, 0}, true);
    // An open hyperlink session is ended, so that its interface does not stay up beside the loupe.
    RVWPHyperlinkUIController::sharedHyperlinkUIController()->endUISession();
}

void HXHighlightGestureController::p_moveLoupe(GFPoint p) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    // Changes also arrive when no text rep was found at the beginning and no loupe was raised.
    if (!icc || !mMagnifying) return;
    RVWPTextMagnifierHorizontalRanged::sharedRangedMagnifier()->setMagnificationPoint(icc->convertUnscaledToBoundsPoint(p_clampPointToLine(p)));
}

void HXHighlightGestureController::p_stopMagnification() {
    RVWPTextMagnifierHorizontalRanged* loupe = RVWPTextMagnifierHorizontalRanged::sharedRangedMagnifier();
    // A shared loupe raised elsewhere is left alone, and so is one that no longer has a target.
    if (!mMagnifying || !loupe->target()) return;
    loupe->stopMagnifying(true);
    mMagnifying = false;
}

// --- Registration -----------------------------------------------------------------------------------------

void HXHighlightGestureController::obRegister(OBRegistry& r) {
    using C = HXHighlightGestureController;
    // The recognizers send their actions by the selector strings given in setUpGestureRecognizers,
    // and the delegate methods are exposed by name as well. A renamed p_ action has to be changed
    // in both places, or its gesture no longer finds its method.
    r.def<C, OBObject>("HXHighlightGestureController")
        .factory([] { return Ref<OBObject>(C::make()); })
        .adopts("UXGestureRecognizerDelegate")
        .adopts("HXTimeoutDragGestureRecognizerDelegate")
        .ivar("mHighlightGestureRecognizer", &C::mHighlightGestureRecognizer)
        .ivar("mLikelyHighlightGestureRecognizer", &C::mLikelyHighlightGestureRecognizer)
        .ivar("mMarginNotesGestureRecognizer", &C::mMarginNotesGestureRecognizer)
        .ivar("mMagnifying", &C::mMagnifying)
        .ivar("mTrackingRep", &C::mTrackingRep)
        .ivar("mTrackingNotesOwner", &C::mTrackingNotesOwner)
        .ivar("mTrackingMarginNote", &C::mTrackingMarginNote)
        .ivar("mLongPressGestureStartPoint", &C::mLongPressGestureStartPoint)
        .ivar("mHighlighting", &C::mHighlighting)
        .ivar("mTrackingHighlight", &C::mTrackingHighlight)
        .ivar("_handlingGesture", &C::_handlingGesture)
        .ivar("_stylusHighlightGestureRecognizer", &C::_stylusHighlightGestureRecognizer)
        .function("init", +[](OBObject* self, OBSel) { return Ref<OBObject>(self); })
        .exposed("interactiveCanvasController", &C::interactiveCanvasController)
        .exposed("setInteractiveCanvasController:", &C::setInteractiveCanvasController)
        .exposed("highlightGestureRecognizer", &C::highlightGestureRecognizer)
        .exposed("stylusHighlightGestureRecognizer", &C::stylusHighlightGestureRecognizer)
        .exposed("likelyHighlightGestureRecognizer", &C::likelyHighlightGestureRecognizer)
        .exposed("marginNotesGestureRecognizer", &C::marginNotesGestureRecognizer)
        .exposed("trackingRep", &C::trackingRep)
        .exposed("trackingNotesOwner", &C::trackingNotesOwner)
        .exposed("trackingMarginNote", &C::trackingMarginNote)
        .exposed("handlingGesture", &C::handlingGesture)
        .exposed("setUpGestureRecognizers", &C::setUpGestureRecognizers)
        .exposed("setEnabled:", &C::setEnabled)
        .exposed("teardown", &C::teardown)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &C::gestureRecognizer_shouldReceiveTouch)
        .exposed("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                 &C::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer)
        .exposed("gestureRecognizerShouldBegin:", &C::gestureRecognizerShouldBegin)
        .exposed("dragGestureRecognizer:requiredMovementForTouch:", &C::dragGestureRecognizer_requiredMovementForTouch)
        .exposed("p_highlightGesture:", &C::p_highlightGesture)
        .exposed("p_likelyHighlightGesture:", &C::p_likelyHighlightGesture)
        .exposed("p_marginNoteGesture:", &C::p_marginNoteGesture);
}
