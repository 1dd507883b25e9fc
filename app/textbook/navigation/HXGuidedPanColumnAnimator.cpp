/*
 * Turns the vertical speed of a released pan into a slide of the centre between two limits. The
 * init method stores position, speed and scale, animation() wraps them in a content animation, and
 * that animation's blocks call tick() for a location and isFinished() for the stop test. Each tick
 * moves the stored state on, so ticks must come once per frame and in time order. Speeds are
 * unscaled points per millisecond, elapsed times are seconds. The animation owns the animator
 * through its blocks; the animator refers back only weakly.
 */
#include "HXGuidedPanColumnAnimator.h"

#include "app/textbook/navigation/HXGuidedPanController.h"
#include "platform/core/OBRegistry.h"

#include <cmath>

OB_REGISTERS(HXGuidedPanColumnAnimator);

namespace {

bool isFinite(GFPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

Ref<HXGuidedPanColumnAnimator> HXGuidedPanColumnAnimator::makeWithLocation_velocity_min_max_targetViewScale_controller(
    RVDContentLocation* location, GFPoint velocity, GFPoint min, GFPoint max, double targetViewScale,
    HXGuidedPanController* controller) {
    Ref<HXGuidedPanColumnAnimator> animator = make();
    animator->initWithLocation_velocity_min_max_targetViewScale_controller(location, velocity, min, max, targetViewScale, controller);
    return animator;
}

void HXGuidedPanColumnAnimator::initWithLocation_velocity_min_max_targetViewScale_controller(
    RVDContentLocation* location, GFPoint velocity, GFPoint min, GFPoint max, double targetViewScale,
    HXGuidedPanController* controller) {
    _verticalBounceEnabled = true;
    _accuracy = 1;
    setBoost({});
    _minCenter = min;
    _maxCenter = max;
    // The limits are already stored here, but _canAnimate stays false on a new animator, which is
    // how a refused release shows. A NaN let through would carry into the positions computed from
    // it.
    if (!location || !isFinite(location->unscaledPoint()) || !isFinite(velocity) || !isFinite(min) || !isFinite(max) ||
        !std::isfinite(targetViewScale))
        return;
    _currentViewScale = location->viewScale();
    // Per millisecond, and against the finger: moving it up moves the centre down the column.
    const GFPoint perMs{0, velocity.y / -1000};
    // A release at -500 points per second gives 0.5 per millisecond. Without a controller the
    // value is taken as unscaled already.
    _unscaledVelocity = controller ? controller->convertBoundsToUnscaled(perMs) : perMs;
    _unscaledPosition = location->unscaledPoint();
    _targetViewScale = targetViewScale;
    _canAnimate = true;
}

// Made when first asked for, so an animator nobody asks holds nothing; its blocks hold the animator while it runs.
Ref<RVDContinuousContentPathAnimation> HXGuidedPanColumnAnimator::animation() {
    if (Ref<RVDContinuousContentPathAnimation> running = _animation.lock()) return running;
    if (!_canAnimate) return nullptr;
    // Spent before the animation is built, so one init yields one animation at most. Once that one
    // is dropped, the answer is null and not a second slide from a half-moved position.
    _canAnimate = false;
    Ref<HXGuidedPanColumnAnimator> self(this);
    const double targetViewScale = _targetViewScale;
    Ref<RVDContinuousContentPathAnimation> animation = RVDContinuousContentPathAnimation::makeWithTickBlock_isFinishedBlock(
        [self, targetViewScale](double elapsed) {
            // The deceleration needs the step since the last frame: calls at 0, 0.016 and 0.032
            // give steps of 0, 0.016 and 0.016.
            const double since = elapsed - self->_lastElapsed;
            self->_lastElapsed = elapsed;
            return self->tick(elapsed, since, targetViewScale);
        },
        [self](double elapsed) { return self->isFinished(elapsed); });
    _animation = Weak<RVDContinuousContentPathAnimation>(animation.get());
    return animation;
}

Ref<RVDContentLocation> HXGuidedPanColumnAnimator::tick(double elapsed, double sinceLast, double targetViewScale) {
    _unscaledVelocity.x = 0;
    // A first frame at zero, a repeated time or a clock that steps back leaves position and speed
    // alone, but a location is still returned and the scale still eases.
    if (elapsed != 0 && std::isfinite(sinceLast) && sinceLast > 0) {
        const double ms = sinceLast * 1000;
        if (_verticalBounceEnabled)
            _getBouncingDecelerationOffset_forTimeInterval_lastUpdateOffset_min_max_decelerationFactor_decelerationLnFactor_velocity(
                &_unscaledPosition.y, ms, _unscaledPosition.y, _minCenter.y, _maxCenter.y, HXGuidedPanDeceleration::kFactor,
                HXGuidedPanDeceleration::kLnFactor, &_unscaledVelocity.y);
        else if (_unscaledVelocity.y != 0 && !std::isnan(_unscaledVelocity.y))
            _getStandardDecelerationOffset_forTimeInterval_min_max_decelerationFactor_decelerationLnFactor_velocity(
                &_unscaledPosition.y, ms, _minCenter.y, _maxCenter.y, HXGuidedPanDeceleration::kFactor,
                HXGuidedPanDeceleration::kLnFactor, &_unscaledVelocity.y);
    }
    // Built before the scale is eased, so the first frame keeps the release scale and later ones
    // show the scale reached a frame earlier.
    Ref<RVDContentLocation> location = RVDContentLocation::contentLocationWithUnscaledPoint_viewScale(_unscaledPosition, _currentViewScale);
    // Closes 80 percent of the remaining gap per call, whatever the frame time: from 1 towards 2
    // it goes 1.8, 1.96, 1.992.
    _currentViewScale += (targetViewScale - _currentViewScale) * kViewScaleEasing;
    return location;
}

bool HXGuidedPanColumnAnimator::isFinished(double elapsed) {
    // Squaring this drops the sign, so slides up and down share one threshold. A NaN fails that
    // comparison, hence its own test.
    const double v = _unscaledVelocity.y;
    // A speed that never dies out (or is not a number) still ends the slide in bounded time.
    if (v * v < HXGuidedPanDeceleration::kFinishedSquaredSpeed || !(elapsed < kMaximumDuration) || std::isnan(v)) {
        // Makes animation() return null from now on, even if the engine still holds the finished
        // one.
        _animation = nullptr;
        _canAnimate = false;
        return true;
    }
    return false;
}

bool HXGuidedPanColumnAnimator::
    _getBouncingDecelerationOffset_forTimeInterval_lastUpdateOffset_min_max_decelerationFactor_decelerationLnFactor_velocity(
        double* offset, double ms, double last, double min, double max, double factor, double lnFactor, double* velocity) {
    if (!offset) return false;
    // The boost lives in two registered fields, so it is gathered for the call and stored back for
    // the next frame.
    HXGuidedPanDeceleration::Boost b = boost();
    const bool beyond = HXGuidedPanDeceleration::bouncing(*offset, ms, last, min, max, factor, lnFactor, velocity, b);
    setBoost(b);
    return beyond;
}

void HXGuidedPanColumnAnimator::_getStandardDecelerationOffset_forTimeInterval_min_max_decelerationFactor_decelerationLnFactor_velocity(
    double* offset, double ms, double min, double max, double factor, double lnFactor, double* velocity) {
    if (!offset || !velocity) return;
    HXGuidedPanDeceleration::standard(*offset, ms, min, max, factor, lnFactor, *velocity, boost());
}

// _canAnimate, _targetViewScale and _lastElapsed are not registered, so they cannot be reached by
// name here.
void HXGuidedPanColumnAnimator::obRegister(OBRegistry& r) {
    using A = HXGuidedPanColumnAnimator;
    r.def<A, OBObject>("HXGuidedPanColumnAnimator")
        .ivar("_currentViewScale", &A::_currentViewScale)
        .ivar("_unscaledVelocity", &A::_unscaledVelocity)
        .ivar("_minCenter", &A::_minCenter)
        .ivar("_maxCenter", &A::_maxCenter)
        .ivar("_fastScrollCount", &A::_fastScrollCount)
        .ivar("_fastScrollMultiplier", &A::_fastScrollMultiplier)
        .ivar("_accuracy", &A::_accuracy)
        .ivar("_unscaledPosition", &A::_unscaledPosition)
        .ivar("_verticalBounceEnabled", &A::_verticalBounceEnabled)
        .ivar("_animation", &A::_animation)
        .exposed("initWithLocation:velocity:min:max:targetViewScale:controller:",
                 &A::initWithLocation_velocity_min_max_targetViewScale_controller)
        .property("animation", &A::animation)
        .property("verticalBounceEnabled", &A::verticalBounceEnabled, &A::setVerticalBounceEnabled)
        .exposed("_getBouncingDecelerationOffset:forTimeInterval:lastUpdateOffset:min:max:decelerationFactor:decelerationLnFactor:velocity:",
                 &A::_getBouncingDecelerationOffset_forTimeInterval_lastUpdateOffset_min_max_decelerationFactor_decelerationLnFactor_velocity)
        .exposed("_getStandardDecelerationOffset:forTimeInterval:min:max:decelerationFactor:decelerationLnFactor:velocity:",
                 &A::_getStandardDecelerationOffset_forTimeInterval_min_max_decelerationFactor_decelerationLnFactor_velocity);
}
