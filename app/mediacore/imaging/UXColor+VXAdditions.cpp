/*
 * Builds an opaque colour from a bare array of doubles.
 */
#include "app/mediacore/imaging/UXColor+VXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/ui/UXColor.h"

Ref<UXColor> vx_colorWithRGBComponents(const double* components) {
    if (!components) {
        OB_REPORT("+[UXColor(VXAdditions) vx_colorWithRGBComponents:]", "invalid nil value for '%s'", "components");
        return nullptr;
    }
    // The pointer carries no length, so the caller must supply at least three values.
    return UXColor::colorWithRed_green_blue_alpha(components[0], components[1], components[2], 1);
}
