#pragma once
// A press that turns into a drag (the highlight gestures' drag over text): one
// finger down, held still (within the allowable movement) for the minimum press
// duration, then moved by the required movement along x or y begins it; it
// fails when the drag has not begun by the maximum press duration. Durations in
// seconds, lengths in points of its view; all zero until the owner sets them.
// Whenever it ends, fails, is cancelled or resets, its timers stop and its
// dependent recognizer is called off. Main thread only.

#include "platform/ui/UXGestureRecognizer.h"

class HXTimeoutDragGestureRecognizer : public UXGestureRecognizer {
public:
    HXTimeoutDragGestureRecognizer() = default;
    ~HXTimeoutDragGestureRecognizer() override;
    static Ref<HXTimeoutDragGestureRecognizer> makeWithTarget_action(OBObject* target, OBSel action) {
        return UXGestureRecognizer::makeWithTarget_action<HXTimeoutDragGestureRecognizer>(target, action);
    }

    double minimumPressDuration() const noexcept { return _minimumPressDuration; }
    void setMinimumPressDuration(double d) { _minimumPressDuration = d; }
    double maximumPressDuration() const noexcept { return _maximumPressDuration; }
    void setMaximumPressDuration(double d) { _maximumPressDuration = d; }
    double allowableMovement() const noexcept { return _allowableMovement; }
    void setAllowableMovement(double m) { _allowableMovement = m; }
    GFPoint requiredMovement() const noexcept { return _requiredMovement; }
    void setRequiredMovement(GFPoint m) { _requiredMovement = m; }
    UXGestureRecognizer* dependentGestureRecognizer() const noexcept { return _dependentGestureRecognizer.get(); }
    void setDependentGestureRecognizer(UXGestureRecognizer* r) { _dependentGestureRecognizer = Ref<UXGestureRecognizer>(r); }
    double touchStartTime() const noexcept { return _touchStartTime; }
    GFPoint touchStartPoint() const noexcept { return _touchStartPoint; }
    GFPoint touchMovement() const noexcept { return _touchMovement; }
    OBTimer* recognizeTimer() const noexcept { return _recognizeTimer.get(); }
    OBTimer* cancelTimer() const noexcept { return _cancelTimer.get(); }
    bool isStylus() const noexcept { return _stylus; }
    void setStylus(bool on) { _stylus = on; }

    // Restarts the cancel timer with a new time-out (the owner stretches the wait).
    void resetCancelTimerWithTimeout(double seconds);
    // Whether the finger has moved at least the point's x along x, or its y along y.
    bool hasMovedDistance(GFPoint distance) const;
    // While began, where the touch went down (in the given view); otherwise the toolkit's answer.
    GFPoint locationInView(const UXView* view) const;

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();
    void recognizeTimerFired();
    void cancelTimerFired();
    // Ended, cancelled or failed: the timers stop and the dependent recognizer is called off.
    void finishWithState(UXGestureRecognizerState state);
    void stopTimersAndCallOffDependent();
    GFPoint askedRequiredMovement(UXTouch* touch);

    double _minimumPressDuration = 0;
    double _maximumPressDuration = 0;
    double _allowableMovement = 0;
    GFPoint _requiredMovement{};
    Ref<UXGestureRecognizer> _dependentGestureRecognizer;
    double _touchStartTime = 0;
    GFPoint _touchStartPoint{};
    GFPoint _touchMovement{};
    Ref<OBTimer> _recognizeTimer;
    Ref<OBTimer> _cancelTimer;
    bool _stylus = false;
};
