/*
 * Reads short documents with anchors and compares what the paginated and the flow layouts end up
 * with. Plain links become fields over their text, while anchors styled with a layout hint keep
 * their text out of the body and leave a mark instead. The cases follow those marks: page starts,
 * reference anchors, picture placeholders and the places where hinted shapes begin. Most read with
 * a style sheet for each layout, so that the two can differ.
 */
#include "app/import/textbook/PFQWAnchor.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "app/import/textbook/PFQWGlossaryTesting.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"

#include <gtest/gtest.h>

namespace {

using pfqwtest::readWithLayoutSheets;

TEST(PFQWAnchor, ALinkIsAFieldOverItsTextInEachLayout) {
    pfqwtest::ContentRead read("<p>see <a href=\"#t\">there</a> now</p><p id=\"t\">t</p>");
    for (RVWPStorage* storage : {read.paginated(), read.flow()}) {
        EXPECT_EQ(pfxtest::shownText(storage), "see there now¶t");
        OBRange range{};
        // Index 5 lies inside the link: "see " takes 0 to 3, so the field starts at 4 and its five
        // characters end at 8.
        Ref<RVWPSmartField> field = storage->smartFieldAtCharIndex_attributeKind_effectiveRange(5, RVWPSmartFieldKindHyperlink, &range);
        EXPECT_TRUE(dynamic_cast<RVWPHyperlinkField*>(field.get()));
        EXPECT_EQ(range.location, 4u);
        EXPECT_EQ(range.length, 5u);
    }
}

// A layout that does not read the anchor still records what it marks, without its text.
TEST(PFQWAnchor, ALayoutThatSkipsTheAnchorStillRecordsItsMark) {
    // Each layout has its own sheet, expected text and expected number of page starts, so one can
    // hide the paragraph while the other shows it.
    struct Case {
        const char* name;
        const char* paginatedCss;
        const char* flowCss;
        const char* paginated;
        const char* flow;
        size_t paginatedStarts, flowStarts;
    } cases[] = {
        {"a page hint in both", ".h { -folians-layout-hint: page }", ".h { -folians-layout-hint: page }", "a¶b", "a¶b", 1, 1},
        {"the paragraph hidden in the flow", ".h { -folians-layout-hint: page }",
         ".h { -folians-layout-hint: page } .x { display: none }", "a¶b", "b", 1, 1},
        {"the paragraph hidden in the paginated layout", ".h { -folians-layout-hint: page } .x { display: none }",
         ".h { -folians-layout-hint: page }", "b", "a¶b", 1, 1},
    };
    for (const Case& c : cases) {
        pfqwtest::ContentRead read =
            readWithLayoutSheets(c.paginatedCss, c.flowCss, "<p class=\"x\">a<a class=\"h\">hint text</a></p><p>b</p>");
        // "hint text" appears in neither layout. In the layout that hides the first paragraph,
        // only "b" is left.
        EXPECT_EQ(pfxtest::shownText(read.paginated()), c.paginated) << c.name;
        EXPECT_EQ(pfxtest::shownText(read.flow()), c.flow) << c.name;
        // One page start is expected even where the paragraph is hidden: the mark does not depend
        // on the text being read.
        EXPECT_EQ(read.state->paginatedState()->pageStartIndices().size(), c.paginatedStarts) << c.name;
        EXPECT_EQ(read.state->flowState()->pageStartIndices().size(), c.flowStarts) << c.name;
    }
}

}  // namespace

namespace {

// An anchor hint reads its own text to scratch: its id still marks the body text where it stands.
TEST(PFQWAnchor, AnAnchorHintsIdMarksTheBodyTextWhereItStands) {
    // Both hints are tried because each keeps the anchor's text out of the body, and the id must
    // still resolve.
    for (const char* hint : {"anchor", "page"}) {
        const std::string css = std::string(".h { -folians-layout-hint: ") + hint + " }";
        pfqwtest::ContentRead read = readWithLayoutSheets(css, css, "<p>ab<a id=\"m\" class=\"h\">hint</a>cd</p>");
        const auto& anchors = read.state->storageAnchorsForAnchorID();
        auto found = anchors.find("m");
        ASSERT_NE(found, anchors.end()) << hint;
        // The anchor follows "ab", so it stands at 2. Its length is 0, as the word "hint" is not
        // part of the body it marks.
        EXPECT_EQ(found->second->range().location, 2u) << hint;
        EXPECT_EQ(found->second->range().length, 0u) << hint;
        const std::string uid = found->second->storageUID();
        // Either layout's body will do; an id belonging to some other storage would mean the
        // anchor points into the scratch text.
        EXPECT_TRUE(uid == read.state->uniqueIdForInfo(read.paginated()) || uid == read.state->uniqueIdForInfo(read.flow()))
            << hint << ": the anchor names a body, not the scratch text";
    }
}

}  // namespace

// An inline hint leaves an empty picture character where it stands, which a picture naming its id fills.
TEST(PFQWAnchor, AnInlineHintIsAPlaceholderThePictureNamingItFills) {
    const std::string css = ".h { -folians-layout-hint: inline }";
    // The picture comes after the paragraph and finds the anchor through data-attachment-ref, so
    // the placeholder already exists when the picture is read.
    const std::string body = "<p>ab<a id=\"spot\" class=\"h\">hint</a>cd</p><img data-attachment-ref=\"spot\" src=\"a.png\"/>";
    pfqwtest::ContentRead read(pfqwtest::ContentRead::Document{
        pfqwtest::xhtml(pfqwtest::linkedSheet("p.css") + pfqwtest::linkedSheet("f.css", pfqwtest::kFlowMedia), body),
        {{"p.css", css}, {"f.css", css}, {"a.png", glossarytest::png({8, 8})}},
        nullptr});
    for (RVWPStorage* storage : {read.paginated(), read.flow()}) {
        // The literal is split because "c" and "d" are hex digits and would otherwise be taken
        // into the last escape. The three bytes are one character, at index 2 after "ab". No
        // second picture character follows "cd", where the img element itself stands.
        EXPECT_EQ(pfxtest::shownText(storage), "ab\xEF\xBF\xBC" "cd") << "the hint's own text goes nowhere";
        auto* placeholder = dynamic_cast<RVWPDrawableAttachment*>(storage->attachmentAtCharIndex(2).get());
        ASSERT_TRUE(placeholder);
        EXPECT_TRUE(placeholder->drawable()) << "the picture that names it is attached to it";
    }
}

// A shape hint marks where the hinted shapes start: each shape hinted at its place starts there, after a line
// hinted at the same place; a shape hinted further on is left to the text that reaches it.
TEST(PFQWAnchor, AShapeHintStartsTheShapesHintedWhereItStands) {
    // The anchors stand at 2, after "ab", and at 4, after "cd". Three hints are placed at 2, one
    // without an id and two naming shapes, and the fourth at 7, past the six characters of text.
    pfqwtest::ContentRead read("<p>ab<a class=\"h\">x</a>cd<a class=\"h\"/>ef</p>",
                               std::vector<OBValue>{pfqwtest::at(2), pfqwtest::at(2, "box"), pfqwtest::at(2, "panel"),
                                                    pfqwtest::at(7, "late")},
                               OBData(), "<?xml-stylesheet type=\"text/css\" href=\"p.css\"?>",
                               {{"p.css", ".h { -folians-layout-hint: shape }"}});
    EXPECT_EQ(pfxtest::shownText(read.paginated()), "abcdef") << "the hint's own text goes nowhere";
    PFQWHintCollector* collector = read.state->hintCollectorOfStorage(read.paginated());
    PFQWPresentationHintCollector* hints = collector->existingHintCollectorForPresentationId("p");
    ASSERT_TRUE(hints);
    // Only 2 is listed: the second anchor, at 4, has no hint at its place and so adds nothing.
    EXPECT_EQ(hints->lineBreakIndexes(), (std::set<uint64_t>{2}));
    EXPECT_EQ(hints->startIndexes(), (std::set<uint64_t>{2}));
    // Both shapes get the same index, so two shapes hinted at one place do not push each other
    // along.
    EXPECT_EQ(collector->lineBreaksForIdref_presentationId("box", "p"), (std::set<uint64_t>{2}));
    EXPECT_EQ(collector->lineBreaksForIdref_presentationId("panel", "p"), (std::set<uint64_t>{2}));
    EXPECT_TRUE(collector->lineBreaksForIdref_presentationId("late", "p").empty()) << "no anchor stands where it is hinted";
}
