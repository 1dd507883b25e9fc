/*
 * Answers paragraph styles by asking the storage, which is held weakly, as is the filter delegate;
 * the fallback style is held strongly. Whoever makes the provider has to keep the storage alive
 * for as long as the paragraphs' own styles are wanted.
 */
#include "RVWPStorageStyleProvider.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

OB_REGISTERS(RVWPStorageStyleProvider);

Ref<RVWPStorageStyleProvider> RVWPStorageStyleProvider::makeWithStorage(RVWPStorage* storage, OBObject* filterDelegate,
                                                                       RVSStyle* fallbackStyle) {
    Ref<RVWPStorageStyleProvider> provider = adopt(new RVWPStorageStyleProvider());
    provider->_storage = Ref<RVWPStorage>(storage);
    provider->_filterDelegate = Ref<OBObject>(filterDelegate);
    provider->_fallback = Ref<RVSStyle>(fallbackStyle);
    return provider;
}

Ref<RVSStyle> RVWPStorageStyleProvider::paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph,
                                                                               OBRange* effectiveRange) {
    // Locked for the length of the call. Once the storage is gone the fallback answers and
    // effectiveRange is not written, so a caller should initialise it beforehand.
    Ref<RVWPStorage> storage = _storage.lock();
    Ref<RVSStyle> style = storage ? storage->paragraphStyleAtParIndex_effectiveRange(paragraph, effectiveRange) : nullptr;
    return style ? style : _fallback;
}

void RVWPStorageStyleProvider::obRegister(OBRegistry& r) {
    r.def<RVWPStorageStyleProvider, OBObject>("RVWPStorageStyleProvider")
        .factory({})
        .adopts("RVWPStyleProvider")
        .exposed("paragraphStyleAtParIndex:effectiveRange:",
                 &RVWPStorageStyleProvider::paragraphStyleAtParIndex_effectiveRange);
}
