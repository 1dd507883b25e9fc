/*
 * Carries a client's taste changes and its cache flag across the process boundary as one
 * dictionary. Each change is encoded and decoded by the update type, and this code adds the limit
 * on their number and the choice of what is fatal. A value that isn't a dictionary or a list that
 * is too long refuses the whole request, while a single bad change only drops out.
 */
#include "platform/frameworks/tradewell/VSVMediaContentTasteUpdateRequest.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSVMediaContentTasteUpdateRequest);

OBDictionary VSVMediaContentTasteUpdateRequest::wyreDictionary() const {
    OBArray updates;
    for (const auto& update : _updates) updates.push_back(OBValue(update.wyreDictionary()));
    return OBDictionary{{"contentTasteItemUpdates", OBValue(std::move(updates))}, {"shouldInvalidateLocalCache", _invalidate}};
}

Ref<VSVMediaContentTasteUpdateRequest> VSVMediaContentTasteUpdateRequest::initWithWyreDictionary(const OBValue& dictionary) {
    if (!dictionary.isDictionary()) return nullptr;
    Ref<VSVMediaContentTasteUpdateRequest> request = make();
    const OBValue& updates = dictionary["contentTasteItemUpdates"];
    // The raw entries are counted before any is decoded, so 10000 pass and 10001 are refused even
    // if some would have been dropped.
    if (updates.isArray() && updates.count() > MaximumItemUpdates) return nullptr;
    for (const OBValue& entry : updates.array())
        if (auto update = VSVMediaContentTasteItemUpdate::initWithWyreDictionary(entry)) request->_updates.push_back(std::move(*update));
    request->_invalidate = dictionary["shouldInvalidateLocalCache"].boolValue();
    return request;
}

void VSVMediaContentTasteUpdateRequest::obRegister(OBRegistry& r) {
    using C = VSVMediaContentTasteUpdateRequest;
    // Only the flag's accessors are exposed to the runtime; the list of changes is reached from
    // C++.
    r.def<C, OBObject>("VSVMediaContentTasteUpdateRequest")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("shouldInvalidateLocalCache", &C::shouldInvalidateLocalCache)
        .exposed("setShouldInvalidateLocalCache:", &C::setShouldInvalidateLocalCache);
}
