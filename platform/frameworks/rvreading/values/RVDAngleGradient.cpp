/*
 * Makes linear gradients with an angle. The factory orders the stops and folds the angle before
 * building, as the constructor stores the angle as given.
 */
#include "RVDAngleGradient.h"

#include "platform/core/OBRegistry.h"

#include <cmath>

OB_REGISTERS(RVDAngleGradient);

Ref<RVDAngleGradient> RVDAngleGradient::angleGradientWithStops_angle(std::vector<Ref<RVDGradientStop>> stops,
                                                                     double degrees) {
    std::vector<Ref<RVDGradientStop>> ordered = orderedStops(std::move(stops), RVDGradientTypeLinear);
    // No usable stops means no gradient.
    if (ordered.empty()) return nullptr;
    return adopt(new RVDAngleGradient(std::move(ordered), foldedDegrees(degrees)));
}

double RVDAngleGradient::foldedDegrees(double degrees) {
    // The remainder keeps the sign of its input, so -90 stays -90 and the next line makes it 270,
    // while 450 becomes 90.
    double angle = std::isfinite(degrees) ? std::fmod(degrees, 360.0) : 0;
    return angle < 0 ? angle + 360 : angle;
}

// Angles are compared after folding, so -90 and 270 are equal.
bool RVDAngleGradient::isEqual(const OBObject* other) const {
    const auto* gradient = dynamic_cast<const RVDAngleGradient*>(other);
    return gradient && gradient->_angle == _angle && hasEqualStops(*gradient);
}

void RVDAngleGradient::obRegister(OBRegistry& r) {
    r.def<RVDAngleGradient, RVDGradient>("RVDAngleGradient")
        .classMethod("angleGradientWithStops:angle:", &RVDAngleGradient::angleGradientWithStops_angle)
        .exposed("gradientAngleInDegrees", &RVDAngleGradient::gradientAngleInDegrees);
}
