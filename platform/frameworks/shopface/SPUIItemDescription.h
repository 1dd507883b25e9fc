#pragma once
// What the store says of one item, for a lockup or a preview: its identifier,
// title, kind, the artwork address template ("{w}x{h}" for the size), its
// product page and its sample's download manifest (web addresses only).

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

// A store identifier: digits, not all zeros, at most 20; no other text goes into a store address.
bool SPUIIsStoreIdentifier(std::string_view id);

class SPUIItemDescription : public OBObject {
public:
    // From a lookup result {"id", "name", "kind", "artwork", "url"}; null without an identifier.
    static Ref<SPUIItemDescription> initWithLookupDictionary(const OBValue& dictionary);

    const std::string& identifier() const noexcept { return _identifier; }
    const std::string& title() const noexcept { return _title; }
    const std::string& kind() const noexcept { return _kind; }
    const std::string& artworkURLTemplate() const noexcept { return _artwork; }
    const Ref<OBURL>& productPageURL() const noexcept { return _productPageURL; }
    // "storeID": the store identifier (the identifier, which is one).
    const std::string& storeID() const noexcept { return _identifier; }
    // "sampleDownloadURL": the download manifest of the item's sample ("sampleDownloadURL" of the lookup, a web
    // address only), or none.
    const Ref<OBURL>& sampleDownloadURL() const noexcept { return _sampleDownloadURL; }

    static void obRegister(OBRegistry&);

private:
    SPUIItemDescription() = default;
    std::string _identifier, _title, _kind, _artwork;
    Ref<OBURL> _productPageURL;
    Ref<OBURL> _sampleDownloadURL;
};
