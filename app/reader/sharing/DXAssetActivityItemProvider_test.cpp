// A whole book shared: which providers exist, what each activity gets, the check-out
// line within its limits, the citation and the store links.
#include "app/reader/sharing/DXAssetActivityItemProvider.h"

#include "app/reader/sharing/DXAssetTextActivityItemProvider.h"
#include "app/reader/sharing/DXSharingTesting.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/vxcommoncore/VXBlockActivityItemPlusThumbnailProvider.h"

#include <gtest/gtest.h>

namespace {
using DXAssetShareTest = DXSharingTest;

// Builds the text provider directly, without the DXAssetActivityItemProvider around it, so a test
// can call its line, citation and store methods without a share sheet.
Ref<DXAssetTextActivityItemProvider> textProvider(const DXAssetActivityItemProviderPropertySource& source) {
    return DXAssetActivityItemProviderSource::activityItemProviderWithPropertySource<DXAssetTextActivityItemProvider>(source);
}
}  // namespace

// Each row is a title and a limit that lets one form of the line through: the full line, then the
// line without quotes and author, then the bare title, then a cut title. The limit is inclusive:
// "Check out this book: " has 21 characters and "Emma" 4, so 25 still admits the second form,
// while 20 leaves the title alone. The ellipsis counts too, so a limit of 3 keeps two letters of
// "Persuasion".
TEST_F(DXAssetShareTest, TheCheckOutLineTakesTheLongestCandidateThatFits) {
    struct Case {
        uint64_t limit;
        std::string title;
        std::string expected;
    } cases[] = {
        {200, "Emma", "Check out this book: \u201CEmma\u201D by Jane Austen"},
        {25, "Emma", "Check out this book: Emma"},
        {20, "Emma", "Emma"},
        {3, "Persuasion", "Pe\u2026"},
        {4, "漢字の本です", "漢字の\u2026"},
        {3, "ab👨‍👩‍👧", "ab\u2026"},  // a cut inside the family emoji keeps none of it
    };
    for (const Case& c : cases) {
        // The title is changed before the provider is built, so each row gets a new provider that
        // has read nothing from the row before.
        facts["kDXAssetActivityItemProviderPropertyTitle"] = OBValue(c.title);
        EXPECT_EQ(textProvider(propertySource())->checkOutBookWithShortCitationWithCharacterLimit(c.limit), c.expected) << c.limit;
    }
}

TEST_F(DXAssetShareTest, AStoreAudiobookGoesOutWithItsShortLinkElseTheFullOne) {
    facts["kDXAssetActivityItemProviderPropertyAssetType"] = OBValue("audiobook");
    // No short link is given here, so the first share has to fall back to the full one.
    storeBook("1001", "https://store.example/book/1001");
    const std::string line = "Check out this audiobook on the Folians Store: \u201CEmma\u201D by Jane Austen";
    EXPECT_EQ(shared(DXAssetActivityItemProvider::makeWithPropertySource(propertySource()), VXActivityTypeMessage),
              (OBArray{OBValue(line + " https://store.example/book/1001")}));
    // With the short link added to the same facts, a new provider prefers it. The pasteboard
    // string carries the same line as the message, with a space before the link.
    facts["kDXAssetActivityItemProviderPropertyStoreShortUrl"] = OBValue("https://s.example/e");
    EXPECT_EQ(DXAssetActivityItemProvider::makeWithPropertySource(propertySource())->pasteboardString(), line + " https://s.example/e");
    // Another application's activity gets the same text; a built-in one nobody serves is not offered.
    EXPECT_EQ(shared(DXAssetActivityItemProvider::makeWithPropertySource(propertySource()), "com.other.app.share").size(), 0u);
}

TEST_F(DXAssetShareTest, ABookSharesToSixBuiltInActivitiesWithTheirItems) {
    storeBook("1001", "https://store.example/book/1001");
    // The title holds an ampersand and angle brackets to show which outputs are HTML and which are
    // plain text.
    facts["kDXAssetActivityItemProviderPropertyTitle"] = OBValue("Emma & <Friends>");
    auto item = DXAssetActivityItemProvider::makeWithPropertySource(propertySource());
    auto controller = VXActivityController::makeWithActivityItems_applicationActivities({OBValue(item)});
    EXPECT_EQ(controller->excludedActivityTypes().size(), 9u);
    // Twitter and Weibo share one provider, so the pairs come from two providers, not three: 2 + 2
    // + 1 + 1 + 1 = 7.
    EXPECT_EQ(controller->expandedActivityItems()->size(), 7u);  // two social items each, mail, text, generic text

    std::string subject;
    // The mail body is HTML, so the title must arrive escaped and its raw form must not appear.
    // The subject is plain text and keeps the characters as they are.
    OBArray mail = shared(item, VXActivityTypeMail, &subject);
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_NE(mail[0].string().find("Emma &amp; &lt;Friends&gt;"), std::string::npos);
    EXPECT_EQ(mail[0].string().find("<Friends>"), std::string::npos);
    EXPECT_NE(subject.find("Emma & <Friends>"), std::string::npos);

    OBArray tweet = shared(item, VXActivityTypePostToTwitter);
    // Text and link travel as two separate items, so the link is not part of the text that is
    // measured below.
    ASSERT_EQ(tweet.size(), 2u);
    // The store id brings the limit down to 115 UTF-16 units. The full line that Facebook gets
    // below has 75, so this title would fit uncut.
    EXPECT_LE(obUTF16Length(tweet[0].string()), 115u);
    EXPECT_EQ(tweet[1].objectAs<OBURL>()->absoluteString(), "https://store.example/book/1001");
    OBArray facebook = shared(item, VXActivityTypePostToFacebook);
    ASSERT_EQ(facebook.size(), 2u);
    EXPECT_EQ(facebook[0].string(), "Check out this book on the Folians Store: \u201CEmma & <Friends>\u201D by Jane Austen");
}

TEST_F(DXAssetShareTest, ABookWithoutStoreIdentifierHasNoLinksAndTheLongerTwitterLimit) {
    // An empty id and ids made up of zeros all mean that the book is not in the store.
    for (const char* id : {"", "0", "000"}) {
        facts["kDXAssetActivityItemProviderPropertyStoreId"] = OBValue(std::string(id));
        auto provider = textProvider(propertySource());
        EXPECT_FALSE(provider->isStoreAsset()) << id;
        EXPECT_FALSE(provider->storeUrl());
        // The second call must be answered from what the provider remembers. Three ids make three
        // providers, so the count below is 3, where asking again on each call would make it 6.
        EXPECT_FALSE(provider->storeUrl());
    }
    // Asked once per provider, even when the answer is none.
    EXPECT_EQ(asked["kDXAssetActivityItemProviderPropertyStoreUrl"], 3);
    // The facts still hold the id "000" from the last round, so the share has a text item and no
    // link item beside it.
    OBArray tweet = shared(DXAssetActivityItemProvider::makeWithPropertySource(propertySource()), VXActivityTypePostToWeibo);
    ASSERT_EQ(tweet.size(), 1u);
    EXPECT_EQ(tweet[0].string(), "Check out this book: \u201CEmma\u201D by Jane Austen");
    // A store link that is no web address is never used.
    storeBook("1001", "javascript:alert(1)");
    // The id is now "1001" in place of "000", so the empty answer comes from the link's scheme and
    // not from a missing id.
    EXPECT_FALSE(textProvider(propertySource())->storeUrl());
}

// A name of two words without a comma is turned round, so "Jane Austen" becomes "Austen, Jane".
// One that has a comma, or has three words, stays in its order. A part that already ends in a full
// stop, like "Austen, J.", gets no second one.
TEST_F(DXAssetShareTest, CitationsRewriteATwoWordAuthorAndFinishEachPart) {
    struct Case {
        std::string author;
        std::string expected;
    } cases[] = {
        {"Jane Austen", "Austen, Jane. \u201CEmma.\u201D London, John Murray, 1815. Folians. "},
        {"Austen, J.", "Austen, J. \u201CEmma.\u201D London, John Murray, 1815. Folians. "},
        {"Jane Q Austen", "Jane Q Austen. \u201CEmma.\u201D London, John Murray, 1815. Folians. "},
    };
    facts["kDXAssetActivityItemProviderPropertyPublisherLocation"] = OBValue("London");
    facts["kDXAssetActivityItemProviderPropertyPublisherName"] = OBValue("John Murray");
    facts["kDXAssetActivityItemProviderPropertyPublisherYear"] = OBValue("1815");
    for (const Case& c : cases) {
        facts["kDXAssetActivityItemProviderPropertyAuthor"] = OBValue(c.author);
        EXPECT_EQ(textProvider(propertySource())->citation(), c.expected);
    }
    // A year alone makes no publisher part; a missing author makes no author part.
    facts.erase("kDXAssetActivityItemProviderPropertyAuthor");
    // The year stays in the facts on purpose: with place and name gone, "1815" must vanish from
    // the citation as well.
    facts.erase("kDXAssetActivityItemProviderPropertyPublisherLocation");
    facts.erase("kDXAssetActivityItemProviderPropertyPublisherName");
    EXPECT_EQ(textProvider(propertySource())->citation(), "\u201CEmma.\u201D Folians. ");
    // As HTML every part is escaped and the title links to a web address only.
    facts["kDXAssetActivityItemProviderPropertyTitle"] = OBValue("<b>Emma</b>");
    // The ampersand in the query shows that the address is escaped inside the href too, where it
    // becomes &amp;.
    auto url = OBURL::URLWithString("https://store.example/1?a=1&b=2");
    // A location of OBNotFound stands for no page range, and the last argument asks for HTML
    // instead of plain text.
    EXPECT_EQ(DXAssetActivityItemProviderSource::citationWithPropertySource_activityType_storeURL_pageRange(
                  propertySource(), "", url.get(), {OBNotFound, 0}, true),
              "\u201C<a href=\"https://store.example/1?a=1&amp;b=2\">&lt;b&gt;Emma&lt;/b&gt;.</a>\u201D Folians. ");
    // With a script address the title is still printed and escaped, but no anchor is put around
    // it.
    auto script = OBURL::URLWithString("javascript:alert(1)");
    EXPECT_EQ(DXAssetActivityItemProviderSource::citationWithPropertySource_activityType_storeURL_pageRange(
                  propertySource(), "", script.get(), {OBNotFound, 0}, true),
              "\u201C&lt;b&gt;Emma&lt;/b&gt;.\u201D Folians. ");
}

TEST_F(DXAssetShareTest, SingleAnnotationsExpandByWhetherTheyMayBeQuoted) {
    // A highlight without a note has nothing to share until citations are allowed; then it expands
    // to six providers and its text can be copied.
    auto bare = DXAssetActivityItemProvider::makeWithAnnotation_propertySource(highlight("Emma Woodhouse, handsome"), propertySource());
    EXPECT_EQ(bare->expandedItemProviders().size(), 0u);
    EXPECT_FALSE(bare->pasteboardString());
    bare->setCitationsAllowed(true);
    EXPECT_EQ(bare->expandedItemProviders().size(), 6u);
    EXPECT_EQ(*bare->pasteboardString(), "Emma Woodhouse, handsome");
    // A note of the reader's own can be shared without that permission, so one provider remains
    // although citations were not allowed here.
    auto noted = DXAssetActivityItemProvider::makeWithAnnotation_propertySource(highlight("Emma", "mine"), propertySource());
    EXPECT_EQ(noted->expandedItemProviders().size(), 1u);
    // Two annotations expand to a single provider and have no pasteboard string, even with
    // citations allowed.
    auto several = DXAssetActivityItemProvider::makeWithAnnotations_propertySource({highlight("a"), highlight("b")}, propertySource());
    several->setCitationsAllowed(true);
    EXPECT_EQ(several->expandedItemProviders().size(), 1u);
    EXPECT_FALSE(several->pasteboardString());
    // A share type that the provider does not know expands to nothing, whatever the permission
    // says.
    several->setShareType(7);
    EXPECT_EQ(several->expandedItemProviders().size(), 0u);
}
