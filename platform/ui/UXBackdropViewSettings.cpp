/*
 * Builds settings from a small table of styles and lets callers adjust blur, saturation and tint
 * on the result. Whether they blur is worked out from the current values and not stored, so giving
 * low-quality settings a blur radius makes them blur again.
 */
#include "platform/ui/UXBackdropViewSettings.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXBackdropViewSettings);

namespace {
struct Style {
    int64_t style;
    GFFloat blur, saturation, grey, alpha;
};
// Columns are style, blur, saturation, grey and alpha. The row for style 0 must stay first, since
// the lookup falls back on it.
constexpr Style styles[] = {
    {0, 20, 1.8, 1.0, 0.3},      {2010, 20, 1.8, 0.97, 0.8}, {2020, 10, 1.2, 1.0, 0.5},
    {2030, 20, 1.8, 0.11, 0.73}, {2050, 15, 1.6, 0.98, 0.65}, {2080, 20, 1.8, 0, 0},
};
}  // namespace

Ref<UXBackdropViewSettings> UXBackdropViewSettings::settingsForPrivateStyle(int64_t style) {
    return settingsForPrivateStyle_graphicsQuality(style, defaultGraphicsQuality);
}

Ref<UXBackdropViewSettings> UXBackdropViewSettings::settingsForPrivateStyle_graphicsQuality(int64_t style, int64_t quality) {
    const Style* found = &styles[0];
    for (const Style& s : styles)
        if (s.style == style) found = &s;
    Ref<UXBackdropViewSettings> settings = adopt(new UXBackdropViewSettings());
    // Takes the number from the row and not from the argument, so an unknown style 7 reports
    // itself as 0.
    settings->_style = found->style;
    settings->_graphicsQuality = quality;
    // Zero and negative qualities count as low too. Blur 0 and saturation 1 together are what make
    // blursBackground() false.
    bool low = quality <= lowGraphicsQuality;
    settings->_blurRadius = low ? 0 : found->blur;
    settings->_saturation = low ? 1 : found->saturation;
    // An alpha of 0, as in the row for 2080, leaves the tint null.
    if (found->alpha > 0) settings->_tint = GFColor::makeRGB(found->grey, found->grey, found->grey, found->alpha);
    return settings;
}

// Copies field by field, so a new field must be added here or it is lost when a backdrop view
// takes the settings. The tint object itself is shared with the copy.
Ref<UXBackdropViewSettings> UXBackdropViewSettings::copy() const {
    Ref<UXBackdropViewSettings> c = adopt(new UXBackdropViewSettings());
    c->_style = _style;
    c->_graphicsQuality = _graphicsQuality;
    c->_blurRadius = _blurRadius;
    c->_saturation = _saturation;
    c->_tint = _tint;
    return c;
}

void UXBackdropViewSettings::obRegister(OBRegistry& r) {
    r.def<UXBackdropViewSettings, OBObject>("UXBackdropViewSettings")
        .classMethod("settingsForPrivateStyle:", &UXBackdropViewSettings::settingsForPrivateStyle)
        .classMethod("settingsForPrivateStyle:graphicsQuality:", &UXBackdropViewSettings::settingsForPrivateStyle_graphicsQuality)
        .exposed("style", &UXBackdropViewSettings::style)
        .exposed("graphicsQuality", &UXBackdropViewSettings::graphicsQuality)
        .property("blurRadius", &UXBackdropViewSettings::blurRadius, &UXBackdropViewSettings::setBlurRadius)
        .property("saturationDeltaFactor", &UXBackdropViewSettings::saturationDeltaFactor,
                  &UXBackdropViewSettings::setSaturationDeltaFactor)
        .property("colorTint", &UXBackdropViewSettings::colorTint, &UXBackdropViewSettings::setColorTint);
}
