/*
 * Leans a layer by starting two rotations at an angle taken from the drag velocity and easing both
 * to zero. Each call drops the running tilt before judging the new velocity, so a drag that stops
 * also ends the lean. The perspective goes into the layer's model transform, while the rotations
 * live only in the animation group.
 */
#include "UXLayer+HXWFreeTransformControllerAdditions.h"

#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kMaximumTilt = 0.6981317007977318;  // 40 degrees
constexpr double kSaturatingSpeed = 25;
constexpr double kTiltDuration = 0.5;
// The eye's distance behind the screen for the lean's perspective.
constexpr double kPerspectiveDistance = 1000;

Ref<UXBasicAnimation> easeBack(std::string_view keyPath, double from) {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(std::string(keyPath));
    a->setFromValue(OBValue(from));
    a->setToValue(OBValue(0.0));
    a->setDuration(kTiltDuration);
    a->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseOut));
    return a;
}

// The engine's perspective projection, on top of the layer's own transform.
void addPerspectiveProjection(UXLayer* layer) {
    UXTransform3D t = layer->transform();
    // Only this entry is replaced, so the layer's own scale, rotation and translation survive. It
    // stays set after the tilt ends.
    t.m34 = -1 / kPerspectiveDistance;
    layer->setTransform(t);
}

}  // namespace

double momentumTiltAngleForSpeed(double speed) {
    // Expects a speed of zero or more, as only the upper end is capped. The curve levels off at
    // the cap: 12.5 gives t = 0.5, then 0.75 of the maximum, or 30 degrees.
    const double t = std::min(speed, kSaturatingSpeed) / kSaturatingSpeed;
    return kMaximumTilt * (2 * t - t * t);
}

void addMomentumTiltWithVelocity(UXLayer* layer, GFPoint velocity) {
    if (!layer) return;
    removeMomentumTiltAnimation(layer);
    const double speed = std::hypot(velocity.x, velocity.y);
    // Written as a negation so that NaN is refused too; a zero speed would divide by zero below.
    if (!(speed > 0) || !std::isfinite(speed)) return;
    addPerspectiveProjection(layer);
    const double angle = momentumTiltAngleForSpeed(speed);
    const GFPoint n{velocity.x / speed, velocity.y / speed};
    Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
    // The turn axis is perpendicular to the drag. Velocity (3, 4) has speed 5 and angle 14.4
    // degrees, so x starts at -11.52 and y at 8.64 degrees.
    group->setAnimations({easeBack("transform.rotation.x", -n.y * angle), easeBack("transform.rotation.y", n.x * angle)});
    group->setDuration(kTiltDuration);
    layer->addAnimation_forKey(group.get(), std::string(kHXWFreeTransformControllerMomentumTiltAnimationKey));
}

void removeMomentumTiltAnimation(UXLayer* layer) {
    if (layer) layer->removeAnimationForKey(kHXWFreeTransformControllerMomentumTiltAnimationKey);
}
