/*
 * Reads small documents into both layouts and checks what character runs leave in each: the
 * visible text, the anchors made from run ids, and the line starts made from hints. The helpers
 * run a whole content read, so the tests cover the run reader together with the state and the
 * document's element table.
 */
#include "app/import/textbook/PFQWCharacterRun.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"

#include <gtest/gtest.h>

namespace {

using pfqwtest::readWithLayoutSheets;

// The hidden run is "b " with its trailing space, so the layout that hides it shows "a c" with a
// single space. Each layout gets its own sheet, which shows that hiding a run in one leaves the
// other untouched.
TEST(PFQWCharacterRun, EachLayoutReadsTheRunsItsSheetShows) {
    struct Case {
        const char* name;
        const char* paginatedCss;
        const char* flowCss;
        const char* paginated;
        const char* flow;
    } cases[] = {
        {"shown in both", "x {}", "x {}", "a b c", "a b c"},
        {"hidden in the flow layout", "x {}", ".r { display: none }", "a b c", "a c"},
        {"hidden in the paginated layout", ".r { display: none }", "x {}", "a c", "a b c"},
    };
    for (const Case& c : cases) {
        pfqwtest::ContentRead read = readWithLayoutSheets(c.paginatedCss, c.flowCss, "<p>a <span class=\"r\">b </span>c</p>");
        EXPECT_EQ(pfxtest::shownText(read.paginated()), c.paginated) << c.name;
        EXPECT_EQ(pfxtest::shownText(read.flow()), c.flow) << c.name;
    }
}

TEST(PFQWCharacterRun, ARunsIdAnchorsItsTextInTheLayoutThatReadsItFirst) {
    pfqwtest::ContentRead read("<p>ab <span id=\"r\">cde</span> f</p><p><b id=\"empty\"></b>g</p>");
    const auto& anchors = read.state->storageAnchorsForAnchorID();
    ASSERT_TRUE(anchors.count("r"));
    // "ab " takes positions 0 to 2, so the run's text starts at 3.
    EXPECT_EQ(anchors.at("r")->range().location, 3u);
    EXPECT_EQ(anchors.at("r")->range().length, 3u) << "the anchor closes over the run's text";
    // Flow is read first, so the anchor must name the flow storage's id.
    EXPECT_EQ(anchors.at("r")->storageUID(), read.state->flowState()->contentNodeBody()->nodeUniqueIDForInfo(read.flow()));
    ASSERT_TRUE(anchors.count("empty"));
    EXPECT_EQ(anchors.at("empty")->range().length, 0u) << "a run without text keeps its zero-length anchor";
}

// The node "ab" starts at 0 and ends before the hint at 4, so it is written whole and the hint
// stays queued. "cdef" starts at 2: the cut falls at 4 - 2 = 2, giving "cd", a line start, then
// "ef".
TEST(PFQWCharacterRun, TextSplitsAtTheHintsInsideARun) {
    // Positions count text bytes after the head: "ab" then the run's "cdef".
    pfqwtest::HintedRead read("<p>ab<span>cdef</span></p>", {pfqwtest::at(4)});
    EXPECT_EQ(pfxtest::shownText(read.paginated()), "abcdef");
    EXPECT_EQ(read.lineStarts(), (PFQWPresentationHintCollector::IndexSet{4}));
    EXPECT_EQ(pfxtest::shownText(read.flow()), "abcdef") << "the flow layout has no hints";
}

}  // namespace
