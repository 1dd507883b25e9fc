/*
 * Applies one named effect to an image, chosen by a type string and fed by a dictionary of loosely
 * typed inputs. Inputs are not checked when set; the code that uses them tests their kind and
 * falls back to a default. Colour effects run pixel by pixel through a shared helper, while blur
 * and saturation go to GFImageFilter. Filters can also be blended for animation, compared, and
 * archived, with input values translated by UXLayerArchive on the way out and in.
 */
#include "platform/ui/UXLayerFilter.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayerArchive.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageFilter.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXValueInterpolation.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(UXLayerFilter);

namespace {

// Accepts both colour classes, since an input may be set as either. Anything else, including a
// missing input, gives the fallback.
GFRGBA colorInput(const OBValue& v, GFRGBA fallback) {
    if (auto c = v.objectAs<UXColor>()) return c->gfColor()->rgba();
    if (auto c = v.objectAs<GFColor>()) return c->rgba();
    return fallback;
}

// Each pixel's unpremultiplied colour and alpha (0…1) through the function.
Ref<GFImage> mapPixels(const GFImage& image, const std::function<GFRGBA(GFRGBA)>& f) {
    std::vector<uint32_t> words(image.width() * image.height());
    for (size_t y = 0; y < image.height(); ++y)
        for (size_t x = 0; x < image.width(); ++x) {
            // Stored colours are premultiplied, so they are divided by alpha first: red 64 at
            // alpha 128 becomes 0.5. At alpha 0 the division is skipped and the function gets
            // clear black.
            GFPixel p = image.pixelAt(x, y);
            double a = p.alpha / 255.0;
            GFRGBA in = a > 0 ? GFRGBA{p.red / 255.0 / a, p.green / 255.0 / a, p.blue / 255.0 / a, a} : GFRGBA{0, 0, 0, 0};
            GFRGBA out = f(in);
            // Alpha is clamped before colours are multiplied by it again, so no colour byte can
            // exceed the alpha byte. Red 0.5 at alpha 128/255 goes back to 64.
            double oa = std::clamp(out.alpha, 0.0, 1.0);
            auto byte = [&](double c) { return uint32_t(std::lround(std::clamp(c, 0.0, 1.0) * oa * 255)); };
            words[y * image.width() + x] = (uint32_t(std::lround(oa * 255)) << 24) | (byte(out.red) << 16) |
                                           (byte(out.green) << 8) | byte(out.blue);
        }
    return GFImage::makeWithPixels(image.width(), image.height(), GFBitmapFormat::RGBA,
                                   reinterpret_cast<const uint8_t*>(words.data()), image.width() * 4, image.scale());
}

}  // namespace

// The type is not checked here; apply() returns the image unchanged for one it does not know.
Ref<UXLayerFilter> UXLayerFilter::filterWithType(std::string type) { return adopt(new UXLayerFilter(std::move(type))); }

// A key that was not set reads as null, which the callers treat as "use the default".
OBValue UXLayerFilter::inputForKey(const std::string& key) const { return _inputs.contains(key) ? _inputs[key] : OBValue(); }

void UXLayerFilter::setInput_forKey(const OBValue& value, const std::string& key) { _inputs.set(key, value); }

Ref<UXLayerFilter> UXLayerFilter::copy() const {
    Ref<UXLayerFilter> c = filterWithType(_type);
    c->_name = _name;
    c->_enabled = _enabled;
    c->_inputs = _inputs;
    return c;
}

Ref<UXLayerFilter> UXLayerFilter::interpolatedTo(const UXLayerFilter& other, double f) const {
    if (other._type != _type) return f < 0.5 ? copy() : other.copy();
    Ref<UXLayerFilter> c = copy();
    for (const auto& [key, value] : other._inputs) {
        OBValue mine = inputForKey(key);
        c->_inputs.set(key, mine.isNull() ? value : UXInterpolateValues(mine, value, f));
    }
    return c;
}

// How far a blur spreads past the edges: three times the radius, rounded up, so 2.5 gives 8. The
// radius is not multiplied by a scale here, unlike in apply().
GFFloat UXLayerFilter::outset() const {
    if (!_enabled || _type != UXFilterGaussianBlur) return 0;
    OBValue r = inputForKey("inputRadius");
    return r.isNumber() && r.doubleValue() > 0 ? std::ceil(3 * r.doubleValue()) : 0;
}

// Where nothing is to be done the result is the given image itself, not a copy, so it must not be
// altered as if it were new. The cast is needed because Ref holds a non-const pointer.
Ref<GFImage> UXLayerFilter::apply(const GFImage& image, GFFloat scale) const {
    if (!_enabled) return Ref<GFImage>(const_cast<GFImage*>(&image));
    if (_type == UXFilterMultiplyColor) {
        GFRGBA c = colorInput(inputForKey("inputColor"), {1, 1, 1, 1});
        return mapPixels(image, [c](GFRGBA p) { return GFRGBA{p.red * c.red, p.green * c.green, p.blue * c.blue, p.alpha * c.alpha}; });
    }
    if (_type == UXFilterVibrantLight || _type == UXFilterVibrantDark) {
        GFRGBA c0 = colorInput(inputForKey("inputColor0"), {0, 0, 0, 1}), c1 = colorInput(inputForKey("inputColor1"), {1, 1, 1, 1});
        return mapPixels(image, [c0, c1](GFRGBA p) {
            // The weights add up to 1, so the lightness of a colour runs from 0 to 1 and picks a
            // point between the two inputs. With the default black and white, pure red becomes
            // grey 0.2126. Multiplying by the pixel's alpha keeps clear areas clear.
            double l = 0.2126 * p.red + 0.7152 * p.green + 0.0722 * p.blue;
            auto mix = [l](double a, double b) { return a * (1 - l) + b * l; };
            return GFRGBA{mix(c0.red, c1.red), mix(c0.green, c1.green), mix(c0.blue, c1.blue),
                          mix(c0.alpha, c1.alpha) * p.alpha};
        });
    }
    if (_type == UXFilterGaussianBlur) {
        // The scale turns the radius into pixels: 4 at scale 2 blurs with a sigma of 8.
        OBValue r = inputForKey("inputRadius");
        // A radius that is not a number blurs nothing; the image limits bound what one can cost.
        double sigma = r.isNumber() ? r.doubleValue() * scale : 0;
        Ref<GFImage> blurred = GFImageFilter::gaussianBlur(image, sigma);
        return blurred;
    }
    if (_type == UXFilterColorSaturate) {
        OBValue amount = inputForKey("inputAmount");
        return GFImageFilter::colorControls(image, amount.isNumber() ? amount.doubleValue() : 1, 0, 1);
    }
    return Ref<GFImage>(const_cast<GFImage*>(&image));
}

// Name and enabled state count too, so filters with the same effect but different names are
// unequal.
bool UXLayerFilter::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const UXLayerFilter*>(other);
    return o && o->_type == _type && o->_name == _name && o->_enabled == _enabled && o->_inputs == _inputs;
}

void UXLayerFilter::encodeWithCoder(OBCoder* coder) {
    coder->encodeObject_forKey(OBValue(_type), "type");
    // An empty name is left out; initWithCoder reads a missing one as empty again.
    if (!_name.empty()) coder->encodeObject_forKey(OBValue(_name), "name");
    coder->encodeBool_forKey(_enabled, "enabled");
    OBDictionary inputs;
    for (const auto& [key, value] : _inputs) inputs.set(key, UXLayerArchive::encodableValue(value));
    coder->encodeObject_forKey(OBValue(std::move(inputs)), "inputs");
}

bool UXLayerFilter::initWithCoder(OBCoder* coder) {
    OBValue type = UXLayerArchive::decodeValue(coder, "type"), name = UXLayerArchive::decodeValue(coder, "name");
    OBValue inputs = UXLayerArchive::decodeValue(coder, "inputs");
    // The checks come before any field is assigned, so a refused filter keeps its old state. The
    // type is required, while the inputs may be missing.
    if (!type.isString() || (!inputs.isNull() && !inputs.isDictionary())) return UXLayerArchive::fail(coder, "a filter is malformed");
    _type = type.stringValue();
    _name = name.isString() ? name.stringValue() : std::string();
    // An archive without this key means an enabled filter.
    _enabled = !coder->containsValueForKey("enabled") || coder->decodeBoolForKey("enabled");
    if (inputs.isDictionary())
        for (const auto& [key, value] : inputs.dictionary()) _inputs.set(key, UXLayerArchive::decodedValue(value));
    return true;
}

void UXLayerFilter::obRegister(OBRegistry& r) {
    r.def<UXLayerFilter, OBObject>("UXLayerFilter")
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &UXLayerFilter::encodeWithCoder)
        .exposed("initWithCoder:", &UXLayerFilter::initWithCoder)
        .classMethod("supportsSecureCoding", &UXLayerFilter::supportsSecureCoding)
        .classMethod("filterWithType:", &UXLayerFilter::filterWithType)
        .exposed("type", &UXLayerFilter::type)
        .property("name", &UXLayerFilter::name, &UXLayerFilter::setName)
        .exposed("isEnabled", &UXLayerFilter::isEnabled)
        .exposed("setEnabled:", &UXLayerFilter::setEnabled);
}
