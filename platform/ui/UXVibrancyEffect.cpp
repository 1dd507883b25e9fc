/*
 * Pairs a blur effect with the layer filter that suits content shown over it, choosing the filter
 * type and its two colours from the blur's style.
 */
#include "platform/ui/UXVibrancyEffect.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/ui/UXBlurEffect.h"
#include "platform/ui/UXLayerFilter.h"

OB_REGISTERS(UXVibrancyEffect);

Ref<UXVibrancyEffect> UXVibrancyEffect::effectForBlurEffect(UXBlurEffect* blur) {
    // A null blur is replaced by the light one, because contentFilter reads _blur without testing
    // it.
    return adopt(new UXVibrancyEffect(blur ? Ref<UXBlurEffect>(blur) : UXBlurEffect::effectWithStyle(UXBlurEffectStyleLight)));
}

Ref<UXLayerFilter> UXVibrancyEffect::contentFilter() const {
    // Only the dark style selects the dark filter; any other style takes the light one. The type
    // and both colours hang on this one flag, so they cannot get mixed up.
    bool dark = _blur->style() == UXBlurEffectStyleDark;
    Ref<UXLayerFilter> f = UXLayerFilter::filterWithType(std::string(dark ? UXFilterVibrantDark : UXFilterVibrantLight));
    f->setInput_forKey(OBValue(dark ? GFColor::makeRGB(0.49, 0.49, 0.49, 1) : GFColor::makeRGB(0.21, 0.21, 0.21, 1)), "inputColor0");
    f->setInput_forKey(OBValue(dark ? GFColor::makeRGB(1, 1, 1, 0.85) : GFColor::makeRGB(0, 0, 0, 0.85)), "inputColor1");
    return f;
}

void UXVibrancyEffect::obRegister(OBRegistry& r) {
    r.def<UXVibrancyEffect, UXVisualEffect>("UXVibrancyEffect")
        .classMethod("effectForBlurEffect:", &UXVibrancyEffect::effectForBlurEffect)
        .exposed("blurEffect", &UXVibrancyEffect::blurEffect);
}
