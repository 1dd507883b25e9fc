/*
 * Lays out small pages and checks the finder's collapsed text, the node offsets of its matches and
 * its match counts. laidOut builds a page with its layout, and where turns a match into a short
 * string, so expected results read as id.child:offset. The last test compares findAll with a
 * separate ICU search over the same text.
 */
#include "platform/web/editing/WebTextFinder.h"
#include "platform/core/OBString.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/layout/LayoutTestSupport.h"
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

namespace {

struct Laid {
    Ref<DOMDocument> doc;
    Ref<LayoutGeometry> geometry;
};

Laid laidOut(const std::string& body) {
    Laid l{layoutTestPage("", body), nullptr};
    l.geometry = LayoutGeometry::make(l.doc.get(), {}, GFSize{400, 400});
    // Called for its effect: the finder drops what has no box only when the root has one, and the
    // display: none cases rest on that.
    l.geometry->laidOutRoot();
    return l;
}

// "id:offset-id:offset" of a match, each node named by its parent's id and its place there.
std::string where(const std::optional<WebTextMatch>& m) {
    if (!m) return "none";
    auto name = [](const DOMNode* n) {
        const auto* parent = static_cast<const DOMElement*>(n->parentNode());
        size_t index = 0;
        // Counts the siblings before the node: in paragraph b the text after the em is child 2, so
        // its Beta is b.2:1-b.2:5.
        for (const DOMNode* c = parent->firstChild(); c && c != n; c = c->nextSibling()) ++index;
        return parent->getAttribute("id") + "." + std::to_string(index);
    };
    return name(m->startNode) + ":" + std::to_string(m->startOffset) + "-" + name(m->endNode) + ":" + std::to_string(m->endOffset);
}

}  // namespace

TEST(WebTextFinder, FindsAcrossElementsByCaseWordAndDirectionWithoutHiddenText) {
    auto l = laidOut("<p id='a'>Alpha  beta</p><p id='b'>gam<em id='e'>ma</em> Beta</p>"
                     "<p id='h' style='display: none'>beta hidden</p><p id='c'>alphabet</p>");
    WebTextFinder finder(l.doc.get());
    EXPECT_EQ(finder.text(), u"Alpha beta\ngamma Beta\nalphabet");
    DOMNode* lastText = l.doc->getElementById("c")->firstChild();
    struct Case {
        const char* query;
        uint32_t options;
        bool fromEnd;  // start the search at the end of the last paragraph
        const char* expected;
    } cases[] = {
        {"beta", 0, false, "a.0:7-a.0:11"},                      // collapsed spaces keep their own offsets
        {"BETA", 0, false, "none"},
        {"BETA", WebFindCaseInsensitive, false, "a.0:7-a.0:11"},
        {"gamma", 0, false, "b.0:0-e.0:2"},                      // across the em
        {"hidden", 0, false, "none"},                            // display: none
        {"beta gam", 0, false, "none"},                          // no match crosses a block's edge
        {"alpha", WebFindCaseInsensitive | WebFindWholeWord, false, "a.0:0-a.0:5"},
        {"alpha", WebFindWholeWord, false, "none"},              // "alphabet" is no whole word
        {"alpha", 0, true, "none"},                              // no wrap unless asked
        {"Alpha", WebFindWrapAround, true, "a.0:0-a.0:5"},
        {"beta", WebFindBackwards | WebFindCaseInsensitive, true, "b.2:1-b.2:5"},
        {"beta", WebFindBackwards, false, "a.0:7-a.0:11"},       // backwards without a boundary: from the end
        {"", 0, false, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        // Offset 8 is the end of "alphabet", so a forward search from there has nothing left and a
        // backward one has the whole text.
        EXPECT_EQ(where(finder.find(c.query, c.options, c.fromEnd ? lastText : nullptr, c.fromEnd ? 8 : 0)), c.expected);
    }
    EXPECT_EQ(finder.findAll("beta", WebFindCaseInsensitive).size(), 2u);  // not the hidden one
}

TEST(WebTextFinder, FoldsCaseAsICUDoesAndReadsTheTextAfresh) {
    auto l = laidOut("<p id='a'>STRASSE Straße ΣΊΣΥΦΟΣ</p>");
    WebTextFinder finder(l.doc.get());
    // The match starts after STRASSE, Straße and two spaces: 7 + 1 + 6 + 1 = 15. The query's last
    // letter is a final sigma, which folds to the same letter as the text's capital.
    EXPECT_EQ(where(finder.find("σίσυφος", WebFindCaseInsensitive)), "a.0:15-a.0:22");
    // STRASSE at 0 is passed over, since ß does not fold to ss here.
    EXPECT_EQ(where(finder.find("straße", WebFindCaseInsensitive)), "a.0:8-a.0:14");
    // After a change the text is read again: offsets are the node's new ones.
    auto* text = static_cast<DOMText*>(l.doc->getElementById("a")->firstChild());
    // A finder built before this still holds the old text, so each check below makes a new one.
    text->setData("Straße");
    EXPECT_EQ(where(WebTextFinder(l.doc.get()).find("straße", WebFindCaseInsensitive)), "a.0:0-a.0:6");
    EXPECT_EQ(where(WebTextFinder(l.doc.get()).find("sisyphos", WebFindCaseInsensitive)), "none");
}

TEST(WebTextFinder, CountsWhatAPlainICUFoldedSearchOfTheCollapsedTextCounts) {
    std::string body;
    const char* words[] = {"Ärger", "ärger", "ÄRGER", "Årger", "ärgerlich", "x ärger\n\t"};
    // Five of the six words hold the needle and each paragraph has its word twice, so the 60
    // paragraphs give 100 matches.
    for (int i = 0; i < 60; ++i) body += std::string("<p>") + words[i % 6] + " <i>" + words[(i * 7) % 6] + "</i></p>";
    auto l = laidOut(body);
    WebTextFinder finder(l.doc.get());
    auto fold = [](std::u16string s) {
        // Full folding can turn one unit into up to three, so the buffer has room for that; these
        // words have no such letters, so it agrees with the finder's folding by code point.
        std::u16string out(s.size() * 3 + 1, u'\0');
        UErrorCode status = U_ZERO_ERROR;
        const int32_t n = u_strFoldCase(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), reinterpret_cast<const UChar*>(s.data()),
                                        int32_t(s.size()), U_FOLD_CASE_DEFAULT, &status);
        out.resize(size_t(n));
        return out;
    };
    const std::u16string text = fold(finder.text()), needle = fold(obUTF16String("ÄrGeR"));
    size_t expected = 0;
    // Steps past the whole match, as findAll does.
    for (size_t i = text.find(needle); i != std::u16string::npos; i = text.find(needle, i + needle.size())) ++expected;
    EXPECT_EQ(finder.findAll("ÄrGeR", WebFindCaseInsensitive).size(), expected);
    EXPECT_GT(expected, 60u);
}
