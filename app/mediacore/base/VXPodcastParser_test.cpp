/*
 * Runs literal RSS and Atom documents through the parser and checks the feed that comes out, field
 * by field. Two full samples carry the broad expectations, and short inline channels cover
 * precedence, nesting, missing attributes and entity limits. The parse helper makes a new parser
 * for each call and can hand it back, so that a test can also look at the feed type and the parse
 * error. The streaming test serves the RSS sample over HTTP instead and waits on the test pump.
 */
#include "app/mediacore/base/VXPodcastParser.h"

#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/VXUniformTypeIdentifiers.h"
#include "platform/net/testing/OBTestHTTPServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

using Text = std::optional<std::string>;

// The streaming test reads this sample too, so a change to the channel title or the second item's
// enclosures must suit both tests. The second item holds values the parser turns down: a negative
// length, a four-part duration and an order of 40000.
const char* const kRSS = R"(<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0" xmlns:mx="http://www.melodex.com/dtds/podcast-1.0.dtd">
  <channel>
    <title>Night Readings</title>
    <mx:title>Night Readings (Melodex)</mx:title>
    <link>http://readings.example.com/</link>
    <description>Stories read aloud.</description>
    <mx:summary>
      Stories read aloud, one chapter a week.
    </mx:summary>
    <mx:author>The Night Readers</mx:author>
    <mx:provider>Example Radio</mx:provider>
    <mx:new-feed-url>http://feeds.example.com/night</mx:new-feed-url>
    <mx:image href=" http://readings.example.com/cover.jpg "/>
    <mx:category text="Arts"><mx:category text="Books"/></mx:category>
    <mx:category text="Fiction"/>
    <item>
      <title> Chapter One </title>
      <pubDate>Fri, 02 Jan 2015 10:20:30 GMT</pubDate>
      <guid>urn:night:1</guid>
      <description>The house &amp; the hill.</description>
      <enclosure url="http://user@media.example.com:8080/audio/chapter%201.mp3?token=abc&amp;x=1#frag" length="12345" type="audio/mpeg"/>
      <mx:duration>1:02:03</mx:duration>
      <mx:author>Ann Reader</mx:author>
      <mx:order>12</mx:order>
      <mx:explicit> Yes </mx:explicit>
      <mx:category text="Ghost stories"/>
      <mx:category text="Later"/>
    </item>
    <item>
      <title>Chapter Two</title>
      <enclosure url="http://media.example.com/old.mp3" length="1" type="audio/mpeg"/>
      <enclosure url="http://media.example.com/chapter2.m4v" length="-5" type="video/mp4"/>
      <mx:duration>1:02:03:04</mx:duration>
      <mx:order>40000</mx:order>
      <mx:explicit>clean</mx:explicit>
    </item>
  </channel>
</rss>
)";

// The Melodex namespace is spelled here with other letter case than in the RSS sample, so both
// accepted forms get read. The first entry opens with a link that has no rel, which must not be
// taken for an enclosure.
const char* const kAtom = R"(<?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom" xmlns:mx="http://www.melodex.com/DTDs/Podcast-1.0.dtd">
  <title>Lectures on Light</title>
  <logo> http://lectures.example.org/logo.png </logo>
  <updated>2015-01-03T00:00:00Z</updated>
  <entry>
    <title>Optics</title>
    <id>tag:lectures.example.org,2015:1</id>
    <published>2015-01-02T10:20:30+01:00</published>
    <author><name>Dr. Lumen</name><email>lumen@example.org</email></author>
    <summary>Lenses and mirrors.</summary>
    <link href="http://lectures.example.org/optics.html"/>
    <link rel="enclosure" href="http://lectures.example.org/optics.pdf?dl=1" length="2048"/>
    <link rel="enclosure" href="http://lectures.example.org/optics.mp3" length="9"/>
  </entry>
  <entry>
    <title>Colour</title>
    <published>2015-01-02T10:20:30Z</published>
    <mx:author>Melodex Author</mx:author>
    <summary>  </summary>
    <mx:summary>Entry summary</mx:summary>
  </entry>
</feed>
)";

// The parser is handed out only after the parse has ended, so its type and error are final by
// then. Without keep the parser is released on return, and the feed lives on through the returned
// Ref.
Ref<VXPodcastFeed> parse(std::string_view xml, Ref<VXPodcastParser>* keep = nullptr) {
    auto parser = VXPodcastParser::make();
    auto feed = parser->parseWithData(OBData::fromString(xml));
    if (keep) *keep = parser;
    return feed;
}

// The inner text goes in unescaped, so callers can pass markup, even with elements left open.
std::string rssChannel(std::string_view inner) {
    return "<rss xmlns:mx=\"http://www.melodex.com/dtds/podcast-1.0.dtd\"><channel>" + std::string(inner) + "</channel></rss>";
}

// Whole seconds of this size are exact in a double, so dates can be compared for equality.
OBDate utc(int64_t secondsSince1970) { return OBDate::withTimeIntervalSince1970(double(secondsSince1970)); }

}  // namespace

TEST(VXPodcastParser, ReadsAnRSSFeedWithMelodexExtensions) {
    Ref<VXPodcastParser> parser;
    auto feed = parse(kRSS, &parser);
    EXPECT_EQ(parser->feedType(), VXPodcastParser::FeedTypeRSS);
    EXPECT_FALSE(parser->parseError());

    EXPECT_EQ(feed->title(), "Night Readings");  // the first title stays
    // The summary wins over the plain description, and the line breaks and indentation around it
    // are trimmed.
    EXPECT_EQ(feed->feedDescription(), "Stories read aloud, one chapter a week.");
    EXPECT_EQ(feed->author(), "The Night Readers");
    EXPECT_EQ(feed->provider(), "Example Radio");
    EXPECT_EQ(feed->updatedFeedURL(), "http://feeds.example.com/night");
    EXPECT_EQ(feed->imageURL(), "http://readings.example.com/cover.jpg");
    // Books closes while Arts is still open, so it is complete first; neither Arts nor the later
    // Fiction replaces it.
    EXPECT_EQ(feed->category(), "Books");  // the first complete category: the inner one
    ASSERT_EQ(feed->items().size(), 2u);

    const auto& one = *feed->items()[0];
    EXPECT_EQ(one.title(), "Chapter One");
    // 10:20:30 GMT on 2 January 2015; the other date expectations are written as offsets from this
    // number.
    EXPECT_EQ(one.pubDate(), utc(1420194030));
    EXPECT_EQ(one.guid(), "urn:night:1");
    EXPECT_EQ(one.itemDescription(), "The house & the hill.");
    // The user name is dropped while the port and the %20 escape stay. Everything after the
    // question mark moves to the parameter string, fragment included.
    EXPECT_EQ(one.enclosureURL(), "http://media.example.com:8080/audio/chapter%201.mp3");
    EXPECT_EQ(one.enclosureParameterString(), "token=abc&x=1#frag");
    EXPECT_EQ(one.mimeType(), "audio/mpeg");
    EXPECT_EQ(one.uti(), std::string(VXUTTypeAudio));
    EXPECT_EQ(one.byteSize(), 12345u);
    // 1:02:03 is 3600 + 120 + 3 seconds.
    EXPECT_DOUBLE_EQ(one.duration(), 3723);
    EXPECT_EQ(one.author(), "Ann Reader");
    EXPECT_EQ(one.trackNum(), 12u);
    // The source text is " Yes ", so surrounding blanks and the capital letter must not matter.
    EXPECT_TRUE(one.isExplicit());
    EXPECT_EQ(one.category(), "Ghost stories");

    const auto& two = *feed->items()[1];
    EXPECT_EQ(two.enclosureURL(), "http://media.example.com/chapter2.m4v");  // the later enclosure replaces
    EXPECT_EQ(two.enclosureParameterString(), std::nullopt);
    EXPECT_EQ(two.uti(), std::string(VXUTTypeMovie));
    // A length of -5 becomes 0 instead of wrapping round to a huge unsigned size.
    EXPECT_EQ(two.byteSize(), 0u);
    EXPECT_DOUBLE_EQ(two.duration(), 0);  // four parts are no duration
    // An order of 40000 reads as 0, neither clamped nor cut down, whereas the 12 of the first item
    // is kept.
    EXPECT_EQ(two.trackNum(), 0u);
    EXPECT_FALSE(two.isExplicit());
    EXPECT_EQ(two.pubDate(), std::nullopt);
}

TEST(VXPodcastParser, ChannelTextsFollowTheirSourcesOrder) {
    struct Case {
        const char* inner;
        Text title, description;
    };
    // The first two rows hold the same pair in both orders: a summary beats a description wherever
    // it stands. Among equals the first one stays, and a blank text does not count as one. Titles
    // have no such ranking, so the first that isn't blank wins, Melodex or plain. Empty braces
    // expect the field to be unset.
    const Case cases[] = {
        {"<description>plain</description><mx:summary>summary</mx:summary>", {}, "summary"},
        {"<mx:summary>summary</mx:summary><description>plain</description>", {}, "summary"},
        {"<mx:summary>first</mx:summary><mx:summary>second</mx:summary>", {}, "first"},
        {"<description>  </description><description>second</description>", {}, "second"},
        {"<mx:title>melodex</mx:title><title>plain</title>", "melodex", {}},
        {"<title>  </title><title>plain</title>", "plain", {}},
    };
    for (const Case& c : cases) {
        auto feed = parse(rssChannel(c.inner));
        EXPECT_EQ(feed->title(), c.title) << c.inner;
        EXPECT_EQ(feed->feedDescription(), c.description) << c.inner;
    }
}

TEST(VXPodcastParser, ReadsAnAtomFeed) {
    Ref<VXPodcastParser> parser;
    auto feed = parse(kAtom, &parser);
    EXPECT_EQ(parser->feedType(), VXPodcastParser::FeedTypeAtom);
    EXPECT_FALSE(parser->parseError());
    EXPECT_EQ(feed->title(), std::nullopt);  // an Atom title is the description
    EXPECT_EQ(feed->feedDescription(), "Lectures on Light");
    EXPECT_EQ(feed->imageURL(), "http://lectures.example.org/logo.png");
    ASSERT_EQ(feed->items().size(), 2u);

    const auto& one = *feed->items()[0];
    EXPECT_EQ(one.title(), "Optics");
    EXPECT_EQ(one.guid(), "tag:lectures.example.org,2015:1");
    // The entry's time is one hour ahead of UTC, so 10:20:30 there is 09:20:30 UTC.
    EXPECT_EQ(one.pubDate(), utc(1420194030 - 3600));
    // Only the name inside the author element counts; the email next to it must not get into the
    // text.
    EXPECT_EQ(one.author(), "Dr. Lumen");
    EXPECT_EQ(one.itemDescription(), "Lenses and mirrors.");
    // Both points differ from RSS, where the query is split off and a later enclosure replaces an
    // earlier one.
    EXPECT_EQ(one.enclosureURL(), "http://lectures.example.org/optics.pdf?dl=1");  // the first enclosure, as written
    // The link has no type attribute, so the type has to come from the pdf extension, found in
    // spite of the query behind it. The MIME type stays unset for the same reason.
    EXPECT_EQ(one.uti(), std::string(VXUTTypePDF));
    EXPECT_EQ(one.byteSize(), 2048u);
    EXPECT_EQ(one.mimeType(), std::nullopt);

    const auto& two = *feed->items()[1];
    EXPECT_EQ(two.pubDate(), std::nullopt);  // "Z" does not read
    EXPECT_EQ(two.author(), "Melodex Author");
    EXPECT_EQ(two.itemDescription(), "Entry summary");  // a blank summary gives way
    EXPECT_EQ(two.enclosureURL(), std::nullopt);

    // A Melodex summary replaces a description taken from the title.
    auto summarised = parse("<feed xmlns=\"http://www.w3.org/2005/Atom\" xmlns:mx=\"http://www.melodex.com/DTDs/PodCast-1.0.dtd\">"
                            "<title>T</title><mx:summary>S</mx:summary></feed>");
    EXPECT_EQ(summarised->feedDescription(), "S");
}

TEST(VXPodcastParser, SmallReadersAnswerAsTheFeedsNeed) {
    struct DateCase {
        const char* text;
        std::optional<OBDate> date;
    };
    // An offset of -05:30 lies behind UTC, so its 5 * 3600 + 30 * 60 = 19800 seconds are added.
    // The whole text must match: anything after the offset makes the date unreadable.
    for (const DateCase& c : {DateCase{"2015-01-02T10:20:30+01:00", utc(1420194030 - 3600)},
                              DateCase{"2015-01-02T10:20:30-05:30", utc(1420194030 + 19800)},
                              DateCase{"2015-01-02T10:20:30Z", std::nullopt},
                              DateCase{"2015-01-02T10:20:30.250+01:00", std::nullopt},
                              DateCase{"2015-01-02T10:20:30+01:00 and more", std::nullopt}, DateCase{"", std::nullopt}}) {
        EXPECT_EQ(VXPodcastParser::dateFromAtomDateString(c.text), c.date) << c.text;
    }
    // Applied to a date ending in "+01:00" this gives "+0100" and leaves the colons of the time
    // alone.
    EXPECT_EQ(VXPodcastParser::removeLastColonOfString("a:b:c"), "a:bc");
    EXPECT_EQ(VXPodcastParser::removeLastColonOfString("abc"), "abc");

    // Letter case in the extension does not matter, and an unknown one gives no type at all, not a
    // general one.
    EXPECT_EQ(VXPodcastParser::UTIByExtension("PDF"), std::string(VXUTTypePDF));
    EXPECT_EQ(VXPodcastParser::UTIByExtension("ePub"), std::string(VXUTTypeEPUB));
    EXPECT_EQ(VXPodcastParser::UTIByExtension("3gp"), std::string(VXUTTypeMovie));
    EXPECT_EQ(VXPodcastParser::UTIByExtension("aiff"), std::string(VXUTTypeAudio));
    EXPECT_EQ(VXPodcastParser::UTIByExtension("txt"), std::nullopt);

    // Matching is not simply blind to case: lower-case "dtds" together with a capital "Podcast" is
    // refused, though each occurs in an accepted spelling.
    EXPECT_TRUE(VXPodcastParser::isMelodexNamespace("http://www.melodex.com/DTDs/PodCast-1.0.dtd"));
    EXPECT_FALSE(VXPodcastParser::isMelodexNamespace("http://www.melodex.com/dtds/Podcast-1.0.dtd"));

    auto parser = VXPodcastParser::make();
    EXPECT_EQ(parser->dateFromRSSDateString("Fri, 02 Jan 2015 10:20:30 GMT"), utc(1420194030));
    EXPECT_EQ(parser->dateFromRSSDateString("2 January 2015"), std::nullopt);
}

TEST(VXPodcastParser, OutsideFeedsThatAreBrokenOrHostileDoNotHarmIt) {
    // Text-bearing elements nested in one another: the inner one starts the text afresh.
    auto nested = parse(rssChannel("<description>outer<title>inner</title>tail</description>"
                                   "<item><title>a<description>b</description>c</title></item>"));
    // The description ends up as "inner" too: "outer" is dropped when the title starts, and
    // "tail", coming after the title's end, is not collected.
    EXPECT_EQ(nested->title(), "inner");
    EXPECT_EQ(nested->feedDescription(), "inner");
    ASSERT_EQ(nested->items().size(), 1u);
    EXPECT_EQ(nested->items()[0]->itemDescription(), "b");

    // Attributes missing where the rules look for them.
    auto bare = parse(rssChannel("<mx:category/><mx:image/><item><enclosure type=\"audio/mpeg\"/><mx:category/>"
                                 "<enclosure url=\"not a url\"/><enclosure url=\"%zz\"/></item>"));
    EXPECT_EQ(bare->category(), std::nullopt);
    ASSERT_EQ(bare->items().size(), 1u);
    // The three enclosures have no url, one with spaces and one with a bad percent escape; none of
    // them may set the URL, and the item itself remains.
    EXPECT_EQ(bare->items()[0]->enclosureURL(), std::nullopt);
    auto atom = parse("<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><link rel=\"enclosure\"/><link href=\" \" rel=\"enclosure\"/></entry></feed>");
    ASSERT_EQ(atom->items().size(), 1u);
    EXPECT_EQ(atom->items()[0]->enclosureURL(), std::nullopt);

    // A feed cut off inside an item keeps what was read; the same parser then reads another feed.
    Ref<VXPodcastParser> parser;
    // The channel's closing tag arrives while the item's description is still open, which is the
    // parse error expected here. The title had already closed, so it is kept.
    auto cut = parse(rssChannel("<item><title>kept</title><description>lost"), &parser);
    ASSERT_TRUE(parser->parseError());
    ASSERT_EQ(cut->items().size(), 1u);
    EXPECT_EQ(cut->items()[0]->title(), "kept");
    auto next = parser->parseWithData(OBData::fromString(rssChannel("<title>Next</title>")));
    EXPECT_EQ(next->title(), "Next");
    // The item of the feed that was cut off must not carry over into the next one.
    EXPECT_TRUE(next->items().empty());

    // Nothing, or no feed at all.
    EXPECT_TRUE(parse("")->items().empty());
    // The root is neither rss nor feed, so the item inside it must not be read.
    EXPECT_TRUE(parse("<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><item><title>x</title></item></rdf:RDF>")
                    ->items()
                    .empty());
}

TEST(VXPodcastParser, NeverLoadsExternalEntitiesAndKeepsExpansionLimits) {
    const std::string external =
        "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>" +
        rssChannel("<title>&secret;</title><item><title>after</title></item>");
    Ref<VXPodcastParser> parser;
    auto feed = parse(external, &parser);
    ASSERT_TRUE(parser->parseError());
    EXPECT_EQ(parser->parseError()->code(), OBXMLParserEntityIsExternalError);
    // The title may be unset or hold partial text after the error, so the check only demands that
    // no word from the named file turns up in it.
    EXPECT_FALSE(feed->title() && feed->title()->find("root") != std::string::npos);

    // Entities that expand into gigabytes.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">";
    // Ten levels, b to k, each naming the one before ten times: a single &k; stands for 10^10
    // copies of the text of a.
    for (char c = 'b'; c <= 'k'; ++c) {
        laughs += std::string("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i) laughs += std::string("&") + char(c - 1) + ";";
        laughs += "\">";
    }
    laughs += "]>" + rssChannel("<title>&k;</title>");
    auto bomb = parse(laughs, &parser);
    ASSERT_TRUE(parser->parseError());
    // Some text may have been collected before the parser gave up, so the title is held to an
    // upper bound and not required to be empty.
    EXPECT_FALSE(bomb->title() && bomb->title()->size() > 10'000'000);
}

TEST(VXPodcastParser, StreamsAFeedFromAURLWhileItDownloads) {
    OBTestHTTPServer server;
    OBTestHTTPResponse chunked;
    const std::string doc = kRSS;
    // Pieces of 64 bytes cut through tags, attributes and texts, so the parser has to carry its
    // state from one piece to the next. The last piece is just shorter.
    for (size_t at = 0; at < doc.size(); at += 64) chunked.chunks.push_back(doc.substr(at, 64));
    server.handle("/feed.rss", chunked);

    // The block captures these by reference, so they are declared outside the inner scope and must
    // outlast the parse.
    std::mutex lock;
    Ref<VXPodcastFeed> received;
    std::atomic<bool> done{false};
    {
        auto parser = VXPodcastParser::make();
        parser->parseStreamFromURL_withCompletionBlock(server.URL("/feed.rss"), [&](VXPodcastFeed* feed) {
            std::lock_guard g(lock);
            // Stored before the flag is raised: once the pump sees done, the feed is in place. The
            // pump reads the flag without the lock, hence the atomic.
            received = feed;
            done = true;
        });
    }  // the parser is kept until the parse has ended
    OBTestPump::runUntil([&] { return done.load(); });
    std::lock_guard g(lock);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->title(), "Night Readings");
    ASSERT_EQ(received->items().size(), 2u);
    EXPECT_EQ(received->items()[1]->enclosureURL(), "http://media.example.com/chapter2.m4v");
}
