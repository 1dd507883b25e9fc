// One highlight or several shared: 200-word quotes, the services' length limits
// (never splitting a character), the excerpt text of message, copy and Nearshare.
#include "app/reader/sharing/DXAnnotationActivityItemProviderSource.h"

#include "app/reader/sharing/DXAnnotationGenericTextActivityItemProvider.h"
#include "app/reader/sharing/DXAnnotationGroupPrintActivityItemProvider.h"
#include "app/reader/sharing/DXAnnotationTwitterWeiboActivityItemProvider.h"
#include "app/reader/sharing/DXSharingTesting.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringEnumeration.h"
#include "platform/ui/UXMarkupTextPrintFormatter.h"

#include <gtest/gtest.h>

namespace {
using DXAnnotationShareTest = DXSharingTest;

// Builds a provider of the class under test for a single annotation, with citations switched on so
// that its text may quote the selection.
template <class T>
Ref<T> provider(Ref<DXAnnotation> a, const DXAssetActivityItemProviderPropertySource& source) {
    Ref<T> p = DXAnnotationActivityItemProviderSource::activityItemProviderSourceWithAnnotations<T>({std::move(a)}, source);
    p->setCitationsAllowed(true);
    return p;
}

// The text is whole user-perceived characters: cutting it again at its own end changes nothing.
bool endsOnACharacterBoundary(const std::string& text) {
    // Indexes here are UTF-16 units, not bytes. An empty text returns before n - 1 is worked out,
    // because on an unsigned zero that would wrap to a huge index.
    uint64_t n = obUTF16Length(text);
    return n == 0 || obRangeOfComposedCharacterSequenceAtIndex(text, n - 1).end() == n;
}
}  // namespace

TEST_F(DXAnnotationShareTest, QuotesStopAtTheTwoHundredthWord) {
    // One selection lies past the 200-word limit and one below it, so the first must come back cut
    // and the second unchanged, with no ellipsis.
    std::string long250 = words(250), short150 = words(150);
    std::string quoted = DXAnnotationActivityItemProviderSource::truncatedAnnotationSelectedText(highlight(long250).get());
    EXPECT_EQ(quoted, words(200) + "\u2026");
    EXPECT_EQ(DXAnnotationActivityItemProviderSource::truncatedAnnotationSelectedText(highlight(short150).get()), short150);
    // CJK words and emoji at the cut stay whole.
    std::string cjk;
    // 260 rounds take the text well past the limit. The ellipsis added at the cut must not count
    // as a word, so exactly 200 word tokens are expected.
    for (int i = 0; i < 260; ++i) cjk += "漢字 ";
    std::string cut = DXAnnotationActivityItemProviderSource::truncatedAnnotationSelectedText(highlight(cjk).get());
    EXPECT_EQ(obTokenRanges(cut, OBTokenUnit::Word).size(), 200u);
    EXPECT_TRUE(endsOnACharacterBoundary(cut));
}

TEST_F(DXAnnotationShareTest, MessageCopyAndNearshareGiveTheSameExcerpt) {
    // The third argument is the short link. The expected excerpt ends with it and not with the
    // full store address.
    storeBook("1001", "https://store.example/book/1001", "https://s.example/e");
    auto item = DXAssetActivityItemProvider::makeWithAnnotation_propertySource(highlight("It is a truth universally"), propertySource());
    item->setCitationsAllowed(true);
    const std::string expected = "\u201CIt is a truth universally\u201D\n\nExcerpt From: Austen, Jane. \u201CEmma.\u201D Folians. \n"
                                 "This material may be protected by copyright.\n\n"
                                 "Check out this book on the Folians Store: https://s.example/e";
    EXPECT_EQ(shared(item, VXActivityTypeMessage), (OBArray{OBValue(expected)}));
    EXPECT_EQ(shared(item, VXActivityTypeCopyToPasteboard), (OBArray{OBValue(expected)}));
    EXPECT_EQ(*item->pasteboardString(), expected);
    // Nearshare gets a file URL instead of a string, so the text is read back from disk and
    // compared with the same expected excerpt.
    OBArray file = shared(item, VXActivityTypeNearshare);
    // Stops the test here when the count is wrong, since the next line reads file[0].
    ASSERT_EQ(file.size(), 1u);
    std::string path = file[0].objectAs<OBURL>()->path();
    EXPECT_TRUE(path.ends_with("/Excerpt.txt"));
    EXPECT_EQ(OBFileManager::defaultManager()->contentsAtPath(path)->toString(), expected);
    // The share leaves its file on disk, so the test removes it.
    OBFileManager::defaultManager()->removeItemAtPath(path);

    // Three words go alone.
    auto three = DXAssetActivityItemProvider::makeWithAnnotation_propertySource(highlight("It is true"), propertySource());
    // Citations are allowed here too, so it is the shortness of the selection that drops the
    // quotation marks and the citation.
    three->setCitationsAllowed(true);
    EXPECT_EQ(*three->pasteboardString(), "It is true");

    // The generic provider serves only other applications' activities.
    auto generic = provider<DXAnnotationGenericTextActivityItemProvider>(highlight("It is a truth universally"), propertySource());
    // A built-in type must yield a null value, while the made-up identifier on the next line is in
    // no built-in list and gets the full excerpt.
    EXPECT_TRUE(generic->activityViewController_itemForActivityType(nullptr, std::string(VXActivityTypeMessage)).isNull());
    EXPECT_EQ(generic->activityViewController_itemForActivityType(nullptr, "com.other.app.share").string(), expected);
}

// Runs each kind of selection against the room left for it. Two quotation marks bring 138 to 140;
// a space and a 23-unit short link take off 24 more, leaving 114.
TEST_F(DXAnnotationShareTest, TwitterKeepsQuoteAttributionAndShortLinkWithinTheLimit) {
    struct Case {
        const char* what;
        std::string selection;
        bool store;
        std::string shortLink;
        uint64_t limit;
    } cases[] = {
        {"plain, no store", words(60), false, "", 138},
        {"store, short link of 23", words(60), true, "https://s.example/12345", 114},
        {"store, no short link", words(60), true, "", 112},
        {"CJK", [] { std::string s; for (int i = 0; i < 200; ++i) s += "漢"; return s; }(), false, "", 138},
        {"emoji at the edge", std::string(137, 'a') + "👨‍👩‍👧" + "tail", false, "", 138},
        {"flag at the edge", std::string(136, 'a') + "🇫🇷🇫🇷", true, "https://s.example/12345", 114},
    };
    for (const Case& c : cases) {
        // The facts last through the whole loop, so the short link of one case is cleared before
        // the next is set up.
        facts.erase("kDXAssetActivityItemProviderPropertyStoreShortUrl");
        if (c.store) storeBook("1001", "https://store.example/book/1001", c.shortLink);
        else facts.erase("kDXAssetActivityItemProviderPropertyStoreId");
        auto tweet = provider<DXAnnotationTwitterWeiboActivityItemProvider>(highlight(c.selection), propertySource());
        EXPECT_EQ(tweet->characterLimit(), c.limit) << c.what;
        std::string text = tweet->text();
        // Without a short link a store book's text must stay within 115 units, which leaves 25 of
        // the 140 free.
        EXPECT_LE(obUTF16Length(text), c.store && c.shortLink.empty() ? 115u : 140u) << c.what;
        // Between the quotation marks: a prefix of the selection in whole characters, then the mark.
        ASSERT_TRUE(text.starts_with("\u201C")) << c.what;
        // substr counts bytes, and each quotation mark takes three bytes in UTF-8. The closing
        // mark is searched from the end, so a mark inside the selection would not end the text
        // early.
        std::string inner = text.substr(3, text.rfind("\u201D") - 3);
        // The ellipsis is three bytes in UTF-8 as well; it is removed because it is not part of
        // the selection.
        if (inner.ends_with("\u2026")) inner.resize(inner.size() - 3);
        EXPECT_TRUE(c.selection.starts_with(inner)) << c.what;
        uint64_t cut = obUTF16Length(inner);
        // The cut is looked up in the full selection, since the shortened text cannot show what
        // followed it. If the character found there starts at the cut itself, none was split.
        EXPECT_EQ(obRangeOfComposedCharacterSequenceAtIndex(c.selection, cut).location, cut) << c.what;
        if (!c.shortLink.empty()) {
            EXPECT_TRUE(text.ends_with(" " + c.shortLink)) << c.what;
        }
        OBArray expanded = tweet->expandedItemProviders();
        // A store asset adds a second item to the text; other books send the text alone.
        EXPECT_EQ(expanded.size(), c.store ? 2u : 1u) << c.what;
    }
}

TEST_F(DXAnnotationShareTest, FacebookQuotesUpTo63000CharactersAndSendsTheCitationAsHTML) {
    storeBook("1001", "https://store.example/book/1001");
    // The angle brackets show which items are escaped: the HTML citation must hold &lt; and &gt;.
    facts["kDXAssetActivityItemProviderPropertyTitle"] = OBValue("Emma <1815>");
    auto item = DXAssetActivityItemProvider::makeWithAnnotation_propertySource(highlight(words(10)), propertySource());
    item->setCitationsAllowed(true);
    OBArray posted = shared(item, VXActivityTypePostToFacebook);
    // The order matters to the checks below: plain quote, HTML citation, store link.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].string(), "\u201C" + words(10) + "\u201D\n");
    EXPECT_EQ(posted[1].string(), "Excerpt From:\nAusten, Jane. \u201CEmma &lt;1815&gt;.\u201D Folians. \nThis material may be protected by copyright.");
    EXPECT_EQ(posted[2].objectAs<OBURL>()->absoluteString(), "https://store.example/book/1001");
}

// The helper allows citations, yet the selection must be missing from the printed markup while the
// reader's own note is kept.
TEST_F(DXAnnotationShareTest, GroupPrintWrapsTheDocumentWithoutQuotesOrStoreLink) {
    storeBook("1001", "https://store.example/book/1001");
    auto print = provider<DXAnnotationGroupPrintActivityItemProvider>(highlight("a secret passage", "my note"), propertySource());
    // Mail is refused with a null value; print is the type this provider answers, with a formatter
    // instead of a string.
    EXPECT_TRUE(print->activityViewController_itemForActivityType(nullptr, std::string(VXActivityTypeMail)).isNull());
    Ref<UXMarkupTextPrintFormatter> formatter =
        print->activityViewController_itemForActivityType(nullptr, std::string(VXActivityTypePrint)).objectAs<UXMarkupTextPrintFormatter>();
    ASSERT_TRUE(formatter);
    EXPECT_NE(formatter->markupText().find("my note"), std::string::npos);
    EXPECT_EQ(formatter->markupText().find("a secret passage"), std::string::npos);
    EXPECT_EQ(formatter->markupText().find("https://store.example/book/1001"), std::string::npos);
}
