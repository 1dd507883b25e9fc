#pragma once
// Tells a quick flick from a slow drag: one finger that travels more than 25 points and lifts within
// 0.15 s of touching down. A touch held longer fails it, so a pan waiting for it to fail takes over.

#include "platform/ui/UXGestureRecognizer.h"

class HXFlickGestureRecognizer : public UXGestureRecognizer {
public:
    static constexpr double kMaximumDuration = 0.15;
    static constexpr double kMinimumDistance = 25;

    static Ref<HXFlickGestureRecognizer> makeWithTarget_action(OBObject* target, OBSel action) {
        return UXGestureRecognizer::makeWithTarget_action<HXFlickGestureRecognizer>(target, action);
    }
    HXFlickGestureRecognizer() = default;
    ~HXFlickGestureRecognizer() override;

    // The start, in the view's space.
    GFPoint initialLocationInView(const UXView* view) const;
    // From the start to the last move, in the view's space.
    GFPoint translationInView(const UXView* view) const;

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesMoved(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesEnded(const UXTouchSet& touches, UXEvent* event);
    void impl_touchesCancelled(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();
    void p_killTimerFired();
    GFPoint fromWindow(GFPoint point, const UXView* view) const;

    double _startInterval = 0;
    GFPoint _startLocation{};
    double _endInterval = 0;
    GFPoint _endLocation{};
    Ref<OBTimer> _killTimer;
};
