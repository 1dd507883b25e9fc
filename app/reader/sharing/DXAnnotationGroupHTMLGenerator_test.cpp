// The annotation mail documents: parsed by libxml2's HTML parser they hold the
// escaped texts, the citation and the store link; the group's entries, styles and
// quoting limits; and the notes document of the three format files.
#include "app/reader/sharing/DXAnnotationGroupHTMLGenerator.h"

#include "app/reader/sharing/DXAnnotationHTMLGenerator.h"
#include "app/reader/sharing/DXSharingTesting.h"
#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBString.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <memory>

namespace {

// A document as a browser would read it: the texts of the nodes an XPath finds.
class ParsedHTML {
public:
    // The flags keep the parser quiet about faulty markup and away from the network. The document
    // pointer may be null, which ok() reports.
    explicit ParsedHTML(const std::string& html)
        : _doc(htmlReadMemory(html.data(), int(html.size()), nullptr, "UTF-8", HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
               xmlFreeDoc) {}
    bool ok() const { return _doc != nullptr; }
    std::vector<std::string> texts(const char* xpath) const {
        std::vector<std::string> out;
        // Declared before the result, so the result is freed first and the context after it.
        std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(_doc.get()), xmlXPathFreeContext);
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(xmlXPathEvalExpression(BAD_CAST xpath, ctx.get()), xmlXPathFreeObject);
        // An expression that is invalid or does not yield a node set gives an empty list.
        if (!found || !found->nodesetval) return out;
        for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
            // libxml2 returns a copy that the caller owns, hence the xmlFree after the text has
            // been stored.
            xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
            out.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            xmlFree(text);
        }
        return out;
    }
    // The text must lie within a single node's content; a match spread over two nodes does not
    // count.
    bool hasText(const char* xpath, const std::string& text) const {
        for (const std::string& t : texts(xpath))
            if (t.find(text) != std::string::npos) return true;
        return false;
    }

private:
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> _doc;
};

class DXAnnotationHTMLTest : public DXSharingTest {
protected:
    // Title, author and address hold tags, quotes, ampersands and the look of a template
    // placeholder. After parsing, all of them must come back as ordinary text.
    void hostileBook() {
        facts["kDXAssetActivityItemProviderPropertyTitle"] = OBValue("Emma <script>alert(1)</script><!--kDXAssetHTMLGeneratorDate-->");
        facts["kDXAssetActivityItemProviderPropertyAuthor"] = OBValue("Jane \"Q\" Austen & Co");
        storeBook("1001", "https://store.example/book/1001?a=1&b=2");
    }
    std::string mailOf(const std::vector<Ref<DXAnnotation>>& annotations, bool citations) {
        // One annotation and several enter through different factory methods, and both are
        // expected to lead to the same kind of document.
        auto item = annotations.size() == 1 ? DXAssetActivityItemProvider::makeWithAnnotation_propertySource(annotations[0], propertySource())
                                            : DXAssetActivityItemProvider::makeWithAnnotations_propertySource(annotations, propertySource());
        item->setCitationsAllowed(citations);
        item->setPaginationDataSource(book.get());
        OBArray mail = shared(item, VXActivityTypeMail);
        // A share that does not give exactly one item yields an empty string, so the index is
        // never out of range.
        return mail.size() == 1 ? mail[0].string() : std::string();
    }
    // The item gets only a raw pointer to the book, so the fixture holds the reference.
    Ref<TOpenBook> book = TOpenBook::make();
};

}  // namespace

TEST_F(DXAnnotationHTMLTest, TheMailOfOneAndOfSeveralAnnotationsHoldsTheirTextsEscaped) {
    hostileBook();
    Ref<DXAnnotation> first = highlight("She <b>was</b> handsome & clever", "a note with </p><script>x</script>\nsecond line");
    first->setChapterTitle("Chapter <I>");
    // The last two arguments are style 1 and underlining, which the check on the nested spans at
    // the end relies on.
    Ref<DXAnnotation> second = highlight("rich, with a comfortable home", "another", 1, true);
    for (const auto& list : {std::vector<Ref<DXAnnotation>>{first}, std::vector<Ref<DXAnnotation>>{first, second}}) {
        std::string html = mailOf(list, true);
        ParsedHTML doc(html);
        ASSERT_TRUE(doc.ok());
        // The script tags must survive only as text: the parser may find no script element, while
        // the title still reads in full below.
        EXPECT_TRUE(doc.texts("//script").empty()) << html;
        EXPECT_TRUE(doc.hasText("//h1", "Emma <script>alert(1)</script><!--kDXAssetHTMLGeneratorDate-->"));
        EXPECT_TRUE(doc.hasText("//p", "Jane \"Q\" Austen & Co"));
        EXPECT_TRUE(doc.hasText("//*[@class='quote']", "She <b>was</b> handsome & clever"));
        EXPECT_TRUE(doc.hasText("//*[@class='note']", "a note with </p><script>x</script>"));
        EXPECT_TRUE(doc.hasText("//*[@class='chapter']", "Chapter <I>"));
        // The first note has one line break and the second none, so a single br is right for both
        // lists.
        EXPECT_EQ(doc.texts("//*[@class='note']/br").size(), 1u);
        // The book's information links its title to the store page, a web address only.
        std::vector<std::string> links = doc.texts("//a/@href");
        // Guards the access to links[0] on the next line.
        ASSERT_FALSE(links.empty());
        EXPECT_EQ(links[0], "https://store.example/book/1001?a=1&b=2");
        // The parser decodes entities, so the check above sees a bare ampersand; the raw source
        // must hold it as &amp;.
        EXPECT_NE(html.find("href=\"https://store.example/book/1001?a=1&amp;b=2\""), std::string::npos);
        EXPECT_TRUE(doc.hasText("//p[@class='excerpts-from']", list.size() == 1 ? "Excerpt From" : "Excerpts From"));
    }
    std::string two = mailOf({first, second}, true);
    EXPECT_EQ(ParsedHTML(two).texts("//div[contains(@class,'annotation')]").size(), 2u);
    EXPECT_NE(two.find("<span class=\"underline\"><span style=\"color:black;\">rich, with a comfortable home</span></span>"), std::string::npos);
}

TEST_F(DXAnnotationHTMLTest, WithoutBookInformationTheTailCarriesTheCitationAndStoreLink) {
    // Clearing the facts takes away the book information, so tailBody falls back to the citation
    // and the separate store link. The store entry is put back afterwards.
    facts.clear();
    storeBook("1001", "https://store.example/book/1001");
    facts["kDXAssetActivityItemProviderPropertyPublisherName"] = OBValue("Murray & Son");
    std::string html = mailOf({highlight("a passage of the book")}, true);
    ParsedHTML doc(html);
    EXPECT_TRUE(doc.hasText("//div[@class='citation']", "Murray & Son. Folians."));
    EXPECT_TRUE(doc.hasText("//div[@class='citation']", "This material may be protected by copyright."));
    EXPECT_EQ(doc.texts("//p[@class='store-link']/a/@href"), (std::vector<std::string>{"https://store.example/book/1001"}));
    // A store page that is no web address is never linked.
    storeBook("1001", "javascript:alert(1)");
    // The address must be gone from the whole document, not merely escaped.
    EXPECT_EQ(mailOf({highlight("a passage of the book")}, true).find("javascript:"), std::string::npos);
}

TEST_F(DXAnnotationHTMLTest, WithoutQuotingTheEntryShowsTheDateInTheHighlightColourAndNoText) {
    // Style 4 gives the pink class. This annotation has a note, so it keeps its entry when quoting
    // is off, while the bare one is dropped.
    Ref<DXAnnotation> noted = highlight("private words of the book", "my own note", 4);
    Ref<DXAnnotation> bare = highlight("skipped entirely");
    auto g = DXAnnotationGroupHTMLGenerator::make();
    g->setAnnotations({noted, bare});
    g->setCitationsAllowed(false);
    std::string body = g->annotationsBody();
    EXPECT_EQ(body.find("private words"), std::string::npos);
    EXPECT_EQ(body.find("skipped"), std::string::npos);
    // The quoted text is absent, so the span found here is the one around the date.
    EXPECT_NE(body.find("<span class=\"pink\">"), std::string::npos);
    EXPECT_NE(body.find("my own note"), std::string::npos);
    // With citations off not one character may be quoted.
    EXPECT_EQ(g->characterCountLimitforAnnotation(noted.get()), 0u);
    // A new generator has no annotations and returns before it loads the entry template.
    EXPECT_TRUE(DXAnnotationGroupHTMLGenerator::make()->annotationsBody().empty());
}

TEST_F(DXAnnotationHTMLTest, StylesAndQuotingLimits) {
    struct Style {
        int32_t style;
        const char* cls;
    } styles[] = {{1, "green"}, {2, "blue"}, {3, "yellow"}, {4, "pink"}, {5, "purple"}, {6, "defaultColor"}, {0, "defaultColor"}};
    for (const Style& s : styles) EXPECT_EQ(DXAnnotationGroupHTMLGenerator::CSSClassForStyle(s.style), s.cls);
    // Underlining replaces the colour of style 2 instead of adding to it.
    EXPECT_EQ(DXAnnotationHTMLGenerator::highlightCSSForAnnotationStyle_underline(2, true), "text-decoration:underline;");
    EXPECT_EQ(DXAnnotationHTMLGenerator::highlightCSSForAnnotationStyle(9), "background-color:none;");

    auto g = DXSingleAnnotationHTMLGenerator::make();
    g->setCitationsAllowed(true);
    std::string thousand(1000, 'x');
    // Puts spaces at 0, 6, 12 and so on up to 894. That leaves 149 words of five letters and a
    // long last one, 150 in all and so below the 200-word limit.
    for (int i = 0; i < 150; ++i) thousand[size_t(i) * 6] = ' ';
    struct Limit {
        std::string text;
        uint64_t limit;
    } limits[] = {{std::string(500, 'a'), 500}, {thousand, 1000}};
    // Both texts have fewer than 200 words, so the limit equals their full length, even for one
    // unbroken word of 500 letters.
    for (const Limit& l : limits) EXPECT_EQ(g->characterCountLimitforAnnotation(highlight(l.text).get()), l.limit);
    std::string three = words(300);
    // Of 300 words the first 200 count, and the limit is their length in UTF-16 units, not a
    // number of words.
    EXPECT_EQ(g->characterCountLimitforAnnotation(highlight(three).get()), obUTF16Length(words(200)));
}

TEST_F(DXAnnotationHTMLTest, TheNotesDocumentListsNotedHighlightsInItsFormatFiles) {
    // The generator asks its delegate for the count, each annotation by index and the chapter
    // title. The brackets in that title test its escaping.
    struct Delegate : OBObject, DXAnnotationHTMLGeneratorDelegate {
        std::vector<Ref<DXAnnotation>> list;
        uint64_t annotationHTMLGeneratorNumberOfAnnotations() override { return list.size(); }
        DXAnnotation* annotationHTMLGeneratorAnnotationAtIndex(uint64_t i) override { return list[i].get(); }
        std::string annotationHTMLGeneratorChapterTitleForAnnotation(DXAnnotation*) override { return "<Chapter>"; }
    };
    // A static initializer runs once per process, so repeating the test does not register the
    // class again.
    static bool once = [] {
        OBRegistry::shared().def<Delegate, OBObject>("TNotesDelegate").adopts("DXAnnotationHTMLGeneratorDelegate");
        return true;
    }();
    (void)once;
    // The generator is given a raw pointer to the delegate, so this reference must outlive its
    // use.
    Ref<Delegate> d = adopt(new Delegate());
    Ref<DXAnnotation> bookmark = highlight("bookmark");
    bookmark->setAnnotationType(DXAnnotationTypeBookmark);
    bookmark->setAnnotationNote("bookmark note");
    Ref<DXAnnotation> empty = highlight("empty note");
    // A note set to the empty string is a different case from one that was never set: this
    // annotation is still listed.
    empty->setAnnotationNote("");
    // Four go in and two come out. The highlight without a note and the bookmark are left out, the
    // bookmark in spite of its note.
    d->list = {highlight("with note", "line one\nline <two>"), highlight("no note at all"), empty, bookmark};

    auto g = DXAnnotationHTMLGenerator::make();
    g->setTitle("Emma & Co");
    g->setPublisherLocation("London");
    g->setDelegate(d.get());
    std::string mail = g->documentString();
    ParsedHTML doc(mail);
    EXPECT_EQ(doc.texts("//td[@class='note']").size(), 2u);  // the noted one and the empty note
    EXPECT_TRUE(doc.hasText("//td[@class='note']", "line <two>"));
    EXPECT_TRUE(doc.hasText("//h1", "Emma & Co"));
    EXPECT_TRUE(doc.hasText("//td[@class='chapter']", "<Chapter>"));
    EXPECT_EQ(mail.find("bookmark note"), std::string::npos);
    // Without inline images the separators are plain rules, so no image data may appear.
    EXPECT_EQ(mail.find("data:image/png"), std::string::npos);
    EXPECT_NE(mail.find("<hr color=\"#eeeeee\""), std::string::npos);
    EXPECT_NE(mail.find("London, "), std::string::npos);

    // The same generator is used again with only this setting changed, so the images found come
    // from it.
    g->setUseInlineImages(true);
    ParsedHTML print(g->documentString());
    std::vector<std::string> images = print.texts("//img/@src");
    ASSERT_EQ(images.size(), 4u);  // the first separator, the second one twice, the logo
    for (const std::string& src : images) EXPECT_TRUE(src.starts_with("data:image/png;base64,")) << src;

    EXPECT_EQ(*DXAnnotationHTMLGenerator::replaceNewlines(std::string("a\nb\r\n")), "a<br>\nb\r<br>\n");
    // No value stays no value and does not turn into an empty string.
    EXPECT_FALSE(DXAnnotationHTMLGenerator::replaceNewlines(std::nullopt));
    // An inserted argument is not searched for placeholders again, or the %@ brought in by the
    // first would take the second one's text.
    EXPECT_EQ(DXAnnotationHTMLGenerator::fillFormat("%@-%@", {"%@", "x"}), "%@-x");
}
