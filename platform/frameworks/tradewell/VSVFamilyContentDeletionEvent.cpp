#include "platform/frameworks/tradewell/VSVFamilyContentDeletionEvent.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSAccount.h"

#include <algorithm>
#include <optional>

OB_REGISTERS(VSVFamilyContentDeletionEvent);

namespace {

std::optional<VSVFamilyContentDeletionEvent::AccountPair> pairOf(const OBValue& value) {
    if (!value.isArray() || value.array().size() != 2) return std::nullopt;
    int64_t downloader = VSAccountGetUniqueIdentifierFromValue(value.array()[0]);
    int64_t purchaser = VSAccountGetUniqueIdentifierFromValue(value.array()[1]);
    if (downloader <= 0 || purchaser <= 0) return std::nullopt;
    return VSVFamilyContentDeletionEvent::AccountPair{downloader, purchaser};
}

}  // namespace

Ref<VSVFamilyContentDeletionEvent> VSVFamilyContentDeletionEvent::initWithAccountPairs(const OBValue& accountPairs) {
    Ref<VSVFamilyContentDeletionEvent> event = adopt(new VSVFamilyContentDeletionEvent());
    if (!accountPairs.isArray()) return event;
    for (const auto& value : accountPairs.array()) {
        if (event->_accountPairs.size() == MaximumAccountPairs) break;
        auto pair = pairOf(value);
        if (pair && std::find(event->_accountPairs.begin(), event->_accountPairs.end(), *pair) == event->_accountPairs.end())
            event->_accountPairs.push_back(*pair);
    }
    return event;
}

OBValue VSVFamilyContentDeletionEvent::copyPayload() const {
    if (_accountPairs.empty()) return OBValue();
    OBArray pairs;
    for (const auto& [downloader, purchaser] : _accountPairs)
        pairs.push_back(OBDictionary{{std::string(VSVFamilyContentDeletionDownloaderKey), downloader},
                                     {std::string(VSVFamilyContentDeletionPurchaserKey), purchaser}});
    return OBDictionary{{std::string(VSVFamilyContentDeletionAccountPairsKey), OBValue(std::move(pairs))}};
}

void VSVFamilyContentDeletionEvent::obRegister(OBRegistry& r) {
    r.def<VSVFamilyContentDeletionEvent, OBObject>("VSVFamilyContentDeletionEvent")
        .classMethod("initWithAccountPairs:", &VSVFamilyContentDeletionEvent::initWithAccountPairs)
        .exposed("copyPayload", &VSVFamilyContentDeletionEvent::copyPayload);
}
