#pragma once
// Recognizes taps: the number of taps required, each with the number of
// fingers required, down and up without moving more than 10 points, no tap held
// longer than 1.5 seconds, each next tap within 0.35 seconds of the last and
// 45 points of the first. Discrete: the action comes once, when recognised.

#include "platform/ui/UXGestureRecognizer.h"

#include <map>

class UXTapGestureRecognizer : public UXGestureRecognizer {
public:
    static constexpr double maximumTapDuration = 1.5;
    static constexpr double maximumIntervalBetweenTaps = 0.35;
    static constexpr GFFloat allowableMovement = 10;
    static constexpr GFFloat maximumTapSeparation = 45;

    static Ref<UXTapGestureRecognizer> make() { return makeWithTarget_action<UXTapGestureRecognizer>(nullptr, {}); }
    UXTapGestureRecognizer() = default;

    int64_t numberOfTapsRequired() const noexcept { return _tapsRequired; }
    void setNumberOfTapsRequired(int64_t n) { _tapsRequired = std::max<int64_t>(1, n); }
    int64_t numberOfTouchesRequired() const noexcept { return _touchesRequired; }
    void setNumberOfTouchesRequired(int64_t n) { _touchesRequired = std::max<int64_t>(1, n); }

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();
    void failNow();

    int64_t _tapsRequired = 1;
    int64_t _touchesRequired = 1;
    int64_t _tapsDone = 0;
    int64_t _down = 0;
    int64_t _mostDownThisTap = 0;
    GFPoint _firstTapLocation{};
    std::map<const UXTouch*, GFPoint> _starts;
    Ref<OBTimer> _holdTimer;
    Ref<OBTimer> _nextTapTimer;
};
