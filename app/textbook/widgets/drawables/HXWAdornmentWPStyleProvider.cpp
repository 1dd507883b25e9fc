#include "app/textbook/widgets/drawables/HXWAdornmentWPStyleProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(HXWAdornmentWPStyleProvider);

HXWAdornmentWPStyleProvider::HXWAdornmentWPStyleProvider(RVWPStorage* storage) : _storage(Ref<RVWPStorage>(storage)) {}
HXWAdornmentWPStyleProvider::~HXWAdornmentWPStyleProvider() = default;

Ref<HXWAdornmentWPStyleProvider> HXWAdornmentWPStyleProvider::makeWithStorage(RVWPStorage* storage) {
    return adopt(new HXWAdornmentWPStyleProvider(storage));
}

Ref<RVUColor> HXWAdornmentWPStyleProvider::p_textColor() const {
    return _useDarkAppearance ? RVUColor::whiteColor() : RVUColor::colorWithWhite_alpha(0.20392157137393951, 1.0);
}

Ref<RVSStyle> HXWAdornmentWPStyleProvider::paragraphStyleAtParIndex_effectiveRange(uint64_t, OBRange*) { return nullptr; }

Ref<RVSStyle> HXWAdornmentWPStyleProvider::modifiedCharacterStyle_atCharIndex(RVSStyle* style, uint64_t) {
    return Ref<RVSStyle>(style);
}

void HXWAdornmentWPStyleProvider::obRegister(OBRegistry& r) {
    using C = HXWAdornmentWPStyleProvider;
    r.def<C, OBObject>("HXWAdornmentWPStyleProvider")
        .adopts("RVWPStyleProvider")
        .ivar("_useDarkAppearance", &C::_useDarkAppearance)
        .ivar("_textAlignment", &C::_textAlignment)
        .ivar("_fontSize", &C::_fontSize)
        .ivar("_leftIndent", &C::_leftIndent)
        .exposed("paragraphStyleAtParIndex:effectiveRange:", &C::paragraphStyleAtParIndex_effectiveRange)
        .exposed("modifiedCharacterStyle:atCharIndex:", &C::modifiedCharacterStyle_atCharIndex)
        .exposed("glyphlinePropertiesFilterDelegateAtParIndex:", &C::glyphlinePropertiesFilterDelegateAtParIndex)
        .exposed("shouldFilterTextSource:", &C::shouldFilterTextSource)
        .exposed("p_textColor", &C::p_textColor)
        .property("useDarkAppearance", &C::useDarkAppearance, &C::setUseDarkAppearance)
        .property("textAlignment", &C::textAlignment, &C::setTextAlignment)
        .property("fontSize", &C::fontSize, &C::setFontSize)
        .property("leftIndent", &C::leftIndent, &C::setLeftIndent)
        .exposed("storage", &C::storage);
}
