#pragma once
// A long press that gives up: the toolkit's long press, called off once the
// maximum press duration has passed since touch-down (failed when not yet
// recognised, cancelled when under way), although the finger is still down.
// Main thread only.

#include "platform/ui/UXLongPressGestureRecognizer.h"

class HXTimeoutLongPressGestureRecognizer : public UXLongPressGestureRecognizer {
public:
    HXTimeoutLongPressGestureRecognizer() = default;
    ~HXTimeoutLongPressGestureRecognizer() override;
    static Ref<HXTimeoutLongPressGestureRecognizer> makeWithTarget_action(OBObject* target, OBSel action) {
        return UXGestureRecognizer::makeWithTarget_action<HXTimeoutLongPressGestureRecognizer>(target, action);
    }

    double maximumPressDuration() const noexcept { return _maximumPressDuration; }
    void setMaximumPressDuration(double d) { _maximumPressDuration = d; }
    OBTimer* cancelTimer() const noexcept { return _cancelTimer.get(); }
    // "cancel": only while the cancel timer runs; then the addition's call-off, and the timer stops.
    void cancel();

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();
    void stopTimerWhenOver();

    double _maximumPressDuration = 0;
    Ref<OBTimer> _cancelTimer;
};
