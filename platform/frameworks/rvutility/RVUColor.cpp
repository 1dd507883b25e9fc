/*
 * Wraps a GFColor so that colours can be made, compared and read by registered name. The factories
 * differ only in how they obtain the inner colour; afterwards the methods hand their work to it.
 * They use it without a null check, so a wrapper must not be made around a null colour.
 */
#include "platform/frameworks/rvutility/RVUColor.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(RVUColor);

namespace {
// Passed to the inner colour's comparison by isAlmostEqualToColor; isEqual passes no tolerance.
constexpr double kAlmostEqualTolerance = 0.001;
}

Ref<RVUColor> RVUColor::colorWithRed_green_blue_alpha(double red, double green, double blue, double alpha) {
    return adopt(new RVUColor(GFColor::makeRGB(red, green, blue, alpha)));
}

Ref<RVUColor> RVUColor::colorWithWhite_alpha(double white, double alpha) {
    return adopt(new RVUColor(GFColor::makeGray(white, alpha)));
}

Ref<RVUColor> RVUColor::colorWithHue_saturation_brightness_alpha(double hue, double saturation, double brightness,
                                                                 double alpha) {
    return adopt(new RVUColor(GFColor::makeHSB(hue, saturation, brightness, alpha)));
}

Ref<RVUColor> RVUColor::colorWithGFColor(const Ref<GFColor>& color) {
    // Keeps the rule that a wrapper has an inner colour: null in, null out.
    return color ? adopt(new RVUColor(color)) : Ref<RVUColor>();
}

Ref<RVUColor> RVUColor::colorWithUXColor(const ::UXColor* color) {
    // Null is caught at two points: a missing colour here, and a colour without an inner one in
    // the call.
    return color ? colorWithGFColor(color->gfColor()) : Ref<RVUColor>();
}

// This and the two below make a new object on each call, so compare the results with isEqual and
// not by pointer.
Ref<RVUColor> RVUColor::blackColor() { return colorWithWhite_alpha(0, 1); }
Ref<RVUColor> RVUColor::whiteColor() { return colorWithWhite_alpha(1, 1); }
Ref<RVUColor> RVUColor::clearColor() { return colorWithWhite_alpha(0, 0); }

// The caller provides room for four doubles, filled in the order red, green, blue, alpha; a null
// pointer is ignored.
void RVUColor::getRGBAComponents(double* components) const {
    if (!components) return;
    const GFRGBA c = _color->rgba();
    components[0] = c.red;
    components[1] = c.green;
    components[2] = c.blue;
    components[3] = c.alpha;
}

bool RVUColor::isAlmostEqualToColor(const RVUColor* other) const {
    return other && _color->isEqualToColor(other->_color.get(), kAlmostEqualTolerance);
}

// Leaves this colour as it is and wraps a changed copy, so a colour shared by several values can
// be used here.
Ref<RVUColor> RVUColor::colorWithAlphaComponent(double alpha) const {
    return adopt(new RVUColor(_color->copyWithAlpha(alpha)));
}

// Inside the class this method's name hides the type of the same name, so the leading "::" is
// needed to reach the type.
Ref<::UXColor> RVUColor::UXColor() const { return ::UXColor::colorWithGFColor(_color); }

bool RVUColor::isEqual(const OBObject* other) const {
    // The cast gives null for a null argument as well as for another type, so both compare
    // unequal.
    auto* color = dynamic_cast<const RVUColor*>(other);
    return color && _color->isEqual(color->_color.get());
}

std::string RVUColor::description() const { return "RVUColor " + _color->description(); }

void RVUColor::obRegister(OBRegistry& r) {
    r.def<RVUColor, OBObject>("RVUColor")
        .classMethod("colorWithRed:green:blue:alpha:", &RVUColor::colorWithRed_green_blue_alpha)
        .classMethod("colorWithWhite:alpha:", &RVUColor::colorWithWhite_alpha)
        .classMethod("colorWithHue:saturation:brightness:alpha:", &RVUColor::colorWithHue_saturation_brightness_alpha)
        .exposed("redComponent", &RVUColor::redComponent)
        .exposed("greenComponent", &RVUColor::greenComponent)
        .exposed("blueComponent", &RVUColor::blueComponent)
        .exposed("alphaComponent", &RVUColor::alphaComponent)
        .exposed("hueComponent", &RVUColor::hueComponent)
        .exposed("saturationComponent", &RVUColor::saturationComponent)
        .exposed("brightnessComponent", &RVUColor::brightnessComponent)
        .exposed("getRGBAComponents:", &RVUColor::getRGBAComponents)
        .exposed("isAlmostEqualToColor:", &RVUColor::isAlmostEqualToColor)
        .exposed("UXColor", &RVUColor::UXColor);
}
