#pragma once
// The preference service's full list as one exchange (or the cache) gave it.

#include "platform/core/OBObject.h"
#include "platform/frameworks/tradewell/VSVMediaContentTasteItemUpdate.h"

#include <vector>

class OBRegistry;

class VSVMediaContentTasteUpdateResponse : public OBObject {
public:
    static Ref<VSVMediaContentTasteUpdateResponse> make() { return adopt(new VSVMediaContentTasteUpdateResponse()); }

    std::vector<VSVMediaContentTasteItem> items;
    double expirationDate = 0;  // seconds since the reference date
    uint64_t revisionID = 0;
    bool isCachedResponse = false;

    uint64_t revision() const noexcept { return revisionID; }
    bool cached() const noexcept { return isCachedResponse; }
    // {"items": [item…], "expirationDate", "revisionID", "isCachedResponse"}.
    OBDictionary wyreDictionary() const;
    static Ref<VSVMediaContentTasteUpdateResponse> initWithWyreDictionary(const OBValue& dictionary);

    static void obRegister(OBRegistry&);

private:
    VSVMediaContentTasteUpdateResponse() = default;
};
