/*
 * Makes gradient stops through one factory, which refuses a missing colour and clamps the fraction
 * before the private constructor runs, so every stop made there holds a colour.
 */
#include "RVDGradientStop.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/values/RVDValueEquality.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVDGradientStop);

RVDGradientStop::RVDGradientStop(Ref<RVUColor> color, double fraction) : _color(std::move(color)), _fraction(fraction) {}
RVDGradientStop::~RVDGradientStop() = default;

Ref<RVDGradientStop> RVDGradientStop::gradientStopWithColor_fraction(RVUColor* color, double fraction) {
    // The stop takes its own reference to the colour, so the caller may drop its own straight
    // after.
    return color ? adopt(new RVDGradientStop(Ref<RVUColor>(color), rvdClampedFigure(fraction, 0, 1))) : nullptr;
}

Ref<RVUColor> RVDGradientStop::color() const { return _color; }

bool RVDGradientStop::isEqual(const OBObject* other) const {
    // The cast gives null for a null or a foreign object, so both compare unequal.
    const auto* stop = dynamic_cast<const RVDGradientStop*>(other);
    return stop && stop->_fraction == _fraction && rvdEqualParts(stop->_color.get(), _color.get());
}

void RVDGradientStop::obRegister(OBRegistry& r) {
    r.def<RVDGradientStop, OBObject>("RVDGradientStop")
        .classMethod("gradientStopWithColor:fraction:", &RVDGradientStop::gradientStopWithColor_fraction)
        .exposed("color", &RVDGradientStop::color)
        .exposed("fraction", &RVDGradientStop::fraction);
}
