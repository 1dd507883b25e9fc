#pragma once
// The lean of a lifted item in the direction it is dragged: a turn about x and
// y under a perspective, growing with the speed up to 40 degrees at 25 points
// per update, and easing back to flat over half a second.

#include "platform/draw/GFGeometry.h"

#include <string_view>

class UXLayer;

inline constexpr std::string_view kHXWFreeTransformControllerMomentumTiltAnimationKey =
    "kHXWFreeTransformControllerMomentumTiltAnimationKey";

// "addMomentumTiltWithVelocity:"
void addMomentumTiltWithVelocity(UXLayer* layer, GFPoint velocity);
// "removeMomentumTiltAnimation"
void removeMomentumTiltAnimation(UXLayer* layer);
// The tilt's angle in radians for a speed.
double momentumTiltAngleForSpeed(double speed);
