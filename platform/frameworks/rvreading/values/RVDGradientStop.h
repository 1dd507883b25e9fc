#pragma once
// One colour of a gradient at a fraction (0 to 1) of its run.

#include "platform/core/OBObject.h"

class OBRegistry;
class RVUColor;

class RVDGradientStop : public OBObject {
public:
    // "gradientStopWithColor:fraction:"; null without a colour. The fraction is held inside 0 to 1.
    static Ref<RVDGradientStop> gradientStopWithColor_fraction(RVUColor* color, double fraction);
    ~RVDGradientStop() override;

    Ref<RVUColor> color() const;                       // "color"
    double fraction() const noexcept { return _fraction; }  // "fraction"
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    RVDGradientStop(Ref<RVUColor> color, double fraction);
    Ref<RVUColor> _color;
    double _fraction;
};
