/*
 * Turns finger movement into picture locations for one rect, and a release into the animation that
 * settles there. The start of a pan fixes the well's scale and the range allowed for the picture's
 * centre; the movement, overflow and animation methods all read those values, so it has to run
 * before them unless they are set by hand. One flag splits the behaviour: with vertical movement
 * allowed the location follows the finger, otherwise it stays at the focal point. The weight and
 * rating come from the blocks and do not use the range.
 */
#include "HXGuidedPanRectWell.h"

#include "app/textbook/navigation/HXGuidedPanColumnAnimator.h"
#include "app/textbook/navigation/HXGuidedPanController.h"
#include "app/textbook/navigation/HXGuidedPanTarget.h"
#include "app/textbook/navigation/HXGuidedPanWeights.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDContentPathAnimation.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

OB_REGISTERS(HXGuidedPanRectWell);

namespace {

// Each location pairs with the key time at the same index, so both lists need the same length,
// running from 0 to 1. A single ease-out function is passed however many stops there are.
Ref<OBObject> easedPath(std::vector<Ref<RVDContentLocation>> locations, std::vector<double> keyTimes) {
    return RVDContentPathAnimation::makeWithLocations_keyTimes_timingFunctions_duration(
        std::move(locations), std::move(keyTimes), {UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseOut)},
        HXGuidedPanRectWell::kAnimationDuration);
}

}  // namespace

Ref<HXGuidedPanRectWell> HXGuidedPanRectWell::makeWithUnscaledRect_wellRect_target(GFRect unscaledRect, GFRect wellRect,
                                                                                   HXGuidedPanTarget* target) {
    Ref<HXGuidedPanRectWell> well = make();
    well->initWithUnscaledRect_wellRect_target(unscaledRect, wellRect, target);
    return well;
}

void HXGuidedPanRectWell::initWithUnscaledRect_wellRect_target(GFRect unscaledRect, GFRect wellRect, OBObject* target) {
    _unscaledRect = unscaledRect;
    _wellRect = wellRect;
    // A target of another class becomes null, and the start of a pan then measures the rect as a
    // column instead of a page.
    _target = Ref<HXGuidedPanTarget>(dynamic_cast<HXGuidedPanTarget*>(target));
    _focalPoint = {GFRectGetMidX(wellRect), GFRectGetMidY(wellRect)};
}

void HXGuidedPanRectWell::guidedPanWillBeginAtPoint_controller(GFPoint, HXGuidedPanController* controller) {
    const bool page = _target && _target->guidedPanTargetKind() == HXGuidedPanTarget::kPage;
    // The scale comes first because both clamped centres below depend on it.
    _wellViewScale = controller->viewScaleForUnscaledRect_forPage(_unscaledRect, page);
    const double midX = GFRectGetMidX(_unscaledRect);
    // The top edge gives the smallest centre and the bottom edge the largest. If clamping returns
    // 400 for the top and 300 for the bottom, the maximum is raised to 400 and the range shrinks
    // to one point.
    _minCenterPoint = controller->clampedCenterPoint({midX, GFRectGetMinY(_unscaledRect)}, true, _wellViewScale);
    _maxCenterPoint = controller->clampedCenterPoint({midX, GFRectGetMaxY(_unscaledRect)}, false, _wellViewScale);
    // A column shorter than the screen: one place only.
    if (_maxCenterPoint.y < _minCenterPoint.y) _maxCenterPoint = _minCenterPoint;
}

double HXGuidedPanRectWell::centerYForMovement(GFPoint movement, HXGuidedPanController* controller) const {
    // The picture follows the finger, so its centre moves the other way: from a centre at 500, a
    // converted movement of 20 downwards gives 480.
    return controller->unscaledCenterPoint().y - controller->convertBoundsToUnscaled(movement).y;
}

GFPoint HXGuidedPanRectWell::unconsumedMovementWithMovement_controller(GFPoint movement, HXGuidedPanController* controller) {
    // A neighbour well lands at a fixed point and uses up none of the movement, so all of it is
    // handed back.
    if (!_allowVerticalMovementInWell) return movement;
    const GFPoint u = controller->convertBoundsToUnscaled(movement);
    const double y = controller->unscaledCenterPoint().y - u.y;
    // Sideways movement is handed back whole, vertical movement only as far as it leaves the
    // range. With a minimum of 100, a centre at 110 and a movement of 30, y is 80 and 20 is left
    // over. Past the maximum the remainder is negative, which keeps the sign of an upward
    // movement.
    double overflow = 0;
    if (y < _minCenterPoint.y) overflow = _minCenterPoint.y - y;
    else if (y > _maxCenterPoint.y) overflow = _maxCenterPoint.y - y;
    return controller->convertUnscaledToBounds({u.x, overflow});
}

Ref<RVDContentLocation> HXGuidedPanRectWell::p_contentLocationWithMovement_snapToBounds_overscrolled_controller(
    GFPoint movement, bool snap, bool* overscrolled, HXGuidedPanController* controller) {
    bool over = false;
    GFPoint point;
    if (_allowVerticalMovementInWell) {
        double y = centerYForMovement(movement, controller);
        if (snap) {
            // The upper limit is raised to the lower one when needed, because std::clamp is
            // undefined for a reversed range and the setters can change either end alone.
            y = std::clamp(y, _minCenterPoint.y, std::max(_minCenterPoint.y, _maxCenterPoint.y));
        } else if (y < _minCenterPoint.y || y > _maxCenterPoint.y) {
            // Past an end the picture follows at a further half of the overflow.
            const double bound = y < _minCenterPoint.y ? _minCenterPoint.y : _maxCenterPoint.y;
            // With a minimum of 100, y = 80 overflows by 20 and ends at 70. The flag is set only
            // on this path, so a snapped location does not report overscroll.
            over = true;
            y -= 0.5 * (bound - y);
        }
        // The x stays at the picture's present centre, not at the column's middle, in the snapped
        // case too.
        point = {controller->unscaledCenterPoint().x, y};
    } else {
        // The movement is ignored, but the focal point still has to respect the range: a focal y
        // of 950 with a maximum of 900 lands at 900.
        point = {_focalPoint.x, std::clamp(_focalPoint.y, _minCenterPoint.y, std::max(_minCenterPoint.y, _maxCenterPoint.y))};
    }
    if (overscrolled) *overscrolled = over;
    // The location carries the well's own scale, whatever the picture's scale is at the moment.
    return RVDContentLocation::contentLocationWithUnscaledPoint_viewScale(point, _wellViewScale);
}

GFPoint HXGuidedPanRectWell::p_distanceFromWellRect(GFPoint point) const { return HXGuidedPanWeights::distanceFromRect(_wellRect, point); }

double HXGuidedPanRectWell::weightWithMovement_proposedLocation_controller(GFPoint movement, RVDContentLocation* proposed,
                                                                          HXGuidedPanController*) {
    // Without a weight block, or without a proposed location to measure from, the well exerts no
    // pull.
    if (!_weightBlock || !proposed) return 0;
    return _weightBlock(p_distanceFromWellRect(proposed->unscaledPoint()), movement);
}

Ref<RVDContentLocation> HXGuidedPanRectWell::contentLocationWithMovement_controller(GFPoint movement, HXGuidedPanController* controller) {
    // Not snapping lets the picture go past the column's ends while the finger is down; the
    // release animation brings it back.
    return p_contentLocationWithMovement_snapToBounds_overscrolled_controller(movement, false, nullptr, controller);
}

int32_t HXGuidedPanRectWell::guidedPanWellRatingWithMovement_velocity_controller(GFPoint movement, GFPoint velocity,
                                                                                 HXGuidedPanController*) {
    // A well without a rating block makes no claim at release.
    return _ratingBlock ? _ratingBlock(movement, velocity) : HXGuidedPanWeights::kNoClaim;
}

Ref<OBObject> HXGuidedPanRectWell::contentAnimationToFocalPointFromLocation_withMovement_velocity_controller(
    RVDContentLocation* from, GFPoint movement, GFPoint velocity, HXGuidedPanController* controller) {
    if (!from) return nullptr;
    return _allowVerticalMovementInWell ? columnAnimation(from, movement, velocity, controller)
                                        : neighbourAnimation(from, movement, velocity, controller);
}

// Along the column: a release with vertical speed slides on and slows down; else back inside, if need be.
Ref<OBObject> HXGuidedPanRectWell::columnAnimation(RVDContentLocation* from, GFPoint movement, GFPoint velocity,
                                                   HXGuidedPanController* controller) {
    bool over = false;
    // This call is made only for the overscroll flag and its location is dropped. The next call
    // gives the clamped place to return to.
    p_contentLocationWithMovement_snapToBounds_overscrolled_controller(movement, false, &over, controller);
    Ref<RVDContentLocation> snapped = p_contentLocationWithMovement_snapToBounds_overscrolled_controller(movement, true, nullptr, controller);
    // Sliding on is for a release inside the range. Past an end, even a fast release takes the
    // eased path back to the nearest end.
    if (velocity.y != 0 && !over) {
        Ref<HXGuidedPanColumnAnimator> animator = HXGuidedPanColumnAnimator::makeWithLocation_velocity_min_max_targetViewScale_controller(
            from, velocity, _minCenterPoint, _maxCenterPoint, _wellViewScale, controller);
        return animator->animation();
    }
    // Inside the range, with no vertical speed and the scale already within tolerance, there is
    // nothing to animate, so the result is null. A scale further off still gets the path, even if
    // the centre hardly moves.
    if (!over && std::fabs(from->viewScale() - _wellViewScale) < HXGuidedPanController::kFocusTolerance) return nullptr;
    return easedPath({Ref<RVDContentLocation>(from), snapped}, {0, 1});
}

// To a neighbour: a short overshoot; a fling goes through a middle place first, zoomed out a little when it
// starts from afar.
Ref<OBObject> HXGuidedPanRectWell::neighbourAnimation(RVDContentLocation* from, GFPoint movement, GFPoint velocity,
                                                      HXGuidedPanController* controller) {
    // For a neighbour this is the focal point clamped to the range, so the movement passed in does
    // not affect it.
    Ref<RVDContentLocation> snapped = p_contentLocationWithMovement_snapToBounds_overscrolled_controller(movement, true, nullptr, controller);
    Ref<RVDContentLocation> start(from);
    if (HXGuidedPanWeights::length(velocity) <= HXGuidedPanWeights::kFlingSpeed) {
        // The fraction 1.05 asks for a place 5 percent beyond the goal: over a distance of 400
        // that is about 20 too far, reached at key time 0.8, before the picture settles back.
        Ref<RVDContentLocation> overshoot = from->contentLocationByInterpolatingToContentLocation_fraction(snapped.get(), kOvershoot);
        return easedPath({start, overshoot, snapped}, {0, double(0.8f), 1});
    }
    const GFPoint l = from->unscaledPoint(), s = snapped->unscaledPoint();
    // The pan counts as moving in when this well holds more than half of the blended weight and
    // its share is still rising. Equal weights do not count.
    const bool movingIn = _currentBlendedWeight > 0.5 && _currentBlendedWeight > _previousBlendedWeight;
    // Going from x = 0 to x = 400, the middle place is at 100 when already moving in and at 200
    // otherwise.
    const double share = movingIn ? 0.25 : 0.5;
    double scale = from->viewScale();
    if (!movingIn) {
        const double fill = controller->fillScreenViewScale();
        // The scale goes a tenth of the way to the fill scale: from 2 with a fill of 1 it becomes
        // 1.9. When both ends are already below the fill scale the step is left out, since it
        // would zoom in on the way.
        if (!(from->viewScale() < fill && snapped->viewScale() < fill)) scale += (fill - scale) * 0.1;
    }
    Ref<RVDContentLocation> middle =
        RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({l.x + share * (s.x - l.x), l.y + share * (s.y - l.y)}, scale);
    // The overshoot is measured from the middle place, not from the start, so it is smaller than
    // on a slow release: from a middle at 200 to a goal at 400 it reaches about 410 instead of
    // 420.
    Ref<RVDContentLocation> overshoot = middle->contentLocationByInterpolatingToContentLocation_fraction(snapped.get(), kOvershoot);
    return easedPath({start, middle, overshoot, snapped}, {0, double(0.3f), double(0.6f), 1});
}

std::string HXGuidedPanRectWell::description() const {
    char text[160];
    // The buffer holds 159 characters and the terminator; snprintf cuts off a longer identifier
    // instead of writing past the end.
    std::snprintf(text, sizeof text, "<HXGuidedPanRectWell: %p wellRect={{%g, %g}, {%g, %g}} %s>", static_cast<const void*>(this),
                  _wellRect.origin.x, _wellRect.origin.y, _wellRect.size.width, _wellRect.size.height, _identifier.c_str());
    return text;
}

void HXGuidedPanRectWell::obRegister(OBRegistry& r) {
    using W = HXGuidedPanRectWell;
    auto b = r.def<W, OBObject>("HXGuidedPanRectWell");
    // The names in quotes are separate from the C++ names, so renaming a member here does not
    // rename it in the registry.
    b.ivar("_allowVerticalMovementInWell", &W::_allowVerticalMovementInWell)
        .ivar("_target", &W::_target)
        .ivar("_weightBlock", &W::_weightBlock)
        .ivar("_ratingBlock", &W::_ratingBlock)
        .ivar("_identifier", &W::_identifier)
        .ivar("_smoothWeight", &W::_smoothWeight)
        .ivar("_currentWeight", &W::_currentWeight)
        .ivar("_currentBlendedWeight", &W::_currentBlendedWeight)
        .ivar("_previousBlendedWeight", &W::_previousBlendedWeight)
        .ivar("_wellViewScale", &W::_wellViewScale)
        .ivar("_focalPoint", &W::_focalPoint)
        .ivar("_minCenterPoint", &W::_minCenterPoint)
        .ivar("_maxCenterPoint", &W::_maxCenterPoint)
        .ivar("_unscaledRect", &W::_unscaledRect)
        .ivar("_wellRect", &W::_wellRect)
        .exposed("initWithUnscaledRect:wellRect:target:", &W::initWithUnscaledRect_wellRect_target)
        .property("allowVerticalMovementInWell", &W::allowVerticalMovementInWell, &W::setAllowVerticalMovementInWell)
        .property("target", &W::target)
        .property("weightBlock", &W::weightBlock, &W::setWeightBlock)
        .property("ratingBlock", &W::ratingBlock, &W::setRatingBlock)
        .property("identifier", &W::identifier, &W::setIdentifier)
        .property("wellViewScale", &W::wellViewScale, &W::setWellViewScale)
        .property("focalPoint", &W::focalPoint, &W::setFocalPoint)
        .property("minCenterPoint", &W::minCenterPoint, &W::setMinCenterPoint)
        .property("maxCenterPoint", &W::maxCenterPoint, &W::setMaxCenterPoint)
        .property("unscaledRect", &W::unscaledRect)
        .property("wellRect", &W::wellRect)
        .exposed("p_contentLocationWithMovement:snapToBounds:overscrolled:controller:",
                 &W::p_contentLocationWithMovement_snapToBounds_overscrolled_controller)
        .exposed("p_distanceFromWellRect:", &W::p_distanceFromWellRect);
    // The members shared by all wells go onto the same builder last, after the rect well's own.
    HXGuidedPanWell::registerMembers(b);
}
