/*
 * Builds documents from a book whose texts are full of markup characters and searches the HTML for
 * what must and must not appear. Two small data sources, one giving a store address and one a
 * cover, are registered with the runtime so that the generator finds their messages. Each test
 * holds its source in a local Ref while the generator is used, since the generator keeps only a
 * weak reference.
 */
#include "platform/frameworks/vxcommoncore/DXAssetHTMLGenerator.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"

#include <vector>

#include <gtest/gtest.h>

namespace {
// Answers only the store address message, so cover and citation take the generator's paths for a
// source that lacks them.
class TStoreSource : public OBObject, public DXAssetHTMLGeneratorDataSource {
public:
    std::string url;
    std::string storeURLForHTMLGenerator(DXAssetHTMLGenerator*) override { return url; }
};

Ref<TStoreSource> storeSource(std::string url) {
    // The static initialiser runs once per process, so repeated calls do not define the class
    // again.
    static bool once = [] {
        // Overriding the C++ method is not enough: the generator asks the runtime first, so the
        // selector must be exposed too.
        OBRegistry::shared()
            .def<TStoreSource, OBObject>("TStoreSource")
            .adopts("DXAssetHTMLGeneratorDataSource")
            .exposed("storeURLForHTMLGenerator:", &TStoreSource::storeURLForHTMLGenerator);
        return true;
    }();
    (void)once;
    auto s = make<TStoreSource>();
    s->url = std::move(url);
    return s;
}

// Title, author and publisher name each carry a different tag, so a failed search tells which
// field went in unescaped.
Ref<DXAssetHTMLGenerator> generator() {
    auto g = DXAssetHTMLGenerator::make();
    g->setTitle("A <script>alert(1)</script> & \"Tale\"");
    g->setAuthor("O'Brien <b>");
    g->setPublisherLocation("Paris");
    g->setPublisherName("Éditions <i>");
    g->setPublisherYear("2024");
    g->setGenre("Fiction");
    return g;
}
}  // namespace

TEST(DXAssetHTMLGenerator, EveryInsertedTextAppearsAsText) {
    auto g = generator();
    std::string html = g->documentString();
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    // The closing bracket keeps this from matching the template's own "<body>".
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_EQ(html.find("<i>"), std::string::npos);
    EXPECT_NE(html.find("A &lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Tale&quot;"), std::string::npos);
    EXPECT_NE(html.find("O&#39;Brien &lt;b&gt;"), std::string::npos);
    // Location, name and year are joined first and escaped afterwards, so the separators stay
    // plain.
    EXPECT_NE(html.find("Paris: Éditions &lt;i&gt;, 2024"), std::string::npos);
    // No placeholder may be left over, not even for the sections that came out empty.
    EXPECT_EQ(html.find("<!--kDX"), std::string::npos);
    EXPECT_NE(html.find("dir=\"ltr\""), std::string::npos);

    // Text that spells a placeholder stays text.
    g->setTitle(std::string(kDXAssetHTMLGeneratorDisclaimerSectionPlaceholder));
    // This value would close the dir attribute and add another one; as it is not exactly "rtl", it
    // must be written as "ltr".
    g->setReadingDirection("rtl\" onload=\"x");
    html = g->documentString();
    EXPECT_NE(html.find("&lt;!--kDXAssetHTMLGeneratorDisclaimerSectionPlaceholder--&gt;"), std::string::npos);
    EXPECT_NE(html.find("dir=\"ltr\""), std::string::npos);
}

TEST(DXAssetHTMLGenerator, OnlyWebStoreLinksAreWrittenAndEscaped) {
    struct Case {
        const char* url;
        const char* expected;  // empty: no link
    };
    // The upper-case scheme counts as a web address and keeps its spelling. The script address and
    // the empty one must give no link.
    const Case cases[] = {
        {"https://store.example/book?id=1&x=\"2\"", "https://store.example/book?id=1&amp;x=&quot;2&quot;"},
        {"HTTP://store.example/b", "HTTP://store.example/b"},
        {"javascript:alert(1)", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto g = generator();
        auto source = storeSource(c.url);
        g->setDataSource(source.get());
        std::string link = g->storeLink();
        if (*c.expected) {
            EXPECT_NE(link.find(std::string("href=\"") + c.expected + "\""), std::string::npos) << link;
            // The title in the book information carries the same link. The generator has a title,
            // so the optional holds a value.
            EXPECT_NE(g->bookInfoSection()->find("<a href="), std::string::npos);
            // The same generator loses its link once it is set for print.
            g->setForPrint(true);
            EXPECT_EQ(g->storeLink(), "");
        } else {
            EXPECT_EQ(link, "");
            // The whole document is searched, since the address could also slip in through the
            // title's link.
            EXPECT_EQ(g->documentString().find("javascript:"), std::string::npos);
        }
    }
}

TEST(DXAssetHTMLGenerator, SectionsFollowTheBookFacts) {
    // Without any facts there is neither book information nor a citation, even when the store
    // address is asked for.
    auto empty = DXAssetHTMLGenerator::make();
    EXPECT_FALSE(empty->bookInfoSection());
    EXPECT_EQ(empty->citationIncludingStoreURL(true), "");
    auto g = generator();
    EXPECT_NE(g->citationIncludingStoreURL(false).find("O&#39;Brien"), std::string::npos);
    g->setCitationsAllowed(false);
    EXPECT_EQ(g->citationIncludingStoreURL(true), "");
    EXPECT_EQ(g->templateStringForName("Other"), "");

    // The replacement contains the placeholder itself. Both occurrences are replaced once and the
    // inserted text is not searched again; otherwise the replacing would never end.
    std::string t = "a<!--kDXAssetHTMLGeneratorDate-->b<!--kDXAssetHTMLGeneratorDate-->";
    DXReplaceTemplatePlaceholder(t, kDXAssetHTMLGeneratorDate, "<!--kDXAssetHTMLGeneratorDate-->!");
    EXPECT_EQ(t, "a<!--kDXAssetHTMLGeneratorDate-->!b<!--kDXAssetHTMLGeneratorDate-->!");
}

namespace {
class TCoverSource : public OBObject, public DXAssetHTMLGeneratorDataSource {
public:
    Ref<UXImage> cover;
    Ref<UXImage> assetCoverForHTMLGenerator(DXAssetHTMLGenerator*) override { return cover; }
};

// A width of 0 leaves the cover null, so the source still answers the message but has nothing to
// give.
Ref<TCoverSource> coverSource(size_t width, size_t height) {
    static bool once = [] {
        OBRegistry::shared()
            .def<TCoverSource, OBObject>("TCoverSource")
            .adopts("DXAssetHTMLGeneratorDataSource")
            .exposed("assetCoverForHTMLGenerator:", &TCoverSource::assetCoverForHTMLGenerator);
        return true;
    }();
    (void)once;
    auto s = make<TCoverSource>();
    if (width) {
        // Four bytes per RGBA pixel with no padding between rows, which is why the row length
        // passed below is width * 4.
        std::vector<uint8_t> pixels(width * height * 4, 0x80);
        s->cover = UXImage::imageWithGFImage(
            GFImage::makeWithPixels(width, height, GFBitmapFormat::RGBA, pixels.data(), width * 4));
    }
    return s;
}
}  // namespace

TEST(DXAssetHTMLGenerator, TheCoverIsEmbeddedFittedAndItsTitleEscaped) {
    struct Case {
        size_t width, height;
        std::string size;  // the img's attributes; empty: no cover
    };
    const Case cases[] = {
        {1200, 1800, "width=\"240\" height=\"360\""},  // fitted inside the bound
        {100, 150, "width=\"100\" height=\"150\""},    // never enlarged
        {0, 0, ""},                                    // the data source has none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto g = generator();
        auto source = coverSource(c.width, c.height);
        g->setDataSource(source.get());
        std::string html = g->documentString();
        if (c.size.empty()) {
            EXPECT_EQ(html.find("<img"), std::string::npos);
            // With no img in the document there is nothing further to check for this case.
            continue;
        }
        size_t img = html.find("<img src=\"data:image/png;base64,iVBORw0KGgo");  // a PNG's signature
        ASSERT_NE(img, std::string::npos);
        // Searching from the img onwards keeps an earlier match elsewhere in the document from
        // counting.
        EXPECT_NE(html.find(c.size, img), std::string::npos);
        EXPECT_NE(html.find("alt=\"A &lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;Tale&quot;\"", img),
                  std::string::npos);
        EXPECT_EQ(html.find("<script>"), std::string::npos);
    }

    // No book information, no cover either.
    auto g = DXAssetHTMLGenerator::make();
    // The source does have a cover here; it stays out because the section that would hold it is
    // not written.
    auto source = coverSource(100, 150);
    g->setDataSource(source.get());
    EXPECT_EQ(g->documentString().find("<img"), std::string::npos);
}
