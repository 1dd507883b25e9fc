#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTesting.h"

#include <cmath>

namespace {

using RVWPColumnTest = RVWPLayoutTest;

TEST_F(RVWPColumnTest, SelectionRectsLinesAndMetrics) {
    // Ten characters fit in 40, so the lines are "aaa bbb " (0 to 8), "ccc" with its break (8 to
    // 12) and "dd" (12 to 14), with tops at 0, 9 and 18.
    auto target = laidOut("aaa bbb ccc\ndd", {40, 100});
    const auto columns = target->columns();
    const RVWPColumn& column = *columns[0];
    // "bbb ccc" runs over the first line's end into the second.
    EXPECT_EQ(column.rectsForSelectionRange_selectionType({4, 7}, 0),
              (std::vector<GFRect>{GFRectMake(16, 0, 12, 9), GFRectMake(0, 9, 12, 9)}));
    // Type 1 fills whole lines across the column's 40, whereas type 0 stops at the glyphs: the
    // selected space at index 7 adds no width, so the first rect above ends at 28.
    EXPECT_EQ(column.rectsForSelectionRange_selectionType({4, 7}, 1),
              (std::vector<GFRect>{GFRectMake(0, 0, 40, 9), GFRectMake(0, 9, 40, 9)}));
    EXPECT_EQ(column.lineSelectionsForSelection({4, 7}), (std::vector<OBRange>{{4, 4}, {8, 3}}));
    EXPECT_EQ(RVWPColumn::rectForSelection_withColumns({4, 7}, columns), GFRectMake(0, 0, 28, 18));
    EXPECT_EQ(RVWPColumn::rectForSelection_withColumns({5, 0}, columns), GFRectMake(20, 0, 0, 9));
    // Index 13 is in the third line, whose top is 18; with an ascent of 6 the baseline comes to
    // 24.
    const RVWPLineMetrics metrics = column.lineMetricsAtCharIndex_allowEndOfLine(13, false);
    EXPECT_TRUE(metrics.found);
    EXPECT_EQ(metrics.baseline, 24);
    EXPECT_EQ(metrics.ascent, 6);
    EXPECT_EQ(metrics.xHeight, 4);
    EXPECT_EQ(column.lineIndexForCharIndex_eol(8, false), 1u);
    EXPECT_EQ(column.lineIndexForCharIndex_eol(8, true), 0u);   // the caret at the first line's end
    EXPECT_EQ(column.lineIndexForCharIndex_eol(12, true), 2u);  // not after a paragraph break
    EXPECT_EQ(column.glyphRectForRange_includingLabel({0, 3}, false), GFRectMake(0, 0, 12, 8));
    EXPECT_EQ(column.boundsOfLineFragmentAtIndex(2), GFRectMake(0, 18, 8, 9));
}

TEST_F(RVWPColumnTest, ParagraphModeRectsAndTheColumnOfAnIndex) {
    auto two = laidOut("aaa bbb ccc\ndd", {40, 100});
    auto one = laidOut("xx", {40, 100});
    // The list joins columns of two separate layouts: "xx" covers 0 to 2 and the other text 0 to
    // 14. Index 1 lies in both, so the order decides, while 5 falls through to the second.
    std::vector<Ref<RVWPColumn>> columns = one->columns();
    for (const auto& c : two->columns()) columns.push_back(c);
    const RVWPColumn& column = *two->columns()[0];
    EXPECT_EQ(column.rectsForSelectionRange_selectionType_forParagraphMode_includeRuby({4, 7}, 0, false, true),
              column.rectsForSelectionRange_selectionType({4, 7}, 0));
    EXPECT_EQ(column.rectsForSelectionRange_selectionType_forParagraphMode_includeRuby({4, 7}, 0, true, false),
              (std::vector<GFRect>{GFRectMake(0, 0, 40, 9), GFRectMake(0, 9, 40, 9)}));
    // Both columns count from 0 here: the first that holds the index answers, the end of a line with eol.
    const struct {
        uint64_t index;
        bool eol;
        const RVWPColumn* column;
    } cases[] = {{1, false, columns[0].get()}, {2, true, columns[0].get()}, {5, false, columns[1].get()},
                 {14, true, columns[1].get()}, {40, true, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(RVWPColumn::columnForCharIndex_eol_withColumns(c.index, c.eol, columns), c.column) << c.index;
    EXPECT_FALSE(RVWPColumn::columnForCharIndex_eol_withColumns(1, true, {}));
}

TEST_F(RVWPColumnTest, BadQueriesAnswerNotFoundOrTheNullRect) {
    auto target = laidOut("aaa bbb", {40, 100});
    const auto columns = target->columns();
    bool atEnd = true, leading = false;
    EXPECT_EQ(RVWPColumn::charIndexForPoint_inColumnsArray_allowPastBreak_allowNotFound_isAtEndOfLine_leadingEdge(
                  {NAN, 3}, columns, false, false, &atEnd, &leading), OBNotFound);
    EXPECT_EQ(RVWPColumn::charIndexForPoint_inColumnsArray_allowPastBreak_allowNotFound_isAtEndOfLine_leadingEdge(
                  {3, 3}, {}, false, false, &atEnd, &leading), OBNotFound);
    EXPECT_EQ(RVWPColumn::charIndexForPoint_inColumnsArray_allowPastBreak_allowNotFound_isAtEndOfLine_leadingEdge(
                  {300, 3}, columns, false, true, &atEnd, &leading), OBNotFound);
    // The same far point as before, now without leave to answer not found: it lands on 7, the
    // length of the text, with the end-of-line flag set.
    EXPECT_EQ(RVWPColumn::charIndexForPoint_inColumnsArray_allowPastBreak_allowNotFound_isAtEndOfLine_leadingEdge(
                  {300, 3}, columns, false, false, &atEnd, &leading), 7u);  // pinned to the line's end
    EXPECT_TRUE(atEnd);
    EXPECT_TRUE(GFRectIsNull(RVWPColumn::rectForSelection_withColumns({2, 3}, {})));
    EXPECT_TRUE(GFRectIsNull(RVWPColumn::rectForSelection_withColumns({OBNotFound, 0}, columns)));
    EXPECT_TRUE(GFRectIsNull(RVWPColumn::rectForSelection_withColumns({50, 0}, columns)));
    EXPECT_TRUE(GFRectIsNull(columns[0]->boundsOfLineFragmentAtIndex(9)));
    EXPECT_EQ(columns[0]->rangeOfLineFragmentAtIndex(9), OBInvalidRange);
    EXPECT_EQ(columns[0]->lineIndexForCharIndex_eol(OBNotFound, true), OBNotFound);
    EXPECT_FALSE(columns[0]->lineMetricsAtCharIndex_allowEndOfLine(40, true).found);
}

TEST_F(RVWPColumnTest, TrimmingEndsTheColumnAtALineStart) {
    // A word and its space take 16, the full width, so the four lines start at 0, 4, 8 and 12.
    // Trimming at 8, the third line's start, leaves two.
    auto target = laidOut("aaa bbb ccc ddd", {16, 100});
    RVWPColumn& column = *target->columns()[0];
    ASSERT_EQ(column.countLines(), 4u);
    column.trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(8, target.get(), 0);
    EXPECT_EQ(column.countLines(), 2u);
    EXPECT_EQ(column.range(), (OBRange{0, 8}));
    EXPECT_EQ(column.nextWidowPullsDownFromCharIndex(), 8u);
    OBAssertionCapture capture;
    // Index 30 lies past the column's end at 8: the trim is reported once through the capture and
    // the range stays as it was.
    column.trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(30, target.get(), 0);
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(column.range(), (OBRange{0, 8}));
}

}  // namespace
