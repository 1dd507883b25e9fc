/*
 * Derives the styles of panel text by laying a small property map over the style the text already
 * has. Paragraph styles are looked up in the storage by index, while character styles are passed
 * in by the caller; both get the panel's colour and size, and its font if one is named. What the
 * map leaves out still comes from the text's own style. Each call builds its map from the current
 * settings, so a changed setting shows in the styles asked for next, not in those already handed
 * out.
 */
#include "app/textbook/widgets/drawables/HXWAdornmentWPStyleProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(HXWAdornmentWPStyleProvider);

namespace {
// The engine's style properties the panels set.
enum : int32_t {
    // These are the engine's own property numbers, so they can't be renumbered here; the tests
    // read the styles back by the same values.
    kPropFontName = 16,
    kPropFontSize = 17,
    kPropFontColor = 18,
    kPropFirstLineIndent = 80,
    kPropLeftIndent = 81,
    kPropRightIndent = 82,
    kPropLineSpacing = 85,
    kPropAlignment = 86,
    kPropBorderType = 98,
};
}  // namespace

// Takes a strong reference, so the text lives at least as long as the provider.
HXWAdornmentWPStyleProvider::HXWAdornmentWPStyleProvider(RVWPStorage* storage) : _storage(Ref<RVWPStorage>(storage)) {}
HXWAdornmentWPStyleProvider::~HXWAdornmentWPStyleProvider() = default;

Ref<HXWAdornmentWPStyleProvider> HXWAdornmentWPStyleProvider::makeWithStorage(RVWPStorage* storage) {
    return adopt(new HXWAdornmentWPStyleProvider(storage));
}

// Worked out anew on each call, so it follows _useDarkAppearance. The light panel's value is 52 /
// 255, about 0.2039, and both colours are opaque.
Ref<RVUColor> HXWAdornmentWPStyleProvider::p_textColor() const {
    return _useDarkAppearance ? RVUColor::whiteColor() : RVUColor::colorWithWhite_alpha(0.20392157137393951, 1.0);
}

// The text's own paragraph style, in the panel's font and colour, aligned and indented as the panel says.
Ref<RVSStyle> HXWAdornmentWPStyleProvider::paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) {
    // The storage fills in effectiveRange, so the range is that of the text's own paragraph style.
    // Without a storage the range is left untouched and the result is null.
    Ref<RVSStyle> own = _storage ? _storage->paragraphStyleAtParIndex_effectiveRange(paragraph, effectiveRange) : nullptr;
    if (!own) return nullptr;
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setFloatValue_forProperty(_fontSize, kPropFontSize);
    // An empty name is left out of the map rather than set, because a set value would hide the
    // text's own font.
    if (!_fontName.empty()) map->setObject_forProperty(OBValue(_fontName), kPropFontName);
    map->setObject_forProperty(OBValue(Ref<OBObject>(p_textColor())), kPropFontColor);
    // Natural is a marker for leaving the property out. A paragraph with its own alignment 1 stays
    // at 1 under Natural, while Center writes 2 over it.
    if (_textAlignment != HXWAlignNatural) map->setIntValue_forProperty(_textAlignment, kPropAlignment);
    // The first line's indent counts from the left indent here: 0 puts it at the indent with the others.
    map->setFloatValue_forProperty(0, kPropFirstLineIndent);
    map->setFloatValue_forProperty(_leftIndent, kPropLeftIndent);
    // The right indent and border are written as zeros on purpose: left out, the paragraph's own
    // values would show through and narrow or frame the panel's text.
    map->setFloatValue_forProperty(0, kPropRightIndent);
    map->setIntValue_forProperty(0, kPropBorderType);
    // The amount is relative, so the same 1.1 serves whatever font size the panel sets.
    map->setObject_forProperty(OBValue(Ref<OBObject>(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeRelative, kLineSpacing))),
                               kPropLineSpacing);
    return own->makeVariationWithPropertyMap(map.get());
}

// A character style keeps what it is but takes the panel's colour, size and (when named) font.
Ref<RVSStyle> HXWAdornmentWPStyleProvider::modifiedCharacterStyle_atCharIndex(RVSStyle* style, uint64_t) {
    // No style in means no style out. The index isn't used: a bold style of 30 points becomes bold
    // at the panel's size wherever it stands in the text.
    if (!style) return nullptr;
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(Ref<OBObject>(p_textColor())), kPropFontColor);
    map->setFloatValue_forProperty(_fontSize, kPropFontSize);
    if (!_fontName.empty()) map->setObject_forProperty(OBValue(_fontName), kPropFontName);
    return style->makeVariationWithPropertyMap(map.get());
}

void HXWAdornmentWPStyleProvider::obRegister(OBRegistry& r) {
    using C = HXWAdornmentWPStyleProvider;
    // The font name has no entry here, unlike the other settings: it is set from C++ through
    // setFontName.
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
