#pragma once
// Recognizes a drag: between the minimum and maximum number of fingers moving
// 10 points from where they came down. Continuous; the translation counts from
// where the fingers came down (so it includes those first 10 points), and the
// velocity comes from the moves of the last tenth of a second.

#include "platform/ui/UXGestureRecognizer.h"

#include <deque>

class UXPanGestureRecognizer : public UXGestureRecognizer {
public:
    static constexpr GFFloat hysteresis = 10;

    static Ref<UXPanGestureRecognizer> make() { return makeWithTarget_action<UXPanGestureRecognizer>(nullptr, {}); }
    UXPanGestureRecognizer() = default;

    uint64_t minimumNumberOfTouches() const noexcept { return _minimum; }
    void setMinimumNumberOfTouches(uint64_t n) { _minimum = std::max<uint64_t>(1, n); }
    uint64_t maximumNumberOfTouches() const noexcept { return _maximum; }
    void setMaximumNumberOfTouches(uint64_t n) { _maximum = n; }

    // In the view's space; a null view gives the window's.
    GFPoint translationInView(const UXView* view) const;
    void setTranslation_inView(GFPoint translation, const UXView* view);
    // Points a second, in the view's space.
    GFPoint velocityInView(const UXView* view) const;

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();
    // The centroid of the fingers down, in window coordinates.
    GFPoint centroid() const;
    void sample(double time);
    GFPoint windowVectorInView(GFPoint vector, const UXView* view) const;

    uint64_t _minimum = 1;
    uint64_t _maximum = UINT64_MAX;
    bool _tracking = false;
    GFPoint _start{};       // where the translation counts from, window coordinates
    GFPoint _lastCentroid{};
    GFPoint _velocity{};    // window coordinates
    struct Sample {
        double time;
        GFPoint point;
    };
    std::deque<Sample> _samples;
};
