/*
 * Carries the full taste list, with its expiry, revision and cache mark, across the process
 * boundary. Items go through the item type's own encoder and reader in list order. Decoding
 * refuses only a value that isn't a dictionary.
 */
#include "platform/frameworks/tradewell/VSVMediaContentTasteUpdateResponse.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSVMediaContentTasteUpdateResponse);

OBDictionary VSVMediaContentTasteUpdateResponse::wyreDictionary() const {
    OBArray encoded;
    for (const auto& item : items) encoded.push_back(OBValue(item.wyreDictionary()));
    return OBDictionary{{"items", OBValue(std::move(encoded))},
                        {"expirationDate", expirationDate},
                        {"revisionID", int64_t(revisionID)},
                        {"isCachedResponse", isCachedResponse}};
}

Ref<VSVMediaContentTasteUpdateResponse> VSVMediaContentTasteUpdateResponse::initWithWyreDictionary(const OBValue& dictionary) {
    if (!dictionary.isDictionary()) return nullptr;
    Ref<VSVMediaContentTasteUpdateResponse> response = make();
    // The item reader can't fail, so an entry without readable fields still becomes a default item
    // and the count stays the same.
    for (const OBValue& item : dictionary["items"].array()) response->items.push_back(VSVMediaContentTasteItem::initWithWyreDictionary(item));
    response->expirationDate = dictionary["expirationDate"].doubleValue();
    // The revision travels as a signed number and the two casts undo each other: the largest
    // unsigned value crosses as -1 and comes back unchanged.
    response->revisionID = uint64_t(dictionary["revisionID"].longLongValue());
    response->isCachedResponse = dictionary["isCachedResponse"].boolValue();
    return response;
}

void VSVMediaContentTasteUpdateResponse::obRegister(OBRegistry& r) {
    using C = VSVMediaContentTasteUpdateResponse;
    r.def<C, OBObject>("VSVMediaContentTasteUpdateResponse")
        .exposed("revisionID", &C::revision)
        .exposed("isCachedResponse", &C::cached);
}
