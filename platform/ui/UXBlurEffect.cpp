/*
 * Turns one of three blur styles into backdrop settings. The factory replaces an unknown style
 * before construction, and backdropSettings relies on that when it uses the style as a table
 * index.
 */
#include "platform/ui/UXBlurEffect.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBackdropViewSettings.h"

OB_REGISTERS(UXBlurEffect);

Ref<UXBlurEffect> UXBlurEffect::effectWithStyle(int64_t style) {
    if (style < UXBlurEffectStyleExtraLight || style > UXBlurEffectStyleDark) style = UXBlurEffectStyleLight;
    return adopt(new UXBlurEffect(style));
}

Ref<UXBackdropViewSettings> UXBlurEffect::backdropSettings() const {
    // Rows follow the order of the enum's values, so a new style needs a row here and a wider
    // range check in effectWithStyle.
    static constexpr GFFloat tints[3][2] = {{0.97, 0.8}, {1.0, 0.3}, {0.11, 0.73}};
    Ref<UXBackdropViewSettings> s = UXBackdropViewSettings::settingsForPrivateStyle(0);
    s->setBlurRadius(20);
    s->setSaturationDeltaFactor(1.8);
    const GFFloat* tint = tints[_style];
    s->setColorTint(GFColor::makeRGB(tint[0], tint[0], tint[0], tint[1]));
    return s;
}

void UXBlurEffect::obRegister(OBRegistry& r) {
    r.def<UXBlurEffect, UXVisualEffect>("UXBlurEffect")
        .classMethod("effectWithStyle:", &UXBlurEffect::effectWithStyle)
        .exposed("style", &UXBlurEffect::style);
}
