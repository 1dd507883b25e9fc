#pragma once
// Family content that is no longer shared: each account pair names the account
// that downloaded the content and the family member who bought it. An
// application woken with the payload removes what it holds of those purchases.
// A pair is a two-element array of account identifiers (numbers or their
// digits); pairs that are not, repeats and pairs past the bound are dropped.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class OBRegistry;

// The payload's keys.
inline constexpr std::string_view VSVFamilyContentDeletionAccountPairsKey = "accountPairs";
inline constexpr std::string_view VSVFamilyContentDeletionDownloaderKey = "downloaderAccountIdentifier";
inline constexpr std::string_view VSVFamilyContentDeletionPurchaserKey = "purchaserAccountIdentifier";

class VSVFamilyContentDeletionEvent : public OBObject {
public:
    // Pairs from outside the daemon are bounded.
    static constexpr size_t MaximumAccountPairs = 256;
    using AccountPair = std::pair<int64_t, int64_t>;  // downloader, purchaser

    static Ref<VSVFamilyContentDeletionEvent> initWithAccountPairs(const OBValue& accountPairs);

    const std::vector<AccountPair>& accountPairs() const noexcept { return _accountPairs; }
    // {"accountPairs": [{"downloaderAccountIdentifier", "purchaserAccountIdentifier"}, …]}; none without a pair.
    OBValue copyPayload() const;

    static void obRegister(OBRegistry&);

private:
    VSVFamilyContentDeletionEvent() = default;
    std::vector<AccountPair> _accountPairs;
};
