#pragma once
// What the store says of one product: its name, its cover at 300 × 300 and its store page, and its
// offer (the price and the buy parameters). Addresses are web addresses (http or https) only; an
// offer's price or parameters that are too long or hold control characters are left out.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

// The cover size the profiles ask the artwork address for.
inline constexpr int kDXUserPublishingArtworkSide = 300;

class DXUserPublishingProductProfile : public OBObject {
public:
    // From one result of the store lookup ({"id", "name", "kind", "artwork", "url"}); null when the
    // result is no dictionary.
    static Ref<DXUserPublishingProductProfile> makeWithLookupResult(std::string storeId, const OBValue& result);

    const std::string& storeId() const noexcept { return _storeId; }
    const std::string& name() const noexcept { return _name; }
    const std::string& kind() const noexcept { return _kind; }
    // The artwork address with "{w}x{h}" filled as 300x300.
    const Ref<OBURL>& coverURL() const noexcept { return _coverURL; }
    const Ref<OBURL>& storeURL() const noexcept { return _storeURL; }
    const std::string& title() const noexcept { return _name; }
    // "artistName" of the result.
    const std::string& author() const noexcept { return _author; }
    // The first offer's "priceFormatted" (at most kMaximumPriceLength bytes) and "buyParams" (at most
    // kMaximumBuyParametersLength bytes, printable ASCII without spaces); empty without an offer.
    const std::string& priceString() const noexcept { return _priceString; }
    const std::string& buyParameters() const noexcept { return _buyParameters; }
    // "actionTextWithType:": 1, the confirmation's button, "Buy" for a priced offer and "Get" for a free
    // one; any other type (the toolbar's and the store page's buttons) the price, or "Get" when free.
    std::string actionTextWithType(int64_t type) const;
    static constexpr size_t kMaximumPriceLength = 32;
    static constexpr size_t kMaximumBuyParametersLength = 8 * 1024;
    // The store's explicit-content flag ("isExplicit" of the result, a boolean or 0/1); no when absent.
    bool isExplicit() const noexcept { return _explicit; }

    static void obRegister(OBRegistry&);

private:
    DXUserPublishingProductProfile() = default;
    std::string _storeId, _name, _kind, _author, _priceString, _buyParameters;
    Ref<OBURL> _coverURL, _storeURL;
    bool _explicit = false;
};
