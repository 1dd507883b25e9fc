#pragma once
// Where touches meet gesture recognizers: the window hands each touch event
// here. New touches are hit-tested and collected by the recognizers of the hit
// view and its ancestors; recognizers see the touches first, their state
// changes are arbitrated (should-begin, failure requirements, recognizers
// that prevent one another unless simultaneous), and the views then get the
// touches unless a recognizer holds them back or cancelled them. Main thread
// only.

#include "platform/core/OBObject.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXTouch.h"

#include <vector>

class OBRegistry;
class UXEvent;
class UXWindow;

class UXGestureEnvironment : public OBObject {
public:
    static UXGestureEnvironment* shared();

    void deliverTouches(UXEvent* event, UXWindow* window);
    // A recognizer asked for a state.
    void requestState(UXGestureRecognizer* recognizer, UXGestureRecognizerState state);
    // A recognizer left its view or was turned off: it stops, and resets.
    void withdraw(UXGestureRecognizer* recognizer);
    // Whether a live target other than this one hears the recognizer's actions.
    static bool recognizerHasTargetOtherThan(const UXGestureRecognizer* recognizer, const OBObject* target);
    // Recognizers taking part in a gesture now.
    const std::vector<Ref<UXGestureRecognizer>>& activeRecognizers() const noexcept { return _active; }

    static void obRegister(OBRegistry&);

private:
    UXGestureEnvironment() = default;

    enum class Requirement { Clear, Waiting, Doomed };

    void collect(UXTouch* touch, UXView* hit);
    // Withdraws a recognizer taking part whose view has gone; true when it did.
    bool withdrawIfOrphaned(UXGestureRecognizer* recognizer);
    void feedRecognizers(const UXTouchSet& touches, UXEvent* event);
    void deliverToViews(const UXTouchSet& touches, UXEvent* event);
    bool holds(UXTouch* touch, UXTouchPhase phase) const;
    void sendToView(UXTouch* touch, UXTouchPhase phase, UXEvent* event);
    void releaseHeld(UXTouch* touch);
    void cancelViewTouches(UXGestureRecognizer* recognizer);
    bool shouldBegin(UXGestureRecognizer* recognizer);
    Requirement requirementStatus(UXGestureRecognizer* recognizer);
    bool mustWaitFor(UXGestureRecognizer* recognizer, UXGestureRecognizer* other);
    bool preventedByActive(UXGestureRecognizer* recognizer);
    bool simultaneous(UXGestureRecognizer* a, UXGestureRecognizer* b);
    bool prevents(UXGestureRecognizer* a, UXGestureRecognizer* b);
    bool isActive(const UXGestureRecognizer* recognizer) const;
    void recognize(UXGestureRecognizer* recognizer, UXGestureRecognizerState state);
    void fail(UXGestureRecognizer* recognizer);
    void reevaluatePending();
    void finishPass();
    void resetRecognizer(UXGestureRecognizer* recognizer);

    std::vector<Ref<UXGestureRecognizer>> _active;
    int _depth = 0;
    bool _reevaluating = false;
};
