/*
 * Converts between colours and packed hexadecimal numbers or strings, and reduces a colour to one
 * grey level. Building a colour from a number goes through component, which cuts one byte out of
 * it; reading a colour goes through rgbaOf, and the two string functions then scale the channels
 * and hand them to hexByte. A null colour reads as opaque black, so it gives 000000, 000000FF and
 * brightness 0.
 */
#include "app/mediacore/base/UXColor+VXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXColor.h"
#include <cmath>
#include <cstdio>

namespace {

// The quotient is rounded to float before it is widened, so 0x80 gives 128/255 in single
// precision.
double component(uint64_t value, int shift) { return double(float(float((value >> shift) & 0xFF) / 255.0f)); }

struct RGBA {
    double red = 0, green = 0, blue = 0, alpha = 1;
};

RGBA rgbaOf(const UXColor* color) {
    RGBA c;
    if (color) color->getRed_green_blue_alpha(&c.red, &c.green, &c.blue, &c.alpha);
    return c;
}

std::string hexByte(long value) {
    char text[3];
    // The clamp keeps the text to two digits, which with the terminator just fill the buffer: 300
    // gives FF and -4 gives 00.
    std::snprintf(text, sizeof text, "%02lX", std::clamp(value, 0L, 255L));
    return text;
}

}  // namespace

Ref<UXColor> colorWithHexValue(uint64_t value) {
    return UXColor::colorWithRed_green_blue_alpha(component(value, 16), component(value, 8), component(value, 0), 1);
}

Ref<UXColor> colorWithARGBHexValue(uint64_t value) {
    return UXColor::colorWithRed_green_blue_alpha(component(value, 16), component(value, 8), component(value, 0),
                                                  component(value, 24));
}

Ref<UXColor> vx_colorWithRGBComponents(const double* components) {
    if (!components) {
        OB_REPORT("+[UXColor(VXAdditions) vx_colorWithRGBComponents:]", "invalid nil value for '%s'", "components");
        return nullptr;
    }
    return UXColor::colorWithRed_green_blue_alpha(components[0], components[1], components[2], 1);
}

Ref<UXColor> darkerTexturedBackgroundColor() { return colorWithHexValue(0x383B42); }

std::string hexValue(const UXColor* color) {
    const RGBA c = rgbaOf(color);  // a grey answers its white for all three
    const auto step = [](double v) { return long(std::nearbyint(float(v) * 255.0f)); };
    return hexByte(step(c.red)) + hexByte(step(c.green)) + hexByte(step(c.blue));
}

std::string rgbaHexValue(const UXColor* color) {
    const RGBA c = rgbaOf(color);
    const auto step = [](double v) { return long(std::trunc(v * 255)); };
    return hexByte(step(c.red)) + hexByte(step(c.green)) + hexByte(step(c.blue)) + hexByte(step(c.alpha));
}

double brightness(const UXColor* color) {
    // One opaque grey pixel over black: the colour's luma, weighted by its alpha, in 8 bits.
    const RGBA c = rgbaOf(color);
    const double luma = 0.299 * c.red + 0.587 * c.green + 0.114 * c.blue;
    // Pure green has luma 0.587, and 0.587 * 255 = 149.685 rounds to 150, so the answer is
    // 150/255, about 0.588.
    return std::nearbyint(std::clamp(luma * c.alpha, 0.0, 1.0) * 255) / 255;
}
