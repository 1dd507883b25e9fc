#pragma once
// Reads a podcast feed, RSS 2.0 or Atom, with the Melodex podcast namespace,
// into a VXPodcastFeed: from data at once, or streamed from a URL while it
// downloads. Feeds come from outside: the parser never loads external
// entities, keeps libxml2's limits on entity expansion, and reads broken or
// oddly nested markup without failing (the feed keeps what was read and the
// parser's error is kept in parseError). One parser reads one feed.

#include "app/mediacore/base/VXPodcastFeed.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBXMLParser.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class OBDateFormatter;
class OBError;
class OBRegistry;
class OBURL;

class VXPodcastParser : public OBObject, public OBXMLParserDelegate {
public:
    enum FeedType : int64_t { FeedTypeUnknown = -1, FeedTypeRSS = 0, FeedTypeAtom = 1 };

    // init: makes the RSS date formatter.
    static Ref<VXPodcastParser> make();

    // Parses on the calling thread; the feed, whatever the outcome.
    Ref<VXPodcastFeed> parseWithData(const OBData& data);
    // Streams the URL through an XML stream operation on the main operation
    // queue; the block gets the feed once the parse has ended. The parser lives
    // at least until then.
    void parseStreamFromURL_withCompletionBlock(const Ref<OBURL>& url, std::function<void(VXPodcastFeed*)> completion);

    int64_t feedType() const { return _feedType; }
    const Ref<VXPodcastFeed>& parsedFeed() const { return _parsedFeed; }
    const Ref<OBError>& parseError() const { return _parseError; }

    static bool isMelodexNamespace(std::string_view namespaceURI);
    static std::optional<std::string> UTIByExtension(std::string_view extension);
    std::optional<OBDate> dateFromRSSDateString(std::string_view text) const;
    // "2015-01-02T10:20:30+01:00"; none for "Z" or fractional seconds.
    static std::optional<OBDate> dateFromAtomDateString(std::string_view text);
    static std::string removeLastColonOfString(std::string_view text);

    // The XML parser's delegate messages.
    void parser_didStartElement_namespaceURI_qualifiedName_attributes(OBXMLParser*, const std::string& elementName,
                                                                     const std::string& namespaceURI,
                                                                     const std::string& qualifiedName,
                                                                     const OBDictionary& attributes) override;
    void parser_didEndElement_namespaceURI_qualifiedName(OBXMLParser*, const std::string& elementName,
                                                         const std::string& namespaceURI,
                                                         const std::string& qualifiedName) override;
    void parser_foundCharacters(OBXMLParser*, const std::string& characters) override;
    void parser_parseErrorOccurred(OBXMLParser*, OBError* error) override;

    static void obRegister(OBRegistry&);

private:
    using Text = std::optional<std::string>;
    VXPodcastParser() = default;
    void beginFeed();

    void rssParser_didStartElement(const std::string& name, bool melodex, const OBDictionary& attributes);
    void atomParser_didStartElement(const std::string& name, bool melodex, const OBDictionary& attributes);
    void rssParser_didEndElement(const std::string& name, bool melodex);
    void atomParser_didEndElement(const std::string& name, bool melodex);
    void rssEnclosure(const OBDictionary& attributes);
    void atomLink(const OBDictionary& attributes);
    void appendItem();
    // The item being read: the last of the feed's; null when there is none.
    VXPodcastFeedItem* currentItem() const;

    void startBufferingElementChars();
    void endBufferingElementChars();
    std::string elementCharBufferTrimmed() const;

    int64_t _feedType = FeedTypeUnknown;
    Ref<VXPodcastFeed> _parsedFeed;
    Ref<OBDateFormatter> _rssDateFormatter;
    bool _shouldBufferElementChars = false;
    std::string _elementCharBuffer;
    bool _inItemElement = false;
    bool _inAuthorElement = false;
    std::string _feedDescriptionSourceElement;
    bool _preferredFeedCategoryFound = false;
    bool _preferredItemCategoryFound = false;
    Ref<OBError> _parseError;
};
