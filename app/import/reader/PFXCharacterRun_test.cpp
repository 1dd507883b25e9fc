/*
 * Checks the XHTML readers mostly from the outside: a small document is read whole and the
 * resulting text, fields, anchors or stylesheet list is compared with the expected value. The
 * white-space trim, break characters, widget class names and path check are also called directly.
 * In expected texts ¶ stands for a paragraph break and ↵ for a line break. The last test feeds
 * cut-off and very deeply nested documents.
 */
#include "app/import/reader/PFXCharacterRun.h"

#include "app/import/reader/PFXDiv.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"

#include <gtest/gtest.h>

namespace {

using pfxtest::HtmlRead;
using pfxtest::xhtml;

// The previous character decides the leading space: after 'x' the text " two  words " keeps one,
// at the storage start (0) or after a paragraph break (10) it keeps none. The code and pre rows
// use mode 0 to show that the element name alone preserves text. In the mode 4 row the newline
// survives and the spaces on both sides of it go.
TEST(PFXCharacterRun, WhiteSpaceModes) {
    struct Case {
        int32_t mode;
        const char* element;
        char16_t previous;
        const char* text;
        const char* expected;
    } cases[] = {
        {0, "span", 'x', " two  words ", " two words "},
        {0, "span", 0, " two  words ", "two words "},
        {0, "span", 10, "\n  two\n words", "two words"},
        {5, "span", ' ', "  a", "a"},
        {2, "span", 'x', "a\t\tb", "a b"},
        {1, "span", 0, " two  words ", " two  words "},
        {3, "span", 0, " a\n b ", " a\n b "},
        {0, "code", 0, " two  words ", " two  words "},
        {0, "pre", 0, "a\n\nb", "a\n\nb"},
        {4, "span", 'x', "a  \n  b", "a\nb"},
        {0, "span", 'x', "   ", " "},
        {0, "span", 0, "   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HtmlRead read;
        auto state = PFXHtmlEntryMediaState::makeWithHtmlStackEntry(nullptr, nullptr);
        state->setWhitespace(c.mode);
        EXPECT_EQ(PFXCharacterRun::trimWhitespaceInText(c.text, c.previous, c.element, state.get()), c.expected);
    }
}

TEST(PFXCharacterRun, BreaksAndTheirCharacters) {
    for (char16_t c : {char16_t(4), char16_t(5), char16_t(10), char16_t(8232)}) EXPECT_TRUE(PFXCharacterRun::isCharForcesLineBreak(c));
    // The column break, 12, is deliberately on this side: it is a break character, but not one
    // that forces a line break.
    for (char16_t c : {char16_t(12), char16_t(0), char16_t('a')}) EXPECT_FALSE(PFXCharacterRun::isCharForcesLineBreak(c));
    // These rows pin down where separators go: one between neighbouring blocks however deeply they
    // are nested, none after the last, and none for the source's own line ends between tags. The
    // code row keeps two spaces inside the element and collapses normally after it.
    struct Case {
        const char* body;
        const char* expected;
    } cases[] = {
        {"<p>one</p><p>two</p>", "one¶two"},
        {"<p>one</p>\n  <p>two</p>\n", "one¶two"},
        {"<p>a<br/>b</p>", "a↵b"},
        {"<h1>T</h1><p>x <b>bold</b> and <i><b>both</b></i>.</p>", "T¶x bold and both."},
        {"<p>  lead and trail  </p><p>x</p>", "lead and trail¶x"},
        {"<p><code>a  b</code> c</p>", "a  b c"},
        {"<div><p>in</p></div><p>out</p>", "in¶out"},
        {"<p>a</p><div><p>b</p><p>c</p></div><div>d</div>", "a¶b¶c¶d"},
        {"<ol><li>one</li><li>two</li></ol>", "one¶two"},
        {"<p>a</p><section><p>b</p></section><p>c</p>", "a¶b¶c"},      // the break passes through
        {"<p>a</p><ol><li>b</li></ol><blockquote><p>c</p></blockquote>", "a¶b¶c"},
        {"<p>a</p><unknown><p>b</p></unknown><p>c</p>", "a¶b¶c"},
        {"<p>x<unknown>inner <span>run</span></unknown></p>", "xinner run"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        HtmlRead read(xhtml(c.body));
        ASSERT_TRUE(read.read());
        EXPECT_EQ(read.text(), c.expected);
    }
}

TEST(PFXCharacterRun, TextRunsGetCfiAnchorsInTheBodyOnly) {
    HtmlRead read(xhtml("<p id=\"p1\">one <b>two</b> three</p>"));
    ASSERT_TRUE(read.read());
    const auto& texts = read.state->textChildOffsetStorageAnchorsForCfiFrag();
    std::vector<std::string> keys;
    for (const auto& [key, anchor] : texts) keys.push_back(key + "@" + std::to_string(anchor->range().location));
    // Elements take even steps and text odd ones: 4 is the body, 4/2 its first paragraph, 4/2/1
    // the text before the bold element, 4/2/2/1 the text inside it and 4/2/3 the text after it.
    // The offsets follow from the stored text: "one " is 4 characters, and "two" brings it to 7.
    // The full list is compared, so a key for text outside the body would fail too.
    EXPECT_EQ(keys, (std::vector<std::string>{"4/2/1@0", "4/2/2/1@4", "4/2/3@7"}));
    // The paragraph's id is found under the path of its first text run.
    EXPECT_EQ(read.state->anchorForCfiFrag().at("4/2/1"), "p1");
}

// Relative links resolve against the document's own place, OPS/c.xhtml. No field is expected for a
// link that climbs out of the package, one without text to cover, or one without an href.
TEST(PFXAnchor, LinksBecomeHyperlinkFieldsOverTheirText) {
    struct Case {
        const char* body;
        std::string url;  // "" for no field
    } cases[] = {
        {"<p>see <a href=\"c2.xhtml#x\">there</a></p>", "file:///OPS/c2.xhtml#x"},
        {"<p>see <a href=\"#x\">here</a></p>", "file:///OPS/c.xhtml#x"},
        {"<p>see <a href=\"http://example.com/\">web</a></p>", "http://example.com/"},
        {"<p>see <a href=\"../../x.xhtml\">out</a></p>", ""},
        {"<p>see <a href=\"c2.xhtml\"></a></p>", ""},
        {"<p>see <a>plain</a></p>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        HtmlRead read(xhtml(c.body));
        ASSERT_TRUE(read.read());
        // "see " fills indexes 0 to 3, so index 5 lies inside the link text, and the field has to
        // begin at 4.
        OBRange range{};
        Ref<RVWPSmartField> field = read.storage->smartFieldAtCharIndex_attributeKind_effectiveRange(
            5, RVWPSmartFieldKindHyperlink, &range);
        auto* link = dynamic_cast<RVWPHyperlinkField*>(field.get());
        EXPECT_EQ(link ? link->url()->absoluteString() : "", c.url);
        if (link) {
            EXPECT_EQ(range.location, 4u);
        }
    }
}

TEST(PFXHtmlDocument, StylesheetInstructionsStayInsideThePackage) {
    HtmlRead read("<?xml version=\"1.0\"?>"
                  "<?xml-stylesheet href=\"css/book.css\" type=\"text/css\"?>"
                  "<?xml-stylesheet href=\"../../x.css\" type=\"text/css\"?>"
                  "<?xml-stylesheet href=\"other.xsl\" type=\"text/xsl\"?>"
                  "<?xml-stylesheet href=\"print.css\" type=\"text/css\" media=\"print\"?>"
                  "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>x</p></body></html>");
    ASSERT_TRUE(read.read());
    std::vector<std::string> sheets;
    for (const auto& sheet : read.state->linkedStylesheets()) sheets.push_back(sheet.entry + "|" + sheet.media);
    // The second sheet climbs out of the package and the third is not CSS, so both are left out.
    // The print sheet is kept with its medium, and document order holds.
    EXPECT_EQ(sheets, (std::vector<std::string>{"OPS/css/book.css|", "OPS/print.css|print"}));
    // The document lies one folder deep, so one step up reaches the package root and a second
    // leaves it. "a/../../x.css" goes down one and up two, and stays inside; a leading slash
    // starts at the root, where a single step up already leaves. Percent-encoded dots and
    // backslashes count like plain ones, while an address with a scheme is not a package path.
    struct Case {
        const char* href;
        bool climbs;
    } cases[] = {
        {"../x.css", false}, {"a/../../x.css", false}, {"%2e%2e/x.css", false}, {"http://h/../../x", false},
        {"../../x.css", true}, {"/../x.css", true}, {"a/../../../x.css", true}, {"%2E%2e/.%2e/x.css", true},
        {"..\\..\\x.css", true},
    };
    for (const Case& c : cases) EXPECT_EQ(read.state->hrefClimbsOutOfPackage(c.href), c.climbs) << c.href;
}

// The plain aside is skipped with its content and leaves no break behind the note.
TEST(PFXAside, OnlyNotesAreRead) {
    HtmlRead read(xhtml("<p>a</p><aside type=\"footnote\" id=\"n\"><p>note</p></aside><aside><p>skipped</p></aside>"));
    ASSERT_TRUE(read.read());
    EXPECT_EQ(read.text(), "a¶note");
}

// A widget part with no known class still reads as an ordinary block, with a break before the next
// one.
TEST(PFXDiv, UnknownWidgetPartsAreBlocks) {
    EXPECT_STREQ(PFXDiv::delegateClassNameForWidgetType("review-title"), "PFXReviewWidgetType");
    EXPECT_EQ(PFXDiv::delegateClassNameForWidgetType("nothing"), nullptr);
    HtmlRead read(xhtml("<div data-widget-object-type=\"nothing\">a</div><div>b</div>"));
    ASSERT_TRUE(read.read());
    EXPECT_EQ(read.text(), "a¶b");
}

}  // namespace

namespace {

TEST(PFXHtmlDocument, BadDocumentsReadOrFailWhole) {
    const std::string whole = pfxtest::xhtml(
        "<p id=\"a\">one <b>two <i>three</i></b><br/>four</p><aside type=\"footnote\" id=\"n\"><p>note</p></aside>"
        "<p><a href=\"#a\">back</a> <code>x  y</code></p>");
    // Cuts the document after every possible byte count, from 0 to the full length, so cuts fall
    // inside tags, attributes and text. A shortened document may succeed or fail but has to
    // return; only the whole one must succeed.
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        pfxtest::HtmlRead read(whole.substr(0, cut));
        const bool done = read.read();
        EXPECT_TRUE(done || cut < whole.size());
    }
    // Every opened tag is closed again, so the document is well formed and depth is the only thing
    // put to the test.
    for (const char* element : {"span", "li", "div"}) {
        std::string deep;
        for (int i = 0; i < 10000; ++i) deep += std::string("<") + element + ">";
        deep += "x";
        for (int i = 0; i < 10000; ++i) deep += std::string("</") + element + ">";
        pfxtest::HtmlRead read(pfxtest::xhtml(deep));
        // Past the reader's depth bound the deep part is skipped and the rest reads.
        EXPECT_TRUE(read.read()) << element;
        EXPECT_EQ(read.text().find('x'), std::string::npos) << element;
    }
}

}  // namespace
