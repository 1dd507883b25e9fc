#pragma once
// The toolkit's colour: a drawing-layer colour with the toolkit's named colours
// and component accessors. Colours are immutable and compare by value.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFColor.h"

class OBCoder;
class OBRegistry;
class UXImage;

class UXColor : public OBObject, public OBSecureCoding {
public:
    static Ref<UXColor> colorWithRed_green_blue_alpha(GFFloat red, GFFloat green, GFFloat blue, GFFloat alpha);
    static Ref<UXColor> colorWithWhite_alpha(GFFloat white, GFFloat alpha);
    static Ref<UXColor> colorWithHue_saturation_brightness_alpha(GFFloat hue, GFFloat saturation,
                                                                 GFFloat brightness, GFFloat alpha);
    // Null for a null colour.
    static Ref<UXColor> colorWithGFColor(const Ref<GFColor>& color);

    // A colour that tiles an image. It keeps the image and, until the toolkit draws patterns, fills as the
    // image's first pixel (clear without an image).
    static Ref<UXColor> colorWithPatternImage(const Ref<UXImage>& image);
    const Ref<UXImage>& patternImage() const noexcept { return _patternImage; }
    ~UXColor() override;

    // The toolkit's named colours.
    static Ref<UXColor> blackColor();
    static Ref<UXColor> whiteColor();
    static Ref<UXColor> clearColor();
    static Ref<UXColor> grayColor();       // white 0.5
    static Ref<UXColor> lightGrayColor();  // white 2/3
    static Ref<UXColor> darkGrayColor();   // white 1/3
    static Ref<UXColor> redColor();
    static Ref<UXColor> greenColor();
    static Ref<UXColor> blueColor();
    static Ref<UXColor> yellowColor();
    static Ref<UXColor> orangeColor();
    // The tint every view inherits unless one on its way up sets another: 0, 122, 255.
    static Ref<UXColor> systemTintColor();

    const Ref<GFColor>& gfColor() const noexcept { return _color; }
    Ref<UXColor> colorWithAlphaComponent(GFFloat alpha) const;
    GFFloat alphaComponent() const noexcept { return _color->alpha(); }
    // The components as RGB; grey colours answer their white three times.
    bool getRed_green_blue_alpha(GFFloat* red, GFFloat* green, GFFloat* blue, GFFloat* alpha) const;
    // Only grey colours answer; RGB colours answer false.
    bool getWhite_alpha(GFFloat* white, GFFloat* alpha) const;
    bool getHue_saturation_brightness_alpha(GFFloat* hue, GFFloat* saturation, GFFloat* brightness,
                                            GFFloat* alpha) const;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    explicit UXColor(Ref<GFColor> color);
    static Ref<UXColor> named(GFFloat r, GFFloat g, GFFloat b, GFFloat a);
    Ref<GFColor> _color;
    Ref<UXImage> _patternImage;
};
