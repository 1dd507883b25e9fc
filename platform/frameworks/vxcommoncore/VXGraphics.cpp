/*
 * Settles a zero scale before opening an image context, and works out edge points and pixel
 * rounding for drawing code.
 */
#include "platform/frameworks/vxcommoncore/VXGraphics.h"

#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXScreen.h"

#include <cmath>
#include <limits>

void VXGraphicsBeginImageContextWithOptions(GFSize size, bool opaque, GFFloat scale) {
    if (scale == 0) {
        UXScreen* screen = UXScreen::mainScreen();
        scale = screen ? screen->scale() : 1;
    }
    UXGraphicsBeginImageContextWithOptions(size, opaque, scale);
}

GFPoint GFRectEdgePointAtAngle(GFRect rect, GFFloat angle) {
    rect = GFRectStandardize(rect);
    GFPoint centre{GFRectGetMidX(rect), GFRectGetMidY(rect)};
    GFFloat dx = std::cos(angle), dy = std::sin(angle);
    GFFloat halfWidth = rect.size.width / 2, halfHeight = rect.size.height / 2;
    constexpr GFFloat inf = std::numeric_limits<GFFloat>::infinity();
    // The ray stops at the nearer pair of edges; along an axis it hardly moves on, no edge can
    // stop it, hence infinity. For 40 by 20 at 45 degrees, the smaller of 20 / 0.707 and 10 /
    // 0.707 is 14.14, which leads from (20, 10) to (30, 20).
    GFFloat t = std::min(std::abs(dx) > 1e-12 ? halfWidth / std::abs(dx) : inf,
                         std::abs(dy) > 1e-12 ? halfHeight / std::abs(dy) : inf);
    if (!std::isfinite(t)) return centre;
    return {centre.x + t * dx, centre.y + t * dy};
}

GFFloat GFFloatRoundForScale(GFFloat length, GFFloat scale) {
    // Written as a negated test so that NaN also counts as 1.
    if (!(scale > 0)) scale = 1;
    return std::round(length * scale) / scale;
}
