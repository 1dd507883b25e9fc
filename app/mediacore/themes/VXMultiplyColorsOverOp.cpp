/*
 * Blends two colours, either of which may be missing, into one non-premultiplied colour, reading
 * components first and dividing by the combined alpha last.
 */
#include "app/mediacore/themes/VXMultiplyColorsOverOp.h"

#include "platform/ui/UXColor.h"

namespace {
struct RGBA {
    GFFloat r = 0, g = 0, b = 0, a = 0;
};

RGBA components(const Ref<UXColor>& color) {
    RGBA c;
    if (color) color->getRed_green_blue_alpha(&c.r, &c.g, &c.b, &c.a);
    return c;
}
}  // namespace

Ref<UXColor> multiplyColorsOverOp(const Ref<UXColor>& top, const Ref<UXColor>& bottom) {
    const RGBA t = components(top), u = components(bottom);
    const GFFloat alpha = t.a + u.a * (1 - t.a);
    // Written as a negation so that a NaN alpha also lands here, before the division.
    if (!(alpha > 0)) return UXColor::colorWithRed_green_blue_alpha(0, 0, 0, alpha);
    auto channel = [&](GFFloat c1, GFFloat c2) { return (t.a * c1 + (1 - t.a) * u.a * c2) / alpha; };
    return UXColor::colorWithRed_green_blue_alpha(channel(t.r, u.r), channel(t.g, u.g), channel(t.b, u.b), alpha);
}
