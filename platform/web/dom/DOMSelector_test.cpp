/*
 * Runs selectors through a document's query methods and compares what comes back. The same body is
 * built as XHTML and as HTML, so shared rules are checked against both and the differences in name
 * case side by side. Further tests feed malformed selectors, which must raise, and query a chain
 * 5000 elements deep.
 */
#include "platform/web/dom/DOMSelector.h"
#include "platform/core/OBException.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMException.h"
#include "platform/web/dom/DOMNodeList.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// The two spaces in the class value check that class words are split on runs of white space, and
// the capital in Mixed serves the case test. One paragraph carries both xml:lang and lang.
const char* kBody =
    "<body><div id='main' class='chapter  first' lang='en-GB'>"
    "<p class='note' data-x='a-b c'>one</p><p>two</p><span></span><p xml:lang='fr' lang='fr'>trois</p>"
    "<ul><li>1</li><li>2</li><li>3</li><li>4</li><li>5</li></ul>"
    "<a href='#n'>link</a><input disabled='disabled'/><Mixed>m</Mixed></div></body>";

Ref<DOMDocument> make(bool html) {
    std::string text = std::string(html ? "<!DOCTYPE html><html>" : "<html xmlns='http://www.w3.org/1999/xhtml'>") + kBody + "</html>";
    return DOMDocumentBuilder::documentWithData(OBData::fromString(text), html ? "text/html" : "application/xhtml+xml",
                                                OBURL::URLWithString("book://b/c.xhtml"), nullptr);
}

// Lists matches as names with the first five bytes of their text, so one expected string checks
// order as well as membership. The div's text starts with "onetwotrois" and gives "div(onetw)"; an
// empty span gives just "span". The cast needs a list that holds elements only.
std::string ids(const Ref<DOMNodeList>& list) {
    std::string out;
    for (const auto& n : *list) {
        auto* e = static_cast<DOMElement*>(n.get());
        if (!out.empty()) out += ",";
        out += e->localName() + (e->textContent().empty() ? "" : "(" + e->textContent().substr(0, 5) + ")");
    }
    return out;
}

}  // namespace

TEST(DOMSelector, LevelThreeSelectorsMatchInDocumentOrder) {
    struct Case { const char* selector; const char* expected; };
    // Positions count from 1 and n from 0: 2n+1 gives 1, 3 and 5, while with the huge negative
    // step only n = 0 gives a position, 2. The row with a:link and p::first-line must parse and
    // match nothing, whereas an unknown pseudo-class raises.
    const Case cases[] = {
        {"p.note", "p(one)"},
        {"#main > p + p", "p(two)"},
        {"p ~ span", "span"},
        {"[class~=first]", "div(onetw)"},
        {"[data-x|=a]", "p(one)"},
        {"[data-x^='a-'][data-x$=c][data-x*=' ']", "p(one)"},
        {"li:nth-child(2n+1)", "li(1),li(3),li(5)"},
        {"li:nth-last-child(2)", "li(4)"},
        {"li:first-child, li:last-child", "li(1),li(5)"},
        {"ul :only-child", ""},
        {"span:empty", "span"},
        {"p:not(.note)", "p(two),p(trois)"},
        {":root", "html(onetw)"},
        {"p:lang(fr)", "p(trois)"},
        {"div:lang(en)", "div(onetw)"},
        {"p:first-of-type", "p(one)"},
        {"a:link, a:hover, a:visited, a:focus, p::first-line", ""},
        {"input:disabled", "input"},
        {"li:nth-of-type(odd):not(:first-child)", "li(3),li(5)"},
        // Numbers past any position are held, never overflowed.
        {"li:nth-child(n-2147483648)", "li(1),li(2),li(3),li(4),li(5)"},
        {"li:nth-child(-n+99999999999999999999)", "li(1),li(2),li(3),li(4),li(5)"},
        {"li:nth-child(-99999999999999999999n+2)", "li(2)"},
        {"li:nth-last-child(9223372036854775808)", ""},
    };
    for (bool html : {false, true}) {
        auto doc = make(html);
        // Ends the test when the build fails, before doc is dereferenced.
        ASSERT_TRUE(doc);
        for (const Case& c : cases) EXPECT_EQ(ids(doc->querySelectorAll(c.selector)), c.expected) << c.selector << " html=" << html;
    }
}

TEST(DOMSelector, HTMLNamesFoldCaseOnlyInHTMLDocuments) {
    struct Case { const char* selector; size_t xhtml; size_t html; };
    // Element and attribute names fold in HTML, id and class values in neither: P finds the three
    // paragraphs only in HTML, and #MAIN finds nothing in both.
    const Case cases[] = {{"P", 0, 3}, {"mixed", 0, 1}, {"Mixed", 1, 1}, {"[CLASS=note]", 0, 1}, {"#MAIN", 0, 0}, {".NOTE", 0, 0}};
    auto xhtml = make(false);
    auto html = make(true);
    for (const Case& c : cases) {
        EXPECT_EQ(xhtml->querySelectorAll(c.selector)->length(), c.xhtml) << c.selector;
        EXPECT_EQ(html->querySelectorAll(c.selector)->length(), c.html) << c.selector;
    }
    EXPECT_TRUE(html->getElementById("main")->webkitMatchesSelector("DIV#main.chapter"));
}

TEST(DOMSelector, BadSelectorsRaiseSyntaxError) {
    auto doc = make(false);
    // A :not of level 3 takes one simple selector, so "p p" inside it is refused.
    for (const char* bad : {"", "p >", ">p", "p,,a", "[x=", "p:nosuch", ":not(p p)", "a|b", "p::nosuch", "#", "li:nth-child(n+)"}) {
        try {
            doc->querySelector(bad);
            // Records the failure without leaving the loop, so the remaining selectors are still
            // tried.
            ADD_FAILURE() << "no exception for '" << bad << "'";
        } catch (const OBException& e) {
            EXPECT_EQ(DOMExceptionCodeOf(e), DOM_SYNTAX_ERR) << bad;
        }
    }
}

TEST(DOMSelector, DeepDescendantChainsStayLinear) {
    auto doc = DOMDocument::make(nullptr, "application/xml", false);
    DOMNode* parent = doc.get();
    for (int i = 0; i < 5000; ++i) {
        auto e = doc->createElementNS_qualifiedName("", "a");
        parent->appendChild(e.get());
        parent = e.get();
    }
    // Every element but the matching structure fails early rather than trying every ancestor pairing.
    EXPECT_EQ(doc->querySelectorAll("a a a a a a a a b")->length(), 0u);
    // The two outermost elements have fewer than two element ancestors, which leaves 5000 - 2
    // matches.
    EXPECT_EQ(doc->querySelectorAll("a > a > a")->length(), 4998u);
}
