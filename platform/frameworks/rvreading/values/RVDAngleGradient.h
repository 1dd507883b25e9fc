#pragma once
// A linear gradient laid at an angle (degrees, held in 0 to 360).

#include "platform/frameworks/rvreading/values/RVDGradient.h"

class RVDAngleGradient : public RVDGradient {
public:
    // "angleGradientWithStops:angle:"; null where the stops make no gradient.
    static Ref<RVDAngleGradient> angleGradientWithStops_angle(std::vector<Ref<RVDGradientStop>> stops, double degrees);

    double gradientAngleInDegrees() const noexcept { return _angle; }  // "gradientAngleInDegrees"
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

protected:
    // Degrees folded into 0 to 360; not a number is 0.
    static double foldedDegrees(double degrees);
    void setAngleInDegrees(double degrees) { _angle = foldedDegrees(degrees); }
    RVDAngleGradient(std::vector<Ref<RVDGradientStop>> stops, double degrees)
        : RVDGradient(std::move(stops), RVDGradientTypeLinear), _angle(degrees) {}

private:
    double _angle;
};
