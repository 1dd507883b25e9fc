/*
 * Turns an RSS or Atom document into a feed, from data in one call or from a URL through an
 * operation. Both ways begin a new feed and make this object the XML parser's delegate. The root
 * element fixes the feed type, and later starts and ends go to the handlers for that type. A start
 * opens an item, reads attributes or begins buffering text; the matching end stores the buffered
 * text in the current item or, outside items, in the feed. What was read before a parse error
 * stays in the feed.
 */
#include "app/mediacore/base/VXPodcastParser.h"

#include "app/mediacore/base/VXXMLStreamOperation.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBDateFormatter.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBURLComponents.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/vxcommoncore/OBString+VXAdditions.h"
#include "platform/frameworks/vxcommoncore/VXUniformTypeIdentifiers.h"

#include <algorithm>
#include <ctime>

OB_REGISTERS(VXPodcastParser);

namespace {

// The Melodex podcast namespace, as feeds have spelled it over the years.
constexpr std::string_view kMelodexNamespaces[] = {
    "http://www.melodex.com/dtds/podcast-1.0.dtd",
    "http://www.melodex.com/DTDs/Podcast-1.0.dtd",
    "http://www.melodex.com/DTDs/PodCast-1.0.dtd",
};

std::string trimmed(std::string_view s) {
    return obStringByTrimmingCharactersInSet(s, *OBCharacterSet::whitespaceAndNewlineCharacterSet());
}

// Absent and blank stay apart: a missing attribute gives none, one that holds only spaces gives an
// empty text.
std::optional<std::string> trimmedAttribute(const OBDictionary& attributes, std::string_view name) {
    const OBValue* v = attributes.find(name);
    if (!v || !v->isString()) return std::nullopt;
    return trimmed(v->string());
}

// A missing attribute gives 0, just like a written "0".
int64_t integerAttribute(const OBDictionary& attributes, std::string_view name) {
    const OBValue* v = attributes.find(name);
    return v && v->isString() ? obIntegerValue(v->string()) : 0;
}

bool isBlankOrAbsent(const std::optional<std::string>& s) { return !s || isWhitespace(*s); }

// The characters that may stand in a URL as they are; the rest is escaped as UTF-8.
const OBCharacterSet& URLCharacters() {
    // The percent sign is not in the set and would be escaped itself, turning "%20" into "%2520".
    // A caller therefore has to remove existing escapes first.
    static const Ref<OBCharacterSet> set = OBCharacterSet::characterSetWithCharactersInString(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=");
    return *set;
}

std::string pathExtensionOf(const std::string& address) {
    // Through the URL the extension comes from the path alone, so a query does not get into it.
    // Text that is no URL is treated as a plain path.
    Ref<OBURL> url = OBURL::URLWithString(address);
    return url ? url->pathExtension() : obPathExtension(address);
}

}  // namespace

Ref<VXPodcastParser> VXPodcastParser::make() {
    Ref<VXPodcastParser> parser = adopt(new VXPodcastParser());
    parser->_rssDateFormatter = OBDateFormatter::make();
    // A fixed language, so that names such as "Tue" and "Mar" are read whatever the user's own
    // locale is.
    parser->_rssDateFormatter->setLocale(OBLocale::localeWithLocaleIdentifier("en"));
    parser->_rssDateFormatter->setDateFormat("EEE, dd MMM yyyy HH:mm:ss zzz");
    return parser;
}

void VXPodcastParser::beginFeed() {
    _feedType = FeedTypeUnknown;
    // A new object each time, so a feed handed out earlier is not changed by the next parse.
    _parsedFeed = VXPodcastFeed::make();
}

Ref<VXPodcastFeed> VXPodcastParser::parseWithData(const OBData& data) {
    beginFeed();
    Ref<OBXMLParser> parser = OBXMLParser::makeWithData(data);
    parser->setShouldResolveExternalEntities(false);
    // Needed because the handlers compare bare names such as "category" and tell the namespace by
    // its URI. Without it a prefixed element would come under its prefixed name.
    parser->setShouldProcessNamespaces(true);
    parser->setDelegate(this);
    // Runs to the end or to the first error before it returns, calling the delegate on the way.
    // The result is not looked at, so a broken document still gives the feed read so far.
    parser->parse();
    return _parsedFeed;
}

void VXPodcastParser::parseStreamFromURL_withCompletionBlock(const Ref<OBURL>& url,
                                                             std::function<void(VXPodcastFeed*)> completion) {
    beginFeed();
    Ref<VXXMLStreamOperation> op = VXXMLStreamOperation::operationWithURL_parseDelegate(url, this);
    // The operation holds its parse delegate weakly: the block keeps the parser.
    Ref<VXPodcastParser> self(this);
    // Set before the operation is added, so that the end cannot come before the block is in place.
    // An empty completion is allowed. The feed is passed as a plain pointer, and a caller that
    // wants it beyond the call has to hold its own reference.
    op->setCompletionBlock([self, completion = std::move(completion)] {
        if (completion) completion(self->_parsedFeed.get());
    });
    OBOperationQueue::mainQueue()->addOperation(op.get());
}

bool VXPodcastParser::isMelodexNamespace(std::string_view namespaceURI) {
    // The comparison is exact, case included, which is why spellings that differ only in case are
    // listed separately.
    return std::find(std::begin(kMelodexNamespaces), std::end(kMelodexNamespaces), namespaceURI) != std::end(kMelodexNamespaces);
}

std::optional<std::string> VXPodcastParser::UTIByExtension(std::string_view extension) {
    // Lowercased first, so "MP3" and "mp3" both give the audio type. An empty or unlisted
    // extension gives none.
    std::string ext = obLowercaseString(extension);
    auto in = [&](std::initializer_list<std::string_view> list) { return std::find(list.begin(), list.end(), ext) != list.end(); };
    if (ext == "pdf") return std::string(VXUTTypePDF);
    if (ext == "epub") return std::string(VXUTTypeEPUB);
    if (in({"mov", "m4v", "mp4", "mpv", "3gp"})) return std::string(VXUTTypeMovie);
    if (in({"m4a", "mp3", "m4r", "aiff"})) return std::string(VXUTTypeAudio);
    return std::nullopt;
}

std::optional<OBDate> VXPodcastParser::dateFromRSSDateString(std::string_view text) const {
    return _rssDateFormatter->dateFromString(text);
}

// Turns a zone such as "+01:00" into "+0100". Text without a colon comes back unchanged.
std::string VXPodcastParser::removeLastColonOfString(std::string_view text) {
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return std::string(text);
    return std::string(text.substr(0, colon)).append(text.substr(colon + 1));
}

std::optional<OBDate> VXPodcastParser::dateFromAtomDateString(std::string_view text) {
    std::string s = removeLastColonOfString(text);
    std::tm tm{};
    const char* end = ::strptime(s.c_str(), "%Y-%m-%dT%T%z", &tm);
    // The pattern has to use up the whole text: anything left over after the zone gives no date.
    if (!end || *end != '\0') return std::nullopt;
    // Read before timegm, which may overwrite the fields of tm.
    long offset = tm.tm_gmtoff;
    // timegm takes the fields as UTC, so the zone's offset is taken off afterwards: 12:00 at +0100
    // is 43200 - 3600 = 39600 seconds into the day, which is 11:00 UTC.
    std::time_t utc = ::timegm(&tm) - offset;
    return OBDate::withTimeIntervalSince1970(double(utc));
}

// ---- delegate messages

void VXPodcastParser::parser_didStartElement_namespaceURI_qualifiedName_attributes(OBXMLParser*, const std::string& name,
                                                                                  const std::string& namespaceURI,
                                                                                  const std::string&,
                                                                                  const OBDictionary& attributes) {
    bool melodex = isMelodexNamespace(namespaceURI);
    // Until a root is recognised, elements only serve to find the type. The root itself goes to
    // neither handler, and once the type is set, a nested "feed" or "rss" no longer changes it.
    switch (_feedType) {
        case FeedTypeRSS: return rssParser_didStartElement(name, melodex, attributes);
        case FeedTypeAtom: return atomParser_didStartElement(name, melodex, attributes);
        default:
            if (name == "rss") _feedType = FeedTypeRSS;
            else if (name == "feed") _feedType = FeedTypeAtom;
    }
}

void VXPodcastParser::parser_didEndElement_namespaceURI_qualifiedName(OBXMLParser*, const std::string& name,
                                                                      const std::string& namespaceURI, const std::string&) {
    bool melodex = isMelodexNamespace(namespaceURI);
    if (_feedType == FeedTypeRSS) rssParser_didEndElement(name, melodex);
    else if (_feedType == FeedTypeAtom) atomParser_didEndElement(name, melodex);
}

void VXPodcastParser::parser_foundCharacters(OBXMLParser*, const std::string& characters) {
    // One element's text may arrive in several pieces, so each is appended.
    if (_shouldBufferElementChars) _elementCharBuffer += characters;
}

// Only kept: the items and texts gathered so far are not touched.
void VXPodcastParser::parser_parseErrorOccurred(OBXMLParser*, OBError* error) { _parseError = error; }

// ---- buffering

// A buffered element that starts inside another starts the buffer afresh; the
// first end clears the flag, so the outer element reads what the inner one
// collected. Odd nesting gives odd text, never a failure.
void VXPodcastParser::startBufferingElementChars() {
    _shouldBufferElementChars = true;
    _elementCharBuffer.clear();
}

// Only the flag goes. The text stays readable until the next buffered element starts.
void VXPodcastParser::endBufferingElementChars() { _shouldBufferElementChars = false; }

std::string VXPodcastParser::elementCharBufferTrimmed() const { return trimmed(_elementCharBuffer); }

// The current item is the last one in the feed, as items are appended when they start. The pointer
// is not owned and is null before the first item.
VXPodcastFeedItem* VXPodcastParser::currentItem() const {
    // A parser reused after a feed that broke off inside an item still thinks it is in one.
    if (!_parsedFeed || _parsedFeed->items().empty()) return nullptr;
    return _parsedFeed->items().back().get();
}

void VXPodcastParser::appendItem() {
    // The item joins the feed at its start, so one that breaks off halfway is kept with what it
    // had. The category flag is per item and starts over here.
    _inItemElement = true;
    _preferredItemCategoryFound = false;
    _parsedFeed->items().push_back(VXPodcastFeedItem::make());
}

// ---- RSS

void VXPodcastParser::rssParser_didStartElement(const std::string& name, bool melodex, const OBDictionary& attributes) {
    VXPodcastFeedItem* item = currentItem();
    if (!_inItemElement || !item) {
        if (name == "item") return appendItem();
        if (melodex && name == "category") {
            // The category comes from the attribute at the start, and the end handler closes the
            // choice. With "Design" nested inside "Arts", the outer start stores Arts, the inner
            // start stores Design, and the inner end sets the flag; later categories are then
            // passed over. One without a text attribute leaves the choice open.
            if (!_preferredFeedCategoryFound) _parsedFeed->setCategory(trimmedAttribute(attributes, "text"));
        } else if (melodex && name == "image") {
            _parsedFeed->setImageURL(trimmedAttribute(attributes, "href"));
        } else if (name == "description" || name == "title" ||
                   (melodex && (name == "summary" || name == "new-feed-url" || name == "author" || name == "provider"))) {
            startBufferingElementChars();
        }
        return;
    }
    if (name == "title" || name == "pubDate" || name == "description" || name == "guid" ||
        (melodex && (name == "duration" || name == "author" || name == "order" || name == "explicit"))) {
        startBufferingElementChars();
    } else if (melodex && name == "category") {
        if (!_preferredItemCategoryFound) item->setCategory(trimmedAttribute(attributes, "text"));
    } else if (name == "enclosure") {
        rssEnclosure(attributes);
    }
}

// Checks and cleans the address in steps and writes to the item only at the end, so an unusable
// enclosure leaves the item as it was. A usable one replaces an earlier one.
void VXPodcastParser::rssEnclosure(const OBDictionary& attributes) {
    VXPodcastFeedItem* item = currentItem();
    Text type = trimmedAttribute(attributes, "type");
    Text text = trimmedAttribute(attributes, "url");
    if (!text) return;
    Text parameters;
    // Splits at the first question mark: "show.mp3?x=1" gives "show.mp3" and "x=1". Without one
    // the parameters stay absent; with nothing after it they are an empty text.
    if (size_t q = text->find('?'); q != std::string::npos) {
        parameters = text->substr(q + 1);
        text->resize(q);
    }
    // Unescaped and then escaped again, so that both "my show" and "my%20show" end as "my%20show".
    // An escape that cannot be decoded drops the enclosure.
    std::optional<std::string> unescaped = obStringByRemovingPercentEncoding(*text);
    if (!unescaped) return;
    Ref<OBURL> url = OBURL::URLWithString(obStringByAddingPercentEncodingWithAllowedCharacters(*unescaped, URLCharacters()));
    // A relative address, or a host without a path, is not accepted.
    if (!url || !url->scheme() || !url->host() || url->path().empty()) return;
    // Built from scheme, host, port and path alone, which leaves out user, password and fragment.
    Ref<OBURLComponents> rebuilt = OBURLComponents::make();
    rebuilt->setScheme(url->scheme());
    rebuilt->setHost(url->host());
    rebuilt->setPort(url->port());
    rebuilt->setPath(url->path());
    Ref<OBURL> clean = rebuilt->URL();
    if (!clean || isWhitespace(clean->absoluteString())) return;
    int64_t length = integerAttribute(attributes, "length");
    item->setMimeType(type);
    item->setUti(UTIByExtension(clean->pathExtension()));
    item->setEnclosureURL(clean->absoluteString());
    item->setEnclosureParameterString(parameters);
    // A negative length would wrap to a huge unsigned number, so it becomes 0.
    item->setByteSize(length < 0 ? 0 : uint64_t(length));
}

void VXPodcastParser::rssParser_didEndElement(const std::string& name, bool melodex) {
    VXPodcastFeedItem* item = currentItem();
    // A reference to the raw buffer: spaces and line breaks around the text are still in it.
    const std::string& text = _elementCharBuffer;
    if (_inItemElement && item) {
        if (name == "title") item->setTitle(elementCharBufferTrimmed());
        else if (name == "guid") item->setGuid(elementCharBufferTrimmed());
        else if (melodex && name == "duration") {
            // Counts the colons: "1:02:03" has two and so three parts. With four parts or more the
            // duration keeps its earlier value.
            size_t parts = size_t(std::count(text.begin(), text.end(), ':')) + 1;
            if (parts <= 3) item->setDuration(durationWithHMSString(text));
        } else if (melodex && name == "author") item->setAuthor(elementCharBufferTrimmed());
        else if (name == "pubDate") {
            // A date that cannot be read leaves the item's date unchanged.
            if (auto date = dateFromRSSDateString(text)) item->setPubDate(date);
        } else if (melodex && name == "category") {
            if (item->category()) _preferredItemCategoryFound = true;
        } else if (name == "description") item->setItemDescription(elementCharBufferTrimmed());
        else if (melodex && name == "order") {
            int64_t n = obIntegerValue(text);
            // 0, negative and larger numbers are dropped, and the item keeps the number it had.
            if (n >= 1 && n <= 32767) item->setTrackNum(uint32_t(n));
        } else if (melodex && name == "explicit") {
            // Only "yes" in any case sets the flag; other words leave it as it is and do not clear
            // it.
            if (obLowercaseString(elementCharBufferTrimmed()) == "yes") item->setIsExplicit(true);
        } else if (name == "item") _inItemElement = false;
        // An end inside an item stops buffering even when its name is not handled, so no later
        // text is collected until another buffered element starts.
        return endBufferingElementChars();
    }
    VXPodcastFeed* feed = _parsedFeed.get();
    if (melodex && name == "author") feed->setAuthor(elementCharBufferTrimmed());
    else if (melodex && name == "provider") feed->setProvider(elementCharBufferTrimmed());
    else if (melodex && name == "summary") {
        // A summary outranks a description, but not an earlier summary. Description "A" then
        // summary "B" gives B; in the other order B stays too, as a description only fills an
        // absent text. A blank summary replaces nothing.
        bool keep = feed->feedDescription() && _feedDescriptionSourceElement != "description";
        if (isNotWhitespace(text) && !keep) {
            _feedDescriptionSourceElement = "summary";
            feed->setFeedDescription(elementCharBufferTrimmed());
        }
    } else if (melodex && name == "category") {
        if (feed->category()) _preferredFeedCategoryFound = true;
    } else if (melodex && name == "new-feed-url") feed->setUpdatedFeedURL(elementCharBufferTrimmed());
    else if (melodex && name == "title") {
        if (!feed->title()) feed->setTitle(elementCharBufferTrimmed());
    } else if (!melodex && name == "description") {
        if (isNotWhitespace(text) && !feed->feedDescription()) {
            _feedDescriptionSourceElement = "description";
            feed->setFeedDescription(elementCharBufferTrimmed());
        }
    } else if (!melodex && name == "title") {
        std::string title = elementCharBufferTrimmed();
        // The first title that is not blank stays, so the title inside a later channel image does
        // not replace the channel's own.
        if (!title.empty() && !feed->title()) feed->setTitle(title);
    }
    endBufferingElementChars();
}

// ---- Atom

void VXPodcastParser::atomParser_didStartElement(const std::string& name, bool melodex, const OBDictionary& attributes) {
    if (!_inItemElement || !currentItem()) {
        if (name == "entry") return appendItem();
        if (name == "title" || name == "logo" || (melodex && name == "summary")) startBufferingElementChars();
        return;
    }
    // An Atom author is a group of elements. While inside it only its name is buffered, so an
    // e-mail or web address there is left out.
    if (_inAuthorElement) {
        if (name == "name") startBufferingElementChars();
        return;
    }
    // The Melodex author holds its text directly and must be matched before the plain one, which
    // would switch to the author group instead.
    if (name == "title" || name == "published" || name == "id" || name == "summary" || (melodex && name == "author"))
        startBufferingElementChars();
    else if (name == "author")
        _inAuthorElement = true;
    else if (name == "link")
        atomLink(attributes);
}

void VXPodcastParser::atomLink(const OBDictionary& attributes) {
    VXPodcastFeedItem* item = currentItem();
    Text href = trimmedAttribute(attributes, "href");
    Text rel = trimmedAttribute(attributes, "rel");
    int64_t length = integerAttribute(attributes, "length");
    // Only links marked as enclosures count, and the first with an address wins. A link without
    // rel is passed over, since an absent text never equals "enclosure".
    if (isBlankOrAbsent(href) || rel != "enclosure" || item->enclosureURL()) return;
    item->setEnclosureURL(href);
    item->setByteSize(length < 0 ? 0 : uint64_t(length));
    item->setUti(UTIByExtension(pathExtensionOf(*href)));
}

void VXPodcastParser::atomParser_didEndElement(const std::string& name, bool melodex) {
    VXPodcastFeedItem* item = currentItem();
    if (_inItemElement && item) {
        if (_inAuthorElement) {
            // The name in an author group replaces any author stored before it, while a Melodex
            // author only fills a blank or absent one. The group's name therefore wins in either
            // order.
            if (name == "name") item->setAuthor(elementCharBufferTrimmed());
            else if (name == "author") _inAuthorElement = false;
        } else if (name == "title") item->setTitle(elementCharBufferTrimmed());
        else if (name == "id") item->setGuid(elementCharBufferTrimmed());
        else if (melodex && name == "author") {
            if (isBlankOrAbsent(item->author())) item->setAuthor(elementCharBufferTrimmed());
        } else if (name == "published") {
            if (auto date = dateFromAtomDateString(_elementCharBuffer)) item->setPubDate(date);
        } else if (name == "summary") {
            // The first summary that is not blank stays; a blank one can still be replaced.
            if (isBlankOrAbsent(item->itemDescription())) item->setItemDescription(elementCharBufferTrimmed());
        } else if (name == "entry") _inItemElement = false;
        return endBufferingElementChars();
    }
    VXPodcastFeed* feed = _parsedFeed.get();
    // For Atom the feed's title serves as its description until a Melodex summary comes; the
    // feed's own title is not set here.
    if (name == "title") {
        if (isNotWhitespace(_elementCharBuffer) && !feed->feedDescription()) {
            _feedDescriptionSourceElement = "title";
            feed->setFeedDescription(elementCharBufferTrimmed());
        }
    } else if (name == "logo") {
        feed->setImageURL(elementCharBufferTrimmed());
    } else if (melodex && name == "summary") {
        // A summary may replace a description taken from the title, but not one from an earlier
        // summary. Title "A" then summary "B" gives B, and a second summary "C" changes nothing.
        bool keep = feed->feedDescription() && _feedDescriptionSourceElement != "title";
        if (isNotWhitespace(_elementCharBuffer) && !keep) {
            _feedDescriptionSourceElement = "summary";
            feed->setFeedDescription(elementCharBufferTrimmed());
        }
    }
    endBufferingElementChars();
}

void VXPodcastParser::obRegister(OBRegistry& r) {
    // The XML messages are registered under their full names with the delegate protocol, so that
    // the XML parser can find these handlers through the runtime.
    r.def<VXPodcastParser, OBObject>("VXPodcastParser")
        .adopts("OBXMLParserDelegate")
        .exposed("parser:didStartElement:namespaceURI:qualifiedName:attributes:",
                 &VXPodcastParser::parser_didStartElement_namespaceURI_qualifiedName_attributes)
        .exposed("parser:didEndElement:namespaceURI:qualifiedName:",
                 &VXPodcastParser::parser_didEndElement_namespaceURI_qualifiedName)
        .exposed("parser:foundCharacters:", &VXPodcastParser::parser_foundCharacters)
        .exposed("parser:parseErrorOccurred:", &VXPodcastParser::parser_parseErrorOccurred)
        .exposed("parseWithData:", &VXPodcastParser::parseWithData)
        .exposed("feedType", &VXPodcastParser::feedType)
        .classMethod("isMelodexNamespace:", &VXPodcastParser::isMelodexNamespace)
        .classMethod("removeLastColonOfString:", &VXPodcastParser::removeLastColonOfString);
}
