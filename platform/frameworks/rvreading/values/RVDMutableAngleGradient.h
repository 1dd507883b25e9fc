#pragma once
// A linear gradient a reader turns after making it: its angle in radians,
// counter-clockwise with y up (0 runs left to right, −π/2 top to bottom), the
// run through the middle of the filled box and across all of it.

#include "platform/frameworks/rvreading/values/RVDAngleGradient.h"

class RVDMutableAngleGradient : public RVDAngleGradient {
public:
    // "linearGradientWithGradientStops:": angle 0; null where the stops make no gradient.
    static Ref<RVDMutableAngleGradient> linearGradientWithGradientStops(std::vector<Ref<RVDGradientStop>> stops);

    // "setGradientAngle:": not finite is 0.
    void setGradientAngle(double radians);
    double gradientAngle() const noexcept { return _radians; }  // "gradientAngle"

    static void obRegister(OBRegistry&);

private:
    using RVDAngleGradient::RVDAngleGradient;
    double _radians = 0;
};
