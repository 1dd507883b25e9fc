#pragma once
// A blur of what lies behind, in one of three styles. Each is a backdrop
// setting (blur 20 points, saturation 1.8) with its tint as grey level, alpha:
// extra light 0.97, 0.8; light 1.0, 0.3; dark 0.11, 0.73.

#include "platform/ui/UXVisualEffect.h"

class UXBackdropViewSettings;

enum UXBlurEffectStyle : int64_t {
    UXBlurEffectStyleExtraLight = 0,
    UXBlurEffectStyleLight = 1,
    UXBlurEffectStyleDark = 2,
};

class UXBlurEffect : public UXVisualEffect {
public:
    // Styles it does not know are light.
    static Ref<UXBlurEffect> effectWithStyle(int64_t style);
    int64_t style() const noexcept { return _style; }
    Ref<UXBackdropViewSettings> backdropSettings() const;
    static void obRegister(OBRegistry&);

private:
    explicit UXBlurEffect(int64_t style) : _style(style) {}
    int64_t _style;
};
