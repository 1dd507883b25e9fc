/*
 * Keeps a linear gradient's angle and its run in step: each change of angle goes through one
 * setter, which stores the radians, passes the degrees to the base class and works out new start
 * and end points.
 */
#include "RVDMutableAngleGradient.h"

#include "platform/core/OBRegistry.h"

#include <cmath>
#include <numbers>

OB_REGISTERS(RVDMutableAngleGradient);

Ref<RVDMutableAngleGradient> RVDMutableAngleGradient::linearGradientWithGradientStops(
    std::vector<Ref<RVDGradientStop>> stops) {
    std::vector<Ref<RVDGradientStop>> ordered = orderedStops(std::move(stops), RVDGradientTypeLinear);
    if (ordered.empty()) return nullptr;
    Ref<RVDMutableAngleGradient> gradient = adopt(new RVDMutableAngleGradient(std::move(ordered), 0));
    // Setting the angle even for 0 lays out the run at once, so a new gradient needs no further
    // call.
    gradient->setGradientAngle(0);
    return gradient;
}

void RVDMutableAngleGradient::setGradientAngle(double radians) {
    // Brings the angle into -π to π: 3π/2 becomes -π/2.
    _radians = std::isfinite(radians) ? std::remainder(radians, 2 * std::numbers::pi) : 0;
    setAngleInDegrees(_radians * 180 / std::numbers::pi);
    // In the box's y-down fractions; the half-run reaches the box's corners along the direction.
    const double dx = std::cos(_radians), dy = -std::sin(_radians);
    // At π/4, dx is 0.707, dy is -0.707 and half is 0.707, so the run goes from (0, 1) to (1, 0),
    // bottom left to top right.
    const double half = (std::fabs(dx) + std::fabs(dy)) / 2;
    RVDGradientGeometry g = geometry();
    g.start = {0.5 - dx * half, 0.5 - dy * half};
    g.end = {0.5 + dx * half, 0.5 + dy * half};
    setGeometry(g);
}

void RVDMutableAngleGradient::obRegister(OBRegistry& r) {
    r.def<RVDMutableAngleGradient, RVDAngleGradient>("RVDMutableAngleGradient")
        .classMethod("linearGradientWithGradientStops:", &RVDMutableAngleGradient::linearGradientWithGradientStops)
        .exposed("setGradientAngle:", &RVDMutableAngleGradient::setGradientAngle)
        .exposed("gradientAngle", &RVDMutableAngleGradient::gradientAngle);
}
