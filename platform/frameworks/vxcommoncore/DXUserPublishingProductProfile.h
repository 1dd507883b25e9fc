#pragma once
// What the store says of one product: its name, its cover at 300 × 300 and its store page.
// Addresses are web addresses (http or https) only; anything else is left out.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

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
    // The store's explicit-content flag ("isExplicit" of the result, a boolean or 0/1); no when absent.
    bool isExplicit() const noexcept { return _explicit; }

    static void obRegister(OBRegistry&);

private:
    DXUserPublishingProductProfile() = default;
    std::string _storeId, _name, _kind;
    Ref<OBURL> _coverURL, _storeURL;
    bool _explicit = false;
};
