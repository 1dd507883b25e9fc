#pragma once
// The slide along a column after a guided pan's release with vertical speed:
// frame by frame the centre slows down geometrically, springs back from past
// the column's ends, and the view scale settles on the column's. It drives the
// engine's continuous content animation, whose blocks keep it alive; the
// animation is made when first asked for and is then the caller's, so a slide
// the engine stops early leaves no cycle behind. The slide ends when the speed
// has died out, and after kMaximumDuration seconds in any case.

#include "app/textbook/navigation/HXGuidedPanDeceleration.h"
#include "platform/frameworks/rvreading/canvas/RVDContinuousContentPathAnimation.h"

class HXGuidedPanController;

class HXGuidedPanColumnAnimator : public OBObject {
public:
    static constexpr double kMaximumDuration = 10;  // seconds
    static constexpr double kViewScaleEasing = 0.8;

    static Ref<HXGuidedPanColumnAnimator> make() { return adopt(new HXGuidedPanColumnAnimator()); }
    // Without a finite location, velocity, edges and scale there is no animation.
    static Ref<HXGuidedPanColumnAnimator> makeWithLocation_velocity_min_max_targetViewScale_controller(
        RVDContentLocation* location, GFPoint velocity, GFPoint min, GFPoint max, double targetViewScale,
        HXGuidedPanController* controller);
    void initWithLocation_velocity_min_max_targetViewScale_controller(RVDContentLocation* location, GFPoint velocity, GFPoint min,
                                                                      GFPoint max, double targetViewScale,
                                                                      HXGuidedPanController* controller);

    // "animation": while it lives (none without one, and once it has finished).
    Ref<RVDContinuousContentPathAnimation> animation();
    bool verticalBounceEnabled() const noexcept { return _verticalBounceEnabled; }
    void setVerticalBounceEnabled(bool enabled) { _verticalBounceEnabled = enabled; }
    GFPoint unscaledVelocity() const noexcept { return _unscaledVelocity; }
    GFPoint unscaledPosition() const noexcept { return _unscaledPosition; }
    double currentViewScale() const noexcept { return _currentViewScale; }

    // One frame: the seconds since the start and since the last frame (the first frame has none).
    Ref<RVDContentLocation> tick(double elapsed, double sinceLast, double targetViewScale);
    bool isFinished(double elapsed);

    bool _getBouncingDecelerationOffset_forTimeInterval_lastUpdateOffset_min_max_decelerationFactor_decelerationLnFactor_velocity(
        double* offset, double ms, double last, double min, double max, double factor, double lnFactor, double* velocity);
    void _getStandardDecelerationOffset_forTimeInterval_min_max_decelerationFactor_decelerationLnFactor_velocity(
        double* offset, double ms, double min, double max, double factor, double lnFactor, double* velocity);

    static void obRegister(OBRegistry& r);

private:
    HXGuidedPanColumnAnimator() = default;
    HXGuidedPanDeceleration::Boost boost() const { return {_fastScrollCount, _fastScrollMultiplier}; }
    void setBoost(const HXGuidedPanDeceleration::Boost& b) { _fastScrollCount = b.count, _fastScrollMultiplier = b.multiplier; }

    double _currentViewScale = 1;
    GFPoint _unscaledVelocity{};
    GFPoint _minCenter{};
    GFPoint _maxCenter{};
    double _fastScrollCount = 0;
    double _fastScrollMultiplier = 1;
    double _accuracy = 1;
    GFPoint _unscaledPosition{};
    bool _verticalBounceEnabled = true;
    Weak<RVDContinuousContentPathAnimation> _animation;
    bool _canAnimate = false;  // a valid release whose animation was not asked for yet
    double _targetViewScale = 1;
    double _lastElapsed = 0;
};
