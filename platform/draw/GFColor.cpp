/*
 * Builds colours from RGB, grey, HSB, hexadecimal text or raw components, and converts them back.
 * The factories clamp what they are given before the private constructor stores it, so the
 * conversions can rely on components from 0 to 1 with alpha last. Comparisons come in two kinds:
 * exact, by model and components, and within a tolerance, through RGB.
 */
#include "GFColor.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

OB_REGISTERS(GFColor);

namespace {

// NaN has to be caught first, since clamp would pass it through; it becomes 0.
GFFloat unit(GFFloat v) { return std::isnan(v) ? 0 : std::clamp(v, GFFloat(0), GFFloat(1)); }

// Rounds to the nearest step: 0.5 * 255 = 127.5 gives 128, or 0x80.
uint32_t byteOf(GFFloat v) { return uint32_t(std::lround(unit(v) * 255)); }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Ref<GFColor> GFColor::makeRGB(GFFloat red, GFFloat green, GFFloat blue, GFFloat alpha) {
    return adopt(new GFColor(GFColorSpaceModel::RGB, {unit(red), unit(green), unit(blue), unit(alpha)}));
}

Ref<GFColor> GFColor::makeGray(GFFloat white, GFFloat alpha) {
    return adopt(new GFColor(GFColorSpaceModel::Monochrome, {unit(white), unit(alpha)}));
}

Ref<GFColor> GFColor::makeHSB(GFFloat hue, GFFloat saturation, GFFloat brightness, GFFloat alpha) {
    // Only the fraction of the hue counts, so 1.25 means 0.25 and -0.25 means 0.75.
    GFFloat h = hue - std::floor(hue), s = unit(saturation), v = unit(brightness);
    GFFloat sector = h * 6;
    // A tiny negative hue can round up to exactly 1 above, which makes the sector 6; the remainder
    // brings it back to 0, red, and keeps the index inside the table.
    int i = int(sector) % 6;
    GFFloat f = sector - std::floor(sector);
    GFFloat p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // One row for each sixth of the turn. Hue 1/3 gives sector 2 and f = 0; with full saturation
    // and brightness, row {p, v, t} is {0, 1, 0}, green.
    const GFFloat rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    return makeRGB(rgb[i][0], rgb[i][1], rgb[i][2], alpha);
}

Ref<GFColor> GFColor::makeWithHexValue(uint32_t rgb, GFFloat alpha) {
    return makeRGB(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

Ref<GFColor> GFColor::makeWithHexString(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 3 && text.size() != 6 && text.size() != 8) return nullptr;
    std::vector<int> digits;
    for (char c : text) {
        int d = hexDigit(c);
        if (d < 0) return nullptr;
        digits.push_back(d);
    }
    auto component = [&](size_t i) {
        // A single digit stands for itself doubled: 8 * 17 = 136 = 0x88, so "F80" reads as
        // "FF8800".
        if (digits.size() == 3) return (digits[i] * 17) / 255.0;
        return (digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0;
    };
    GFFloat alpha = digits.size() == 8 ? component(3) : 1;
    return makeRGB(component(0), component(1), component(2), alpha);
}

Ref<GFColor> GFColor::makeWithComponents(GFColorSpaceModel model, const std::vector<GFFloat>& c) {
    size_t expected = model == GFColorSpaceModel::RGB ? 4 : 2;
    if (c.size() != expected) return nullptr;
    return model == GFColorSpaceModel::RGB ? makeRGB(c[0], c[1], c[2], c[3]) : makeGray(c[0], c[1]);
}

Ref<GFColor> GFColor::black() {
    // Made on the first call, then shared by later callers and never freed, so it outlasts other
    // static objects at exit.
    static GFColor* const color = makeGray(0).leak();
    return color;
}

Ref<GFColor> GFColor::white() {
    static GFColor* const color = makeGray(1).leak();
    return color;
}

Ref<GFColor> GFColor::clear() {
    static GFColor* const color = makeGray(0, 0).leak();
    return color;
}

GFRGBA GFColor::rgba() const noexcept {
    if (_model == GFColorSpaceModel::Monochrome) return {_components[0], _components[0], _components[0], alpha()};
    return {_components[0], _components[1], _components[2], _components[3]};
}

GFHSBA GFColor::hsba() const noexcept {
    GFRGBA c = rgba();
    GFFloat max = std::max({c.red, c.green, c.blue}), min = std::min({c.red, c.green, c.blue});
    GFFloat delta = max - min;
    // Black has max 0, so its saturation is set to 0 rather than dividing by zero. Greys return
    // just below with hue 0.
    GFHSBA out{0, max == 0 ? 0 : delta / max, max, c.alpha};
    if (delta == 0) return out;
    GFFloat h;
    if (max == c.red)
        h = (c.green - c.blue) / delta;
    else if (max == c.green)
        h = 2 + (c.blue - c.red) / delta;
    else
        h = 4 + (c.red - c.green) / delta;
    h /= 6;
    // Reds that lean to blue come out negative: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which wraps
    // to 0.917.
    out.hue = h < 0 ? h + 1 : h;
    return out;
}

uint32_t GFColor::hexValue() const noexcept {
    GFRGBA c = rgba();
    return (byteOf(c.red) << 16) | (byteOf(c.green) << 8) | byteOf(c.blue);
}

std::string GFColor::hexString() const {
    char buffer[16];
    // The choice rests on the exact alpha, not the rounded byte: 0.999 still writes the last two
    // digits, as "FF".
    if (alpha() < 1)
        std::snprintf(buffer, sizeof buffer, "#%06X%02X", unsigned(hexValue()), unsigned(byteOf(alpha())));
    else
        std::snprintf(buffer, sizeof buffer, "#%06X", unsigned(hexValue()));
    return buffer;
}

Ref<GFColor> GFColor::copyWithAlpha(GFFloat newAlpha) const {
    std::vector<GFFloat> c = _components;
    c.back() = unit(newAlpha);
    return adopt(new GFColor(_model, std::move(c)));
}

bool GFColor::isEqualToColor(const GFColor* other, GFFloat tolerance) const {
    if (!other) return false;
    GFRGBA a = rgba(), b = other->rgba();
    return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance &&
           std::fabs(a.blue - b.blue) <= tolerance && std::fabs(a.alpha - b.alpha) <= tolerance;
}

bool GFColor::isEqual(const OBObject* other) const {
    auto* color = dynamic_cast<const GFColor*>(other);
    return color && color->_model == _model && color->_components == _components;
}

size_t GFColor::hash() const {
    // Built from the same model and components that isEqual compares, so equal colours have equal
    // hashes. Change the two together.
    size_t h = std::hash<int>{}(int(_model));
    for (GFFloat c : _components) h = h * 31 + std::hash<GFFloat>{}(c);
    return h;
}

std::string GFColor::description() const {
    char buffer[96];
    if (_model == GFColorSpaceModel::Monochrome)
        std::snprintf(buffer, sizeof buffer, "<GFColor gray %g alpha %g>", _components[0], alpha());
    else
        std::snprintf(buffer, sizeof buffer, "<GFColor rgb %g %g %g alpha %g>", _components[0], _components[1],
                      _components[2], alpha());
    return buffer;
}

void GFColor::obRegister(OBRegistry& r) {
    r.def<GFColor, OBObject>("GFColor")
        .exposed("alpha", &GFColor::alpha)
        .exposed("hexString", &GFColor::hexString);
}
