#pragma once
// What the store says of one item, for a lockup or a preview: its identifier,
// title, kind, the artwork address template ("{w}x{h}" for the size), its
// product page and its sample's download manifest (web addresses only). It describes
// its book to the cover cache and fetches its own artwork, so a store item has a
// cover before the library has the book.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverInfo.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverResolving.h"

#include <string>
#include <string_view>

class OBRegistry;

// A store identifier: digits, not all zeros, at most 20; no other text goes into a store address.
bool SPUIIsStoreIdentifier(std::string_view id);

class SPUIItemDescription : public OBObject, public FLBookCoverInfo, public FLBookCoverResolving {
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

    // The artwork at most this large is read; it is decoded at most this many pixels on a side.
    static constexpr size_t kMaximumArtworkBytes = 8u << 20;
    static constexpr size_t kMaximumArtworkPixels = 2048;
    std::string bookCoverIdentifier() override { return _identifier; }
    std::string bookCoverTitle() override { return _title; }
    std::string bookCoverArtworkURLTemplate() override { return _artwork; }
    // The artwork template filled with the size in pixels ("{w}", "{h}"), fetched when it is a web address (the
    // completion comes on the session's queue); none when there is none or it cannot be read.
    void fetchImageForBook_artworkURLTemplate_size_completion(const std::string& bookID, const std::string& artworkURLTemplate,
                                                              GFSize size, Completion completion) override;

    static void obRegister(OBRegistry&);

private:
    SPUIItemDescription() = default;
    std::string _identifier, _title, _kind, _artwork;
    Ref<OBURL> _productPageURL;
    Ref<OBURL> _sampleDownloadURL;
};
