#pragma once
// The engine's colour: RGB or HSB with alpha, its components, a near-equality for
// colours that went through rounding, and the toolkit's colour both ways.

#include "platform/core/OBObject.h"
#include "platform/draw/GFColor.h"

class OBRegistry;
class UXColor;

class RVUColor : public OBObject {
public:
    static Ref<RVUColor> colorWithRed_green_blue_alpha(double red, double green, double blue, double alpha);
    static Ref<RVUColor> colorWithWhite_alpha(double white, double alpha);
    // Hue from 0 to 1, a full turn.
    static Ref<RVUColor> colorWithHue_saturation_brightness_alpha(double hue, double saturation, double brightness,
                                                                  double alpha);
    static Ref<RVUColor> colorWithGFColor(const Ref<GFColor>& color);  // null for null
    static Ref<RVUColor> colorWithUXColor(const ::UXColor* color);       // null for null
    static Ref<RVUColor> blackColor();
    static Ref<RVUColor> whiteColor();
    static Ref<RVUColor> clearColor();

    double redComponent() const noexcept { return _color->rgba().red; }
    double greenComponent() const noexcept { return _color->rgba().green; }
    double blueComponent() const noexcept { return _color->rgba().blue; }
    double alphaComponent() const noexcept { return _color->alpha(); }
    double hueComponent() const noexcept { return _color->hsba().hue; }
    double saturationComponent() const noexcept { return _color->hsba().saturation; }
    double brightnessComponent() const noexcept { return _color->hsba().brightness; }
    // "getRGBAComponents:": four doubles, red first.
    void getRGBAComponents(double* components) const;
    // Each RGBA component within 0.001: equal after a trip through 8-bit storage or HSB.
    bool isAlmostEqualToColor(const RVUColor* other) const;
    Ref<RVUColor> colorWithAlphaComponent(double alpha) const;

    const Ref<GFColor>& gfColor() const noexcept { return _color; }
    // "UXColor": the toolkit's colour of the same components.
    Ref<::UXColor> UXColor() const;

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override { return _color->hash(); }
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    explicit RVUColor(Ref<GFColor> color) : _color(std::move(color)) {}
    Ref<GFColor> _color;
};
