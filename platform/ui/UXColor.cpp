/*
 * Wraps a drawing-layer colour and gives it named constants, component readers, value equality and
 * archiving. The factories all end in the private constructor, which takes a finished GFColor, and
 * the readers ask that colour to convert itself. The basic named colours are shared objects, while
 * the other factories make a new one per call. Decoding is the one place that replaces the wrapped
 * colour after construction, so it must run on a fresh object and not on a shared one.
 */
#include "platform/ui/UXColor.h"

#include "platform/ui/UXColor+UXSystemColors.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayerArchive.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(UXColor);

Ref<UXColor> UXColor::colorWithRed_green_blue_alpha(GFFloat red, GFFloat green, GFFloat blue, GFFloat alpha) {
    return adopt(new UXColor(GFColor::makeRGB(red, green, blue, alpha)));
}

Ref<UXColor> UXColor::colorWithWhite_alpha(GFFloat white, GFFloat alpha) {
    return adopt(new UXColor(GFColor::makeGray(white, alpha)));
}

Ref<UXColor> UXColor::colorWithHue_saturation_brightness_alpha(GFFloat hue, GFFloat saturation, GFFloat brightness,
                                                               GFFloat alpha) {
    return adopt(new UXColor(GFColor::makeHSB(hue, saturation, brightness, alpha)));
}

Ref<UXColor> UXColor::colorWithGFColor(const Ref<GFColor>& color) {
    // Null is turned away here because the other methods use _color without checking it.
    return color ? adopt(new UXColor(color)) : nullptr;
}

// Named colours are made once and kept for the process.
Ref<UXColor> UXColor::named(GFFloat r, GFFloat g, GFFloat b, GFFloat a) {
    return colorWithRed_green_blue_alpha(r, g, b, a);
}

Ref<UXColor> UXColor::blackColor() {
    // The local static is initialized on the first call only. leak() gives up the owning reference
    // without releasing it, so the colour is never destroyed and later calls hand out the same
    // object. The other named colours below work the same way.
    static UXColor* const c = colorWithWhite_alpha(0, 1).leak();
    return c;
}
Ref<UXColor> UXColor::whiteColor() {
    static UXColor* const c = colorWithWhite_alpha(1, 1).leak();
    return c;
}
Ref<UXColor> UXColor::clearColor() {
    static UXColor* const c = colorWithWhite_alpha(0, 0).leak();
    return c;
}
Ref<UXColor> UXColor::grayColor() {
    static UXColor* const c = colorWithWhite_alpha(0.5, 1).leak();
    return c;
}
Ref<UXColor> UXColor::lightGrayColor() {
    // Written as a floating-point division; 2 / 3 in integers would be 0, which is black.
    static UXColor* const c = colorWithWhite_alpha(2.0 / 3.0, 1).leak();
    return c;
}
Ref<UXColor> UXColor::darkGrayColor() {
    static UXColor* const c = colorWithWhite_alpha(1.0 / 3.0, 1).leak();
    return c;
}
Ref<UXColor> UXColor::redColor() {
    static UXColor* const c = named(1, 0, 0, 1).leak();
    return c;
}
Ref<UXColor> UXColor::greenColor() {
    static UXColor* const c = named(0, 1, 0, 1).leak();
    return c;
}
Ref<UXColor> UXColor::blueColor() {
    static UXColor* const c = named(0, 0, 1, 1).leak();
    return c;
}
Ref<UXColor> UXColor::yellowColor() {
    static UXColor* const c = named(1, 1, 0, 1).leak();
    return c;
}
Ref<UXColor> UXColor::orangeColor() {
    static UXColor* const c = named(1, 0.5, 0, 1).leak();
    return c;
}
Ref<UXColor> UXColor::systemTintColor() {
    // 122 / 255 is about 0.478.
    static UXColor* const c = named(0, 122.0 / 255.0, 1, 1).leak();
    return c;
}

Ref<UXColor> UXColor::colorWithAlphaComponent(GFFloat alpha) const {
    // The wrapped colour is copied, so a shared colour such as blackColor() is not altered by
    // asking for a translucent version.
    return adopt(new UXColor(_color->copyWithAlpha(alpha)));
}

bool UXColor::getRed_green_blue_alpha(GFFloat* red, GFFloat* green, GFFloat* blue, GFFloat* alpha) const {
    GFRGBA c = _color->rgba();
    // Each output pointer may be null when the caller does not need that component.
    if (red) *red = c.red;
    if (green) *green = c.green;
    if (blue) *blue = c.blue;
    if (alpha) *alpha = c.alpha;
    return true;
}

bool UXColor::getWhite_alpha(GFFloat* white, GFFloat* alpha) const {
    // Checked before anything is written, so the caller's variables are untouched when the answer
    // is false. An RGB colour is refused even if its three components are equal.
    if (_color->model() != GFColorSpaceModel::Monochrome) return false;
    // A monochrome colour keeps its white level as the first component.
    if (white) *white = _color->components()[0];
    if (alpha) *alpha = _color->alpha();
    return true;
}

bool UXColor::getHue_saturation_brightness_alpha(GFFloat* hue, GFFloat* saturation, GFFloat* brightness,
                                                 GFFloat* alpha) const {
    // The colour does the conversion, so greys answer here too, unlike in getWhite_alpha.
    GFHSBA c = _color->hsba();
    if (hue) *hue = c.hue;
    if (saturation) *saturation = c.saturation;
    if (brightness) *brightness = c.brightness;
    if (alpha) *alpha = c.alpha;
    return true;
}

// The colour must not be null.
UXColor::UXColor(Ref<GFColor> color) : _color(std::move(color)) {}

// Defined here, where UXImage is a complete type, because the header only declares it and the
// destructor has to release _patternImage.
UXColor::~UXColor() = default;

Ref<UXColor> UXColor::colorWithPatternImage(const Ref<UXImage>& image) {
    Ref<GFColor> fill = GFColor::clear();
    // Reading pixel (0, 0) needs a bitmap with at least one pixel; otherwise the fill stays clear.
    if (image && image->gfImage() && image->gfImage()->width() > 0 && image->gfImage()->height() > 0) {
        GFPixel p = image->gfImage()->pixelAt(0, 0);
        // Pixel components run from 0 to 255 and the colour wants 0 to 1, so 128 becomes about
        // 0.5.
        fill = GFColor::makeRGB(p.red / 255.0, p.green / 255.0, p.blue / 255.0, p.alpha / 255.0);
    }
    Ref<UXColor> color = adopt(new UXColor(fill));
    // The image is kept even when no pixel could be read from it.
    color->_patternImage = image;
    return color;
}

bool UXColor::isEqual(const OBObject* other) const {
    // The cast gives null for a null argument or an object of another class, and both compare
    // unequal.
    auto* o = dynamic_cast<const UXColor*>(other);
    // The image references must match too, so a pattern colour does not equal a plain colour with
    // the same fill.
    return o && _patternImage == o->_patternImage && _color->isEqual(o->_color.get());
}

// Leaves the pattern image out. Equal colours still hash alike, as hashed containers need; colours
// that differ only in their image share a hash and are told apart by isEqual.
size_t UXColor::hash() const { return _color->hash(); }

std::string UXColor::description() const { return "<UXColor " + _color->description() + ">"; }

void UXColor::encodeWithCoder(OBCoder* coder) {
    // All colours are stored as four RGB numbers, so a grey is decoded as an RGB colour, for which
    // getWhite_alpha answers false.
    GFRGBA c = _color->rgba();
    coder->encodeObject_forKey(OBValue(OBArray{OBValue(c.red), OBValue(c.green), OBValue(c.blue), OBValue(c.alpha)}), "rgba");
}

bool UXColor::initWithCoder(OBCoder* coder) {
    OBValue rgba = coder->decodeObjectOfClasses_forKey({"OBArray", "OBNumber"}, "rgba");
    // A missing value, another type or a wrong count fails the whole decode and leaves _color as
    // it was. It also guarantees that the loop below can index four elements.
    if (!rgba.isArray() || rgba.array().size() != 4) return UXLayerArchive::fail(coder, "a colour needs four components");
    GFFloat c[4];
    for (size_t i = 0; i < 4; ++i) {
        const OBValue& v = rgba.array()[i];
        // One bad component does not fail the decode: 1.7 becomes 1, -0.2 becomes 0, and text, NaN
        // or infinity becomes 0. The finite test has to come first because clamp would let NaN
        // through.
        c[i] = v.isNumber() && std::isfinite(v.doubleValue()) ? std::clamp(v.doubleValue(), 0.0, 1.0) : 0;
    }
    _color = GFColor::makeRGB(c[0], c[1], c[2], c[3]);
    return true;
}

// The colours from the system-colours header are free functions, registered here as class methods
// so that they answer by name like the static ones.
void UXColor::obRegister(OBRegistry& r) {
    r.def<UXColor, OBObject>("UXColor")
        // A fresh colour each time: decoding fills it in.
        .factory([] { return Ref<OBObject>(adopt(new UXColor(GFColor::clear()))); })
        .adopts("OBSecureCoding")
        .classMethod("systemRedColor", &systemRedColor)
        .classMethod("tableCellBlueTextColor", &tableCellBlueTextColor)
        .classMethod("tableSeparatorLightColor", &tableSeparatorLightColor)
        .classMethod("groupTableViewBackgroundColor", &groupTableViewBackgroundColor)
        .classMethod("externalSystemMidGrayColor", &externalSystemMidGrayColor)
        .classMethod("externalSystemExtraDarkGrayColor", &externalSystemExtraDarkGrayColor)
        .exposed("encodeWithCoder:", &UXColor::encodeWithCoder)
        .exposed("initWithCoder:", &UXColor::initWithCoder)
        .classMethod("supportsSecureCoding", &UXColor::supportsSecureCoding)
        .classMethod("colorWithRed:green:blue:alpha:", &UXColor::colorWithRed_green_blue_alpha)
        .classMethod("colorWithWhite:alpha:", &UXColor::colorWithWhite_alpha)
        .classMethod("colorWithHue:saturation:brightness:alpha:", &UXColor::colorWithHue_saturation_brightness_alpha)
        .classMethod("blackColor", &UXColor::blackColor)
        .classMethod("whiteColor", &UXColor::whiteColor)
        .classMethod("clearColor", &UXColor::clearColor)
        .classMethod("grayColor", &UXColor::grayColor)
        .classMethod("lightGrayColor", &UXColor::lightGrayColor)
        .classMethod("darkGrayColor", &UXColor::darkGrayColor)
        .classMethod("redColor", &UXColor::redColor)
        .classMethod("greenColor", &UXColor::greenColor)
        .classMethod("blueColor", &UXColor::blueColor)
        .classMethod("yellowColor", &UXColor::yellowColor)
        .classMethod("orangeColor", &UXColor::orangeColor)
        .classMethod("systemTintColor", &UXColor::systemTintColor)
        .exposed("colorWithAlphaComponent:", &UXColor::colorWithAlphaComponent)
        .exposed("gfColor", &UXColor::gfColor);
}
