/*
 * Supplies paragraph styles for a stacked text by forwarding each request to the text storage it
 * was made with. It keeps no styles of its own, and the filter delegate it hands out is held
 * weakly, so whoever sets the delegate has to keep it alive.
 */
#include "app/textbook/widgets/HXWAnchoredWidgetWPStyleProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

OB_REGISTERS(HXWAnchoredWidgetWPStyleProvider);

HXWAnchoredWidgetWPStyleProvider::HXWAnchoredWidgetWPStyleProvider(RVWPStorage* storage) : _storage(storage) {}
HXWAnchoredWidgetWPStyleProvider::~HXWAnchoredWidgetWPStyleProvider() = default;

Ref<HXWAnchoredWidgetWPStyleProvider> HXWAnchoredWidgetWPStyleProvider::makeWithStorage(RVWPStorage* storage) {
    return adopt(new HXWAnchoredWidgetWPStyleProvider(storage));
}

Ref<RVSStyle> HXWAnchoredWidgetWPStyleProvider::paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph,
                                                                                         OBRange* effectiveRange) {
    // The provider accepts having no storage: the style is then null and effectiveRange is left
    // unwritten, so a caller should not read the range after a null result.
    return _storage ? _storage->paragraphStyleAtParIndex_effectiveRange(paragraph, effectiveRange) : nullptr;
}

void HXWAnchoredWidgetWPStyleProvider::obRegister(OBRegistry& r) {
    using C = HXWAnchoredWidgetWPStyleProvider;
    r.def<C, OBObject>("HXWAnchoredWidgetWPStyleProvider")
        .adopts("RVWPStyleProvider")
        .classMethod("initWithStorage:", &C::makeWithStorage)
        .exposed("paragraphStyleAtParIndex:effectiveRange:", &C::paragraphStyleAtParIndex_effectiveRange)
        .exposed("glyphlinePropertiesFilterDelegateAtParIndex:", &C::glyphlinePropertiesFilterDelegateAtParIndex)
        .exposed("storage", &C::storage)
        .exposed("filterDelegate", &C::filterDelegate)
        .exposed("setFilterDelegate:", &C::setFilterDelegate);
}
