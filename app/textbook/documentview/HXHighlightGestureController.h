#pragma once
// The reader's highlight gestures on the canvas: a finger or a stylus dragged
// over text highlights it word by word (through the highlight controller of the
// text rep under the touch), a finger resting on a word shows the loupe, and a
// press on a margin-note marker opens its note. The canvas view controller
// makes it while setting up its own gestures and adds its dependencies on these
// four recognizers. Main thread only.

#include "app/textbook/documentview/HXTimeoutDragGestureRecognizerDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class DXMarginNote;
class DXMarginNotesController;
class HXInteractiveCanvasController;
class HXTimeoutDragGestureRecognizer;
class HXTimeoutLongPressGestureRecognizer;
class HXWPHighlightController;
class HXWPRep;
class OBRegistry;
class RVDInteractiveCanvasController;
class UXGestureRecognizer;
class UXLongPressGestureRecognizer;
class UXTouch;

class HXHighlightGestureController : public OBObject, public HXTimeoutDragGestureRecognizerDelegate {
public:
    static Ref<HXHighlightGestureController> make();
    ~HXHighlightGestureController() override;

    RVDInteractiveCanvasController* interactiveCanvasController() const;
    void setInteractiveCanvasController(OBObject* controller);
    HXTimeoutDragGestureRecognizer* highlightGestureRecognizer() const noexcept { return mHighlightGestureRecognizer.get(); }
    HXTimeoutDragGestureRecognizer* stylusHighlightGestureRecognizer() const noexcept { return _stylusHighlightGestureRecognizer.get(); }
    HXTimeoutLongPressGestureRecognizer* likelyHighlightGestureRecognizer() const noexcept { return mLikelyHighlightGestureRecognizer.get(); }
    UXLongPressGestureRecognizer* marginNotesGestureRecognizer() const noexcept { return mMarginNotesGestureRecognizer.get(); }
    HXWPRep* trackingRep() const noexcept { return mTrackingRep.get(); }
    DXMarginNote* trackingMarginNote() const noexcept { return mTrackingMarginNote.get(); }
    OBObject* trackingNotesOwner() const noexcept { return mTrackingNotesOwner.get(); }
    bool handlingGesture() const noexcept { return _handlingGesture; }

    // Makes the four recognizers and attaches them to the canvas view.
    void setUpGestureRecognizers();
    // The finger, likely-highlight and margin-note recognizers; the stylus keeps its state.
    void setEnabled(bool enabled);
    // Lets go of the recognizers and the canvas controller. A highlight still being dragged is dropped (nothing
    // is stored) and the loupe stops.
    void teardown();

    bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) override;
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* recognizer,
                                                                              UXGestureRecognizer* other) override;
    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) override;
    GFPoint dragGestureRecognizer_requiredMovementForTouch(HXTimeoutDragGestureRecognizer* recognizer, UXTouch* touch) override;

    void p_highlightGesture(UXGestureRecognizer* gesture);
    void p_likelyHighlightGesture(UXGestureRecognizer* gesture);
    void p_marginNoteGesture(UXGestureRecognizer* gesture);

    static void obRegister(OBRegistry&);

    // A finger's drag begins once it has moved this far across or down (or up).
    static constexpr GFPoint kRequiredMovement{10.64, 16};

private:
    HXHighlightGestureController() = default;
    HXInteractiveCanvasController* hxCanvasController() const;
    GFPoint unscaledLocationOf(UXGestureRecognizer* gesture) const;
    GFPoint unscaledLocationOf(UXTouch* touch) const;
    HXWPRep* textRepAt(GFPoint unscaled) const;
    HXWPHighlightController* highlightControllerOf(HXWPRep* rep) const;
    bool isOnHighlight(GFPoint unscaled) const;
    bool p_canHighlightAtPoint(GFPoint unscaled) const;
    bool p_isLikelyHighlightTouchAtPoint(GFPoint unscaled) const;
    OBObject* marginNotesOwnerAt(GFPoint unscaled) const;
    DXMarginNotesController* marginNotesControllerOf(OBObject* owner) const;
    DXMarginNote* marginNoteAt(OBObject* owner, GFPoint unscaled) const;
    bool isStylusGesture(UXGestureRecognizer* gesture) const;
    void beginDrag(GFPoint p);
    void endDrag(GFPoint p, bool accept);
    GFPoint p_clampPointToLine(GFPoint p) const;
    void p_beginMagnification(HXWPRep* rep, GFPoint p);
    void p_moveLoupe(GFPoint p);
    void p_stopMagnification();
    void highlightGestureFinished();

    Weak<OBObject> mInteractiveCanvasController;
    Ref<HXTimeoutDragGestureRecognizer> mHighlightGestureRecognizer;
    Ref<HXTimeoutLongPressGestureRecognizer> mLikelyHighlightGestureRecognizer;
    Ref<UXLongPressGestureRecognizer> mMarginNotesGestureRecognizer;
    bool mMagnifying = false;
    Ref<HXWPRep> mTrackingRep;
    Ref<OBObject> mTrackingNotesOwner;
    Ref<DXMarginNote> mTrackingMarginNote;
    GFPoint mLongPressGestureStartPoint{};
    bool mHighlighting = false;
    bool mTrackingHighlight = false;
    bool _handlingGesture = false;
    Ref<HXTimeoutDragGestureRecognizer> _stylusHighlightGestureRecognizer;
};
