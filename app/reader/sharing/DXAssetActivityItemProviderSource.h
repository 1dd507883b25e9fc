#pragma once
// The base of every share provider, of a book or of annotations: it reads the
// book's facts from the caller's property source (passing the type of the
// activity being served), builds the citation, finds the store links, writes
// the check-out line within a length, and answers the common core's HTML
// generators and publishing service about the book.

#include "app/reader/sharing/DXAssetActivityItemProviderPropertySource.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/DXAssetHTMLGeneratorDataSource.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishingDataSource.h"
#include "platform/frameworks/vxcommoncore/VXActivityItemSource.h"
#include "platform/ui/UXImage.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

class DXAssetHTMLGenerator;

// A character limit that never cuts.
inline constexpr uint64_t kDXActivityItemProviderUnlimited = std::numeric_limits<uint64_t>::max();

// The text cut after `length` UTF-16 units (never inside a character) with the mark after the cut; a text
// that fits comes back unchanged.
std::string DXStringByCuttingAtLength(std::string_view text, uint64_t length, std::string_view mark);
// The text of a key: the application's string table, else this module's, else the English text given.
std::string DXShareLocalizedString(std::string_view key, std::string_view english = {});

class DXAssetActivityItemProviderSource : public OBObject,
                                          public VXActivityItemSource,
                                          public DXUserPublishingDataSource,
                                          public DXAssetHTMLGeneratorDataSource {
public:
    // "activityItemProviderWithPropertySource:" of each provider class.
    template <class T>
    static Ref<T> activityItemProviderWithPropertySource(DXAssetActivityItemProviderPropertySource source) {
        Ref<T> p = adopt(new T());
        p->setPropertySource(std::move(source));
        return p;
    }
    static Ref<DXAssetActivityItemProviderSource> make(DXAssetActivityItemProviderPropertySource source) {
        return activityItemProviderWithPropertySource<DXAssetActivityItemProviderSource>(std::move(source));
    }

    const DXAssetActivityItemProviderPropertySource& propertySource() const noexcept { return _propertySource; }
    void setPropertySource(DXAssetActivityItemProviderPropertySource source) { _propertySource = std::move(source); }

    // Item source: none served by the base, an empty placeholder, no item.
    std::vector<std::string> supportedActivityTypes() override { return {}; }
    virtual bool supportsActivityType(const std::string& type);
    const std::string& activityType() const override { return _activityType; }
    void setActivityType(std::string type) override { _activityType = std::move(type); }
    OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) override;
    OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string&) override { return {}; }

    // The book's facts, asked on every call.
    std::string title() const { return fact(kDXAssetActivityItemProviderPropertyTitle); }
    std::string author() const { return fact(kDXAssetActivityItemProviderPropertyAuthor); }
    std::string publisherLocation() const { return fact(kDXAssetActivityItemProviderPropertyPublisherLocation); }
    std::string publisherName() const { return fact(kDXAssetActivityItemProviderPropertyPublisherName); }
    std::string publisherYear() const { return fact(kDXAssetActivityItemProviderPropertyPublisherYear); }
    std::string genre() const { return fact(kDXAssetActivityItemProviderPropertyGenre); }
    std::string assetType() const { return fact(kDXAssetActivityItemProviderPropertyAssetType); }
    bool isAudiobook() const { return assetType() == "audiobook"; }
    // Asked once and kept; an answer of none is asked again next time.
    const std::string& storeId();
    const std::string& epubID();
    Ref<UXImage> assetCover();
    // A store identifier whose 64-bit value is not zero.
    bool isStoreAsset();
    // "rtl" for a language written right to left, else "auto".
    std::string readingDirection() const;

    // Store links through the publishing service, asked once each (a none answer stays none).
    Ref<OBURL> storeUrl();
    Ref<OBURL> storeShortUrl();
    Ref<OBURL> storeUrlPreferShort();

    // The plain citation of the book, without a link.
    std::string citation() const;
    // The citation builder. With a store URL (a web address) the title links to it; as HTML every part is
    // escaped. A page range adds nothing (every caller passes the not-found one).
    static std::string citationWithPropertySource_activityType_storeURL_pageRange(
        const DXAssetActivityItemProviderPropertySource& source, const std::string& activityType, const OBURL* storeURL,
        OBRange pageRange, bool asHTML = false);
    // "Check out this book…" with the title and author, the first candidate that fits the limit.
    std::string checkOutBookWithShortCitationWithCharacterLimit(uint64_t limit);
    // Copies the book's facts into a common-core HTML generator, this provider its data source.
    virtual void populateHTMLGenerator(DXAssetHTMLGenerator* generator);

    // The publishing service's questions: the property source's links (the identifier is not looked at).
    Ref<OBURL> userPublishing_storeURLForStoreId(DXUserPublishing*, const std::string&) override;
    Ref<OBURL> userPublishing_storeShortURLForStoreId(DXUserPublishing*, const std::string&) override;
    // The HTML generators' questions.
    Ref<UXImage> assetCoverForHTMLGenerator(DXAssetHTMLGenerator*) override { return assetCover(); }
    std::string storeURLForHTMLGenerator(DXAssetHTMLGenerator*) override;
    std::string tellAFriendBaseURLForHTMLGenerator(DXAssetHTMLGenerator*) override;
    std::string HTMLGenerator_citationForStoreURL(DXAssetHTMLGenerator*, const std::string& storeURL) override;

    static void obRegister(OBRegistry&);

protected:
    DXAssetActivityItemProviderSource() = default;
    std::string fact(std::string_view key) const;
    // What a social book provider stands for: the check-out line within the limit and, for a store asset,
    // the full store link, each with the cover as thumbnail and this provider's types.
    OBArray socialBookItemProviders(uint64_t limit);
    // A block item source of the kind whose item and thumbnail come from this provider, which it holds.
    Ref<OBObject> blockItemProvider(std::string_view typeIdentifier,
                                    std::function<OBValue(DXAssetActivityItemProviderSource&)> item);
    OBValue value(std::string_view key) const;

private:
    DXAssetActivityItemProviderPropertySource _propertySource;
    std::string _activityType;
    std::string _storeId, _epubID;
    Ref<UXImage> _assetCover;
    Ref<OBURL> _storeUrl, _storeShortUrl;
    bool _storeUrlRequested = false;
    bool _storeShortUrlRequested = false;
};
