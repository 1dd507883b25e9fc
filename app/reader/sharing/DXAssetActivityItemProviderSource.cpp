/*
 * Supplies the book facts, links, citation and item wrappers that the concrete share providers
 * build on. A fact travels from the caller's property source through value(), which adds the
 * current activity type, to the text builders or an HTML generator. Store links take a detour:
 * storeUrl() asks the publishing service, which is given this object as its data source and can
 * ask it back for the link. Identifiers, cover and links are kept after the first useful answer,
 * so set the property source and activity type before asking for them.
 */
#include "app/reader/sharing/DXAssetActivityItemProviderSource.h"

#include "app/reader/registry/DXStoreMgr.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringEnumeration.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/vxcommoncore/DXAssetHTMLGenerator.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"
#include "platform/frameworks/vxcommoncore/OBString+VXAdditions.h"
#include "platform/frameworks/vxcommoncore/VXBlockActivityItemPlusThumbnailProvider.h"
#include "platform/frameworks/vxcommoncore/VXUniformTypeIdentifiers.h"
#include "platform/frameworks/vxcommoncore/base/DXAssetHTMLTemplate.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <cstdlib>

OB_REGISTERS(DXAssetActivityItemProviderSource);

namespace {

// Accepts http and https in either letter case and requires a host, so a null URL, a file URL or
// "https:" alone is refused before it can become a link.
bool isWebURL(const OBURL* url) {
    if (!url) return false;
    std::string scheme = obLowercaseString(url->scheme().value_or(""));
    return (scheme == "http" || scheme == "https") && url->host() && !url->host()->empty();
}

std::string trimmed(std::string_view s) {
    return obStringByTrimmingCharactersInSet(s, *OBCharacterSet::whitespaceAndNewlineCharacterSet());
}

// A finished part: trimmed, ending in one full stop, then a space.
std::string finished(std::string_view part) {
    std::string s = trimmed(part);
    // A part such as "Smith Jr." keeps its own full stop and gets no second one. The test for
    // empty comes first because back() needs at least one character.
    if (s.empty() || s.back() != '.') s += '.';
    return s + ' ';
}

// Tells whether the last character, not the last UTF-16 unit, is punctuation.
bool endsInPunctuation(const std::string& s) {
    std::u16string u = obUTF16String(s);
    if (u.empty()) return false;
    char32_t c = u.back();
    // A character beyond U+FFFF takes two units and must be joined before the lookup. For D83D
    // DE00 the sum is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (u.size() >= 2 && c >= 0xDC00 && c <= 0xDFFF && u[u.size() - 2] >= 0xD800 && u[u.size() - 2] <= 0xDBFF)
        c = 0x10000 + ((char32_t(u[u.size() - 2]) - 0xD800) << 10) + (c - 0xDC00);
    return OBCharacterSet::punctuationCharacterSet()->longCharacterIsMember(c);
}

}  // namespace

std::string DXShareLocalizedString(std::string_view key, std::string_view english) {
    return OBBundle::localizedStringForClass(obClassOf<DXAssetActivityItemProviderSource>(), key, english);
}

std::string DXStringByCuttingAtLength(std::string_view text, uint64_t length, std::string_view mark) {
    // This early return also protects the sum below: with the unlimited length, adding the mark's
    // length would wrap around to a tiny limit.
    if (obUTF16Length(text) <= length) return std::string(text);
    // The mark comes on top of the length, so a length of 10 with a one-unit mark allows 11 units
    // in all.
    return stringByTruncatingToLength_options_truncationString(text, length + obUTF16Length(mark), 0, mark);
}

OBValue DXAssetActivityItemProviderSource::value(std::string_view key) const {
    // Without a property source every fact is simply none. The activity type is read at the time
    // of the call, so the same key may give another answer after setActivityType().
    return _propertySource ? _propertySource(_activityType, std::string(key)) : OBValue();
}

std::string DXAssetActivityItemProviderSource::fact(std::string_view key) const { return value(key).stringValue(); }

bool DXAssetActivityItemProviderSource::supportsActivityType(const std::string& type) {
    // The call is virtual, so a subclass has only to override its list. The base's own list is
    // empty and supports nothing.
    std::vector<std::string> types = supportedActivityTypes();
    return std::find(types.begin(), types.end(), type) != types.end();
}

OBValue DXAssetActivityItemProviderSource::activityViewControllerPlaceholderItem(UXActivityViewController*) {
    return OBValue(std::string());
}

const std::string& DXAssetActivityItemProviderSource::storeId() {
    // An identifier once found stays, even if the property source or the activity type is replaced
    // later.
    if (_storeId.empty()) _storeId = fact(kDXAssetActivityItemProviderPropertyStoreId);
    return _storeId;
}

const std::string& DXAssetActivityItemProviderSource::epubID() {
    if (_epubID.empty()) _epubID = fact(kDXAssetActivityItemProviderPropertyEpubId);
    return _epubID;
}

Ref<UXImage> DXAssetActivityItemProviderSource::assetCover() {
    if (!_assetCover) _assetCover = value(kDXAssetActivityItemProviderPropertyAssetCover).objectAs<UXImage>();
    return _assetCover;
}

bool DXAssetActivityItemProviderSource::isStoreAsset() {
    const std::string& id = storeId();
    // Only leading digits count: "123abc" gives 123 and is a store asset, while "0" and "abc" give
    // 0 and are not. A number too large for 64 bits becomes the maximum, which still counts as
    // one.
    return !id.empty() && std::strtoull(id.c_str(), nullptr, 10) != 0;
}

std::string DXAssetActivityItemProviderSource::readingDirection() const {
    std::string language = fact(kDXAssetActivityItemProviderPropertyLanguage);
    if (language.empty()) return "auto";
    UErrorCode status = U_ZERO_ERROR;
    ULayoutType layout = uloc_getCharacterOrientation(language.c_str(), &status);
    // An ICU failure falls back to "auto"; "ar" gives "rtl" and "en" gives "auto".
    return U_SUCCESS(status) && layout == ULOC_LAYOUT_RTL ? "rtl" : "auto";
}

Ref<OBURL> DXAssetActivityItemProviderSource::storeUrl() {
    if (!_storeUrl && !_storeUrlRequested) {
        // Set before asking, so that a none answer is remembered and a nested call during the
        // request returns null instead of asking again.
        _storeUrlRequested = true;
        _storeUrl = DXUserPublishing::sharedInstance()->storeURLForStoreId_dataSource(storeId(), this);
    }
    return _storeUrl;
}

Ref<OBURL> DXAssetActivityItemProviderSource::storeShortUrl() {
    if (!_storeShortUrl && !_storeShortUrlRequested) {
        _storeShortUrlRequested = true;
        _storeShortUrl = DXUserPublishing::sharedInstance()->storeShortURLForStoreId_dataSource(storeId(), this);
    }
    return _storeShortUrl;
}

// The full link is requested only if there is no short one.
Ref<OBURL> DXAssetActivityItemProviderSource::storeUrlPreferShort() {
    Ref<OBURL> shortURL = storeShortUrl();
    return shortURL ? shortURL : storeUrl();
}

std::string DXAssetActivityItemProviderSource::citation() const {
    return citationWithPropertySource_activityType_storeURL_pageRange(_propertySource, _activityType, nullptr, {OBNotFound, 0});
}

// Joins author, title, version, publisher and source in that order, leaving out the empty ones
// before the source. "Jane Austen", "Emma", "2", "London", "North Press" and "1999" give, in
// English, Austen, Jane. then the quoted Emma. then 2. London, North Press, 1999. and the source
// name.
std::string DXAssetActivityItemProviderSource::citationWithPropertySource_activityType_storeURL_pageRange(
    const DXAssetActivityItemProviderPropertySource& source, const std::string& activityType, const OBURL* storeURL, OBRange,
    bool asHTML) {
    auto text = [&](std::string_view key) { return source ? source(activityType, std::string(key)).stringValue() : std::string(); };
    auto escaped = [&](const std::string& s) { return asHTML ? DXEscapedHTMLString(s) : s; };
    std::vector<std::string> parts;

    std::string author = text(kDXAssetActivityItemProviderPropertyAuthor);
    if (!author.empty()) {
        // Only a name of exactly two words is turned round. "Jane Austen" becomes "Austen, Jane",
        // while a name of three words, or one ending in punctuation such as "Smith Jr.", stays as
        // given.
        if (!endsInPunctuation(author)) {
            std::vector<OBRange> words = obTokenRanges(author, OBTokenUnit::Word);
            if (words.size() == 2)
                author = obStringWithFormat(DXShareLocalizedString("Email_LastName_Comma_FirstName_Format", "%@, %@"),
                                            obSubstringWithRange(author, words[1]), obSubstringWithRange(author, words[0]));
        }
        parts.push_back(escaped(finished(author)));
    }
    std::string title = trimmed(text(kDXAssetActivityItemProviderPropertyTitle));
    if (!title.empty()) {
        // The full stop is added before the link and the quotation marks, so it ends up inside
        // both.
        if (title.back() != '.') title += '.';
        // Escaping must come before the link is wrapped round the title, or the anchor tag itself
        // would be escaped.
        title = escaped(title);
        if (isWebURL(storeURL)) {
            std::string href = asHTML ? DXEscapedHTMLString(storeURL->absoluteString()) : storeURL->absoluteString();
            title = "<a href=\"" + href + "\">" + title + "</a>";
        }
        parts.push_back(stringByEnclosingInQuotes(title) + " ");
    }
    std::string version = text(kDXAssetActivityItemProviderPropertyVersion);
    // The format brings its own full stop and space, so finished() is not needed here.
    if (!version.empty()) parts.push_back(escaped(obStringWithFormat(DXShareLocalizedString("Citation_Version_Format", "%@. "), version)));
    std::string publisher = text(kDXAssetActivityItemProviderPropertyPublisherLocation);
    std::string name = text(kDXAssetActivityItemProviderPropertyPublisherName);
    // The comma appears only between two present values: a name without a location stands alone.
    if (!name.empty()) publisher = publisher.empty() ? name : publisher + ", " + name;
    if (!publisher.empty()) {
        // The year is looked at only when there is a location or a name; a year alone adds
        // nothing.
        std::string year = text(kDXAssetActivityItemProviderPropertyPublisherYear);
        if (!year.empty()) publisher += ", " + year;
        parts.push_back(escaped(finished(publisher)));
    }
    parts.push_back(escaped(finished(DXShareLocalizedString("Citation_Source_Folians", "Folians"))));
    std::string joined;
    // No separator is added because each part already ends in a space; the citation therefore ends
    // in one too.
    for (const std::string& p : parts) joined += p;
    return joined;
}

// Tries the candidates from longest to shortest. With a 20-unit prefix, a 10-unit title and the
// author "Jane Austen", the English candidates measure 48, 31 and 10 units, so a limit of 40 picks
// prefix and title.
std::string DXAssetActivityItemProviderSource::checkOutBookWithShortCitationWithCharacterLimit(uint64_t limit) {
    bool store = isStoreAsset();
    std::string_view key = isAudiobook() ? (store ? "Email_Check_Out_Audiobook_Store" : "Email_Check_Out_Audiobook_No_Store")
                                         : (store ? "Email_Check_Out_Book_Store" : "Email_Check_Out_Book_No_Store");
    std::string prefix = DXShareLocalizedString(key);
    std::string t = title();
    std::string byline = obStringWithFormat(DXShareLocalizedString("Share_Book_By_Author", "\u201C%@\u201D by %@"), t, author());
    for (const std::string& candidate : {prefix + " " + byline, prefix + " " + t, t})
        if (obUTF16Length(candidate) <= limit) return candidate;
    // Reached when even the bare title is too long. The limit is passed unchanged, so the ellipsis
    // counts within it, unlike in DXStringByCuttingAtLength().
    return stringByTruncatingToLength_options_truncationString(t, limit, 0, DXShareLocalizedString("Email_Ellipsis", "\u2026"));
}

// Copies the plain facts now, while the cover, store link and citation are left for the generator
// to ask through the data source methods below.
void DXAssetActivityItemProviderSource::populateHTMLGenerator(DXAssetHTMLGenerator* generator) {
    generator->setDataSource(this);
    // The identifier is passed on only for a store asset, so a value such as "0" reaches the
    // generator as none.
    generator->setStoreId(isStoreAsset() ? std::optional<std::string>(storeId()) : std::nullopt);
    generator->setEpubId(epubID());
    generator->setTitle(title());
    generator->setAuthor(author());
    generator->setPublisherLocation(publisherLocation());
    generator->setPublisherName(publisherName());
    generator->setPublisherYear(publisherYear());
    generator->setGenre(genre());
    generator->setReadingDirection(readingDirection());
}

Ref<OBURL> DXAssetActivityItemProviderSource::userPublishing_storeURLForStoreId(DXUserPublishing*, const std::string&) {
    // Answers from the property source directly. Calling storeUrl() here would return null during
    // its own first request, because its flag is already set.
    return value(kDXAssetActivityItemProviderPropertyStoreUrl).objectAs<OBURL>();
}

Ref<OBURL> DXAssetActivityItemProviderSource::userPublishing_storeShortURLForStoreId(DXUserPublishing*, const std::string&) {
    return value(kDXAssetActivityItemProviderPropertyStoreShortUrl).objectAs<OBURL>();
}

std::string DXAssetActivityItemProviderSource::storeURLForHTMLGenerator(DXAssetHTMLGenerator*) {
    Ref<OBURL> url = storeUrl();
    // Anything but a web address is answered as an empty string, so the generator is never given
    // another kind of link.
    return isWebURL(url.get()) ? url->absoluteString() : std::string();
}

// Finds the base address on the store's application controller by name at run time. A missing
// store manager, controller or method gives an empty string.
std::string DXAssetActivityItemProviderSource::tellAFriendBaseURLForHTMLGenerator(DXAssetHTMLGenerator*) {
    DXStoreMgr* store = DXStoreMgr::of(DXAssetEngine::storeMgr().get());
    Ref<OBObject> controller = store ? store->clientApplicationController() : nullptr;
    if (!controller || !obRespondsToSelector(controller.get(), obSel("tellAFriendEmailBodyURLBase"))) return {};
    OBValue base = obValueForKey(controller.get(), "tellAFriendEmailBodyURLBase");
    Ref<OBURL> url = base.objectAs<OBURL>();
    // The controller may answer with a URL object or with text; text is parsed here so that both
    // pass the same web address check.
    if (!url && base.isString()) url = OBURL::URLWithString(base.string());
    return isWebURL(url.get()) ? url->absoluteString() : std::string();
}

std::string DXAssetActivityItemProviderSource::HTMLGenerator_citationForStoreURL(DXAssetHTMLGenerator*, const std::string& storeURL) {
    Ref<OBURL> url = storeURL.empty() ? nullptr : OBURL::URLWithString(storeURL);
    return citationWithPropertySource_activityType_storeURL_pageRange(_propertySource, _activityType, url.get(), {OBNotFound, 0}, true) +
           "<br>" + DXEscapedHTMLString(DXShareLocalizedString("Email_Material_Copyright", "This material may be protected by copyright."));
}

// The item and the cover are worked out when the sheet asks for them, but the list of activity
// types is taken now, from the subclass's override. The provider must not store the returned
// object, since each would then keep the other alive.
Ref<OBObject> DXAssetActivityItemProviderSource::blockItemProvider(
    std::string_view typeIdentifier, std::function<OBValue(DXAssetActivityItemProviderSource&)> item) {
    // The items hold their provider: the sheet keeps only them once the provider is expanded.
    Ref<DXAssetActivityItemProviderSource> self(this);
    return VXBlockActivityItemPlusThumbnailProvider::make(
        std::string(typeIdentifier), [self, item] { return item(*self); }, [self] { return self->assetCover(); },
        supportedActivityTypes());
}

OBArray DXAssetActivityItemProviderSource::socialBookItemProviders(uint64_t limit) {
    // The limit is captured by value because the block runs after this method has returned.
    OBArray items{OBValue(blockItemProvider(kVXUTITypeText, [limit](DXAssetActivityItemProviderSource& self) {
        return OBValue(self.checkOutBookWithShortCitationWithCharacterLimit(limit));
    }))};
    // The link is a separate item, so its length is not taken from the limit of the text.
    if (isStoreAsset())
        items.emplace_back(blockItemProvider(kVXUTITypeURL, [](DXAssetActivityItemProviderSource& self) {
            Ref<OBURL> url = self.storeUrl();
            return url ? OBValue(url) : OBValue();
        }));
    return items;
}

void DXAssetActivityItemProviderSource::obRegister(OBRegistry& r) {
    // Pointers to virtual methods dispatch on the object's own class, so these entries also reach
    // a subclass's overrides of the item and type methods.
    r.def<DXAssetActivityItemProviderSource, OBObject>("DXAssetActivityItemProviderSource")
        .adopts("DXUserPublishingDataSource")
        .adopts("DXAssetHTMLGeneratorDataSource")
        .exposed("supportedActivityTypes", &DXAssetActivityItemProviderSource::supportedActivityTypes)
        .exposed("activityType", &DXAssetActivityItemProviderSource::activityType)
        .exposed("setActivityType:", &DXAssetActivityItemProviderSource::setActivityType)
        .exposed("activityViewControllerPlaceholderItem:", &DXAssetActivityItemProviderSource::activityViewControllerPlaceholderItem)
        .exposed("activityViewController:itemForActivityType:", &DXAssetActivityItemProviderSource::activityViewController_itemForActivityType)
        .exposed("userPublishing:storeURLForStoreId:", &DXAssetActivityItemProviderSource::userPublishing_storeURLForStoreId)
        .exposed("userPublishing:storeShortURLForStoreId:", &DXAssetActivityItemProviderSource::userPublishing_storeShortURLForStoreId)
        .exposed("assetCoverForHTMLGenerator:", &DXAssetActivityItemProviderSource::assetCoverForHTMLGenerator)
        .exposed("storeURLForHTMLGenerator:", &DXAssetActivityItemProviderSource::storeURLForHTMLGenerator)
        .exposed("tellAFriendBaseURLForHTMLGenerator:", &DXAssetActivityItemProviderSource::tellAFriendBaseURLForHTMLGenerator)
        .exposed("HTMLGenerator:citationForStoreURL:", &DXAssetActivityItemProviderSource::HTMLGenerator_citationForStoreURL);
}
