/*
 * Keeps the dark toolbar colours as constants and hands them out through two static methods, also
 * registered as class methods, so they can be read without making a theme. The constructor takes
 * its toolbar title colour from the same source, and values it does not set come from the gray
 * theme.
 */
#include "app/mediacore/themes/VXThemeTambleClassic.h"

#include "app/mediacore/imaging/UXColor+VXAdditions.h"
#include "app/mediacore/themes/VXThemeColors.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(VXThemeTambleClassic);

namespace {
// Components run from 0 to 1, so 31 becomes about 0.122. The divisor must stay 255.0, since
// integer division would give 0.
constexpr double kDarkBackground[3] = {31 / 255.0, 32 / 255.0, 33 / 255.0};
constexpr double kDarkForeground[3] = {1, 1, 1};
}  // namespace

Ref<UXColor> VXThemeTambleClassic::darkToolbarBackgroundColor() { return vx_colorWithRGBComponents(kDarkBackground); }
Ref<UXColor> VXThemeTambleClassic::darkToolbarForegroundColor() { return vx_colorWithRGBComponents(kDarkForeground); }

VXThemeTambleClassic::VXThemeTambleClassic() {
    setPopoverTemplateName("Tamble Classic");
    setToolbarTitleColor(darkToolbarForegroundColor());
    setContentBackgroundColor(UXColor::whiteColor());
    // Light status-bar content over the textbook's black strip.
    setStatusBarStyle(1);
}

void VXThemeTambleClassic::obRegister(OBRegistry& r) {
    r.def<VXThemeTambleClassic, VXThemeGray>("VXThemeTambleClassic")
        .classMethod("darkToolbarBackgroundColor", &VXThemeTambleClassic::darkToolbarBackgroundColor)
        .classMethod("darkToolbarForegroundColor", &VXThemeTambleClassic::darkToolbarForegroundColor);
}
