/*
 * Hands out paragraph styles from a body storage with a set page break before the paragraph
 * switched off. A request goes to the storage first, which is also given the caller's range to
 * fill in, and the style it returns then passes through a static filter that works without a
 * provider instance. A style that needs no change comes back as the same object, and a null style
 * stays null.
 */
#include "HXFlowStyleProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

OB_REGISTERS(HXFlowStyleProvider);

HXFlowStyleProvider::HXFlowStyleProvider(RVWPStorage* storage) : _storage(storage) {}

Ref<HXFlowStyleProvider> HXFlowStyleProvider::makeWithStorage(RVWPStorage* storage) {
    return adopt(new HXFlowStyleProvider(storage));
}

Ref<RVSStyle> HXFlowStyleProvider::flowStyleForStyle(RVWPStorage& storage, RVSStyle* style) {
    if (!style || !style->containsProperty(kPageBreakBeforeProperty)) return Ref<RVSStyle>(style);
    const OBValue value = style->valueForProperty(kPageBreakBeforeProperty);
    // Carrying the property is not enough: null or 0 asks for no break, so such a style is used
    // without building a variation.
    if (value.isNull() || value.longLongValue() == 0) return Ref<RVSStyle>(style);
    RVSStylesheet* sheet = storage.stylesheet().get();
    if (!sheet) return Ref<RVSStyle>(style);
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setBoolValue_forProperty(false, kPageBreakBeforeProperty);
    Ref<RVSStyle> variation = sheet->variationOfStyle_propertyMap(style, map.get());
    return variation ? variation : Ref<RVSStyle>(style);
}

Ref<RVSStyle> HXFlowStyleProvider::paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) {
    if (!_storage) return nullptr;
    Ref<RVSStyle> style = _storage->paragraphStyleAtParIndex_effectiveRange(paragraph, effectiveRange);
    return flowStyleForStyle(*_storage, style.get());
}

void HXFlowStyleProvider::obRegister(OBRegistry& r) {
    using C = HXFlowStyleProvider;
    r.def<C, OBObject>("HXFlowStyleProvider")
        .adopts("RVWPStyleProvider")
        .exposed("paragraphStyleAtParIndex:effectiveRange:", &C::paragraphStyleAtParIndex_effectiveRange);
}
