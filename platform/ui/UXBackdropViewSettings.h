#pragma once
// What a backdrop view does to what lies behind it: a blur (a standard deviation
// in points), a saturation factor and a tint laid over. The private styles
// answer these (the tint as grey level, alpha):
//
// | style | blur | saturation | tint |
// |---|---|---|---|
// | 0 (and any other) | 20 | 1.8 | 1.0, 0.3 |
// | 2010 light | 20 | 1.8 | 0.97, 0.8 |
// | 2020 separators | 10 | 1.2 | 1.0, 0.5 |
// | 2030 dark | 20 | 1.8 | 0.11, 0.73 |
// | 2050 callout body | 15 | 1.6 | 0.98, 0.65 |
// | 2080 coloured | 20 | 1.8 | none (the caller sets a colour) |
//
// At graphics quality 10 (the low-power rendering of older devices) nothing is
// blurred or saturated; the tint stays.

#include "platform/core/OBObject.h"
#include "platform/draw/GFColor.h"

class OBRegistry;

class UXBackdropViewSettings : public OBObject {
public:
    static constexpr int64_t defaultGraphicsQuality = 100;
    static constexpr int64_t lowGraphicsQuality = 10;

    static Ref<UXBackdropViewSettings> settingsForPrivateStyle(int64_t style);
    static Ref<UXBackdropViewSettings> settingsForPrivateStyle_graphicsQuality(int64_t style, int64_t quality);
    static Ref<UXBackdropViewSettings> make() { return settingsForPrivateStyle(0); }

    int64_t style() const noexcept { return _style; }
    int64_t graphicsQuality() const noexcept { return _graphicsQuality; }
    GFFloat blurRadius() const noexcept { return _blurRadius; }
    void setBlurRadius(GFFloat r) { _blurRadius = r; }
    GFFloat saturationDeltaFactor() const noexcept { return _saturation; }
    void setSaturationDeltaFactor(GFFloat s) { _saturation = s; }
    const Ref<GFColor>& colorTint() const noexcept { return _tint; }
    void setColorTint(Ref<GFColor> tint) { _tint = std::move(tint); }
    // Blurs or saturates at all (else only the tint shows).
    bool blursBackground() const noexcept { return _blurRadius > 0 || _saturation != 1; }

    Ref<UXBackdropViewSettings> copy() const;
    static void obRegister(OBRegistry&);

private:
    UXBackdropViewSettings() = default;
    int64_t _style = 0;
    int64_t _graphicsQuality = defaultGraphicsQuality;
    GFFloat _blurRadius = 0;
    GFFloat _saturation = 1;
    Ref<GFColor> _tint;
};
