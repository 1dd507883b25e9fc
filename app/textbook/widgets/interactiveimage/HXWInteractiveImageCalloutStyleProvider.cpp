/*
 * Lends out a text storage's styles with the font size scaled and, while selected, the font colour
 * white. Paragraph styles are looked up here and character styles are handed in, but both pass
 * through varied(). Scale and selection are read at each lookup, so a change reaches only styles
 * asked for afterwards.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutStyleProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageStyleProvider.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cmath>

OB_REGISTERS(HXWInteractiveImageCalloutStyleProvider);

Ref<HXWInteractiveImageCalloutStyleProvider> HXWInteractiveImageCalloutStyleProvider::makeWithStorage(RVWPStorage* storage) {
    Ref<HXWInteractiveImageCalloutStyleProvider> p = adopt(new HXWInteractiveImageCalloutStyleProvider());
    p->_storage = Ref<RVWPStorage>(storage);
    return p;
}

HXWInteractiveImageCalloutStyleProvider::~HXWInteractiveImageCalloutStyleProvider() = default;

// Zero, negative, infinite and NaN scales become 1, so a 12 point size gives 18 at 1.5 but stays
// 12 at 0.
void HXWInteractiveImageCalloutStyleProvider::setFontScale(double scale) { _fontScale = std::isfinite(scale) && scale > 0 ? scale : 1; }

// A variation in the style's own sheet: the scaled size, and white while selected.
Ref<RVSStyle> HXWInteractiveImageCalloutStyleProvider::varied(RVSStyle* style) const {
    RVSStylesheet* sheet = _storage ? _storage->stylesheet().get() : nullptr;
    // Without a sheet there is nowhere to make a variation, so the style goes back as it came,
    // null included.
    if (!style || !sheet) return Ref<RVSStyle>(style);
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    const OBValue size = style->valueForProperty(kFontSizeProperty);
    // A size that is not a number gets no override; the map may then hold only the colour, or
    // nothing.
    if (size.isNumber()) map->setFloatValue_forProperty(size.doubleValue() * _fontScale, kFontSizeProperty);
    if (_selected) map->setObject_forProperty(OBValue(RVUColor::colorWithGFColor(GFColor::white())), kFontColorProperty);
    return sheet->variationOfStyle_propertyMap(style, map.get());
}

Ref<RVSStyle> HXWInteractiveImageCalloutStyleProvider::paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) {
    // This early return leaves effectiveRange unwritten.
    if (!_storage) return nullptr;
    Ref<RVWPStorageStyleProvider> own = RVWPStorageStyleProvider::makeWithStorage(_storage.get());
    // The range reported for the base style still holds after varied(), which depends on the
    // style, scale and selection but not on the paragraph.
    Ref<RVSStyle> style = own->paragraphStyleAtParIndex_effectiveRange(paragraph, effectiveRange);
    return varied(style.get());
}

Ref<RVSStyle> HXWInteractiveImageCalloutStyleProvider::modifiedCharacterStyle_atCharIndex(RVSStyle* style, uint64_t) {
    return varied(style);
}

void HXWInteractiveImageCalloutStyleProvider::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageCalloutStyleProvider;
    r.def<C, OBObject>("HXWInteractiveImageCalloutStyleProvider")
        .adopts("RVWPStyleProvider")
        .classMethod("initWithStorage:", &C::makeWithStorage)
        .exposed("storage", &C::storage)
        .exposed("fontScale", &C::fontScale)
        .exposed("setFontScale:", &C::setFontScale)
        .exposed("selected", &C::selected)
        .exposed("setSelected:", &C::setSelected)
        .exposed("paragraphStyleAtParIndex:effectiveRange:", &C::paragraphStyleAtParIndex_effectiveRange);
}
