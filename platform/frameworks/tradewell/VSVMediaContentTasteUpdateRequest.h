#pragma once
// What a client asks of the taste update: its local changes to send, and
// whether the cached answer's age is forgotten first.

#include "platform/core/OBObject.h"
#include "platform/frameworks/tradewell/VSVMediaContentTasteItemUpdate.h"

#include <vector>

class OBRegistry;

class VSVMediaContentTasteUpdateRequest : public OBObject {
public:
    static Ref<VSVMediaContentTasteUpdateRequest> make() { return adopt(new VSVMediaContentTasteUpdateRequest()); }

    const std::vector<VSVMediaContentTasteItemUpdate>& contentTasteItemUpdates() const noexcept { return _updates; }
    void setContentTasteItemUpdates(std::vector<VSVMediaContentTasteItemUpdate> updates) { _updates = std::move(updates); }
    bool shouldInvalidateLocalCache() const noexcept { return _invalidate; }
    void setShouldInvalidateLocalCache(bool invalidate) { _invalidate = invalidate; }

    // {"contentTasteItemUpdates": [update…], "shouldInvalidateLocalCache"}; a client names at most
    // MaximumItemUpdates changes, and unreadable ones are dropped.
    static constexpr size_t MaximumItemUpdates = 10000;
    OBDictionary wyreDictionary() const;
    static Ref<VSVMediaContentTasteUpdateRequest> initWithWyreDictionary(const OBValue& dictionary);

    static void obRegister(OBRegistry&);

private:
    VSVMediaContentTasteUpdateRequest() = default;
    std::vector<VSVMediaContentTasteItemUpdate> _updates;
    bool _invalidate = false;
};
