#pragma once
// Recognizes two fingers moving apart or together: it begins once the span
// between them has changed by 8 points. Continuous; the scale is the span over
// the span when the fingers came down (so it includes those first points), and
// the velocity is the change of scale a second over the last tenth of a
// second. Lifting a finger ends it.

#include "platform/ui/UXGestureRecognizer.h"

#include <deque>

class UXPinchGestureRecognizer : public UXGestureRecognizer {
public:
    static constexpr GFFloat hysteresis = 8;

    static Ref<UXPinchGestureRecognizer> make() { return makeWithTarget_action<UXPinchGestureRecognizer>(nullptr, {}); }
    UXPinchGestureRecognizer() = default;

    GFFloat scale() const noexcept { return _scale; }
    // Later spans scale from this value.
    void setScale(GFFloat scale);
    GFFloat velocity() const noexcept { return _velocity; }

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();
    // The distance between the first two fingers down; 0 with fewer.
    GFFloat span() const;

    GFFloat _initialSpan = 0;
    GFFloat _scale = 1;
    GFFloat _velocity = 0;
    struct Sample {
        double time;
        GFFloat scale;
    };
    std::deque<Sample> _samples;
};
