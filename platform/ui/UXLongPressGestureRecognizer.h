#pragma once
// Recognizes a press held still: the fingers required down for the minimum
// duration without moving more than the allowable movement. Continuous: began
// when the time is up, changed as the fingers move, ended when they lift.

#include "platform/ui/UXGestureRecognizer.h"

#include <map>

class UXLongPressGestureRecognizer : public UXGestureRecognizer {
public:
    static Ref<UXLongPressGestureRecognizer> make() {
        return makeWithTarget_action<UXLongPressGestureRecognizer>(nullptr, {});
    }
    UXLongPressGestureRecognizer() = default;

    double minimumPressDuration() const noexcept { return _minimumPressDuration; }
    void setMinimumPressDuration(double d) { _minimumPressDuration = d; }
    int64_t numberOfTouchesRequired() const noexcept { return _touchesRequired; }
    void setNumberOfTouchesRequired(int64_t n) { _touchesRequired = std::max<int64_t>(1, n); }
    GFFloat allowableMovement() const noexcept { return _allowableMovement; }
    void setAllowableMovement(GFFloat m) { _allowableMovement = m; }

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();
    void pressed();

    double _minimumPressDuration = 0.5;
    int64_t _touchesRequired = 1;
    GFFloat _allowableMovement = 10;
    int64_t _down = 0;
    std::map<const UXTouch*, GFPoint> _starts;
    Ref<OBTimer> _timer;
};
