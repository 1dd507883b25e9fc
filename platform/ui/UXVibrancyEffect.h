#pragma once
// Vibrancy for content over a blur: the content's layer takes a vibrant filter,
// light over the light blurs ("inputColor0" grey 0.21, "inputColor1" black at
// 0.85) and dark over the dark one (grey 0.49, white at 0.85).

#include "platform/ui/UXVisualEffect.h"

class UXBlurEffect;
class UXLayerFilter;

class UXVibrancyEffect : public UXVisualEffect {
public:
    static Ref<UXVibrancyEffect> effectForBlurEffect(UXBlurEffect* blur);
    const Ref<UXBlurEffect>& blurEffect() const noexcept { return _blur; }
    Ref<UXLayerFilter> contentFilter() const;
    static void obRegister(OBRegistry&);

private:
    explicit UXVibrancyEffect(Ref<UXBlurEffect> blur) : _blur(std::move(blur)) {}
    Ref<UXBlurEffect> _blur;
};
