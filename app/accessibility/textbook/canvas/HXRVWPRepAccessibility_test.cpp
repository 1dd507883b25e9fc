/*
 * Exercises a text rep's accessibility answers on a live test canvas, and the line and range
 * arithmetic behind them on plain tables of values. The fixture tests send selectors to the rep
 * the canvas fixture provides and compare lines, frames, traits and selection with the text on
 * show. One line index serves the content, the frame and the point queries, so several tests go
 * from index to frame to point and back. The table tests call HXAXRepLines and HXAXSelectedRange
 * directly and need no canvas.
 */
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/textbook/canvas/HXAXCanvasTesting.h"
#include "app/accessibility/textbook/canvas/HXAXRepLines.h"
#include "app/accessibility/textbook/canvas/HXAXSelectedRange.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

class HXRVWPRepAccessibility : public HXAXCanvasTest {
protected:
    // Line numbers run on through the columns, so the sum over all columns is one more than the
    // last valid index.
    int64_t lineCount() {
        int64_t n = 0;
        for (const Ref<OBObject>& c : ask<std::vector<Ref<OBObject>>>(rep, "rvaxColumns")) n += int64_t(ask<uint64_t>(c.get(), "rvaxCountLines"));
        return n;
    }
    GFRect lineFrame(int64_t line) { return ask<GFRect>(rep, "accessibilityFrameForLineNumber:", line); }
    static GFPoint middle(GFRect r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }
};

}  // namespace

TEST_F(HXRVWPRepAccessibility, ThePagesLinesReadOneByOneJoinToItsText) {
    ASSERT_NE(rep, nullptr);
    EXPECT_TRUE(obConformsToProtocol(rep, "UXAccessibilityReadingContent"));
    const int64_t n = lineCount();
    // At least two lines are needed, or joining them would prove nothing about their order.
    ASSERT_GT(n, 1);
    std::string joined;
    for (int64_t i = 0; i < n; ++i) {
        const std::string line = ask<std::string>(rep, "accessibilityContentForLineNumber:", i);
        EXPECT_FALSE(line.empty()) << i;
        joined += line;
        const GFRect frame = lineFrame(i);
        EXPECT_GT(frame.size.width, 0) << i;
        EXPECT_EQ(ask<int64_t>(rep, "accessibilityLineNumberForPoint:", middle(frame)), i) << "a line's own middle";
    }
    // Nothing is put between the lines when joining, so any line feed in the text has to come with
    // the content of a line, and no character may be lost or read twice.
    EXPECT_EQ(joined, text->string());
    EXPECT_EQ(ask<std::string>(rep, "accessibilityPageContent"), text->string());
    // Indexes start at 0, so n is the first one past the end.
    EXPECT_EQ(ask<std::string>(rep, "accessibilityContentForLineNumber:", n), "") << "past the last line";
    EXPECT_EQ(ask<std::string>(rep, "accessibilityContentForLineNumber:", int64_t(-1)), "");
    EXPECT_EQ(lineFrame(-1), GFRectZero);
    EXPECT_EQ(lineFrame(n), GFRectZero);
    EXPECT_EQ(ask<std::string>(rep, "accessibilityLabel"), "") << "the text is the value";
}

TEST_F(HXRVWPRepAccessibility, ALinesMiddleFindsItsLineWhereverTheCanvasSitsInTheWindow) {
    const GFRect whole = window->bounds();
    for (const GFPoint origin : {GFPoint{0, 0}, GFPoint{50, 30}, GFPoint{-40, 12}}) {
        // Frame and point queries have to agree on one space. A conversion that dropped the canvas
        // origin in one direction would still pass at {0, 0} but miss at {50, 30}.
        vc->view()->setFrame({origin, whole.size});  // a page centred in a wider screen, say
        window->layoutIfNeeded();
        for (int64_t i = 0; i < lineCount(); ++i)
            EXPECT_EQ(ask<int64_t>(rep, "accessibilityLineNumberForPoint:", middle(lineFrame(i))), i) << origin.x << "," << origin.y;
    }
}

TEST_F(HXRVWPRepAccessibility, APointBetweenOrBesideTheLinesIsNoLine) {
    const GFRect first = lineFrame(0), second = lineFrame(1);
    ASSERT_GT(first.size.height, 0);
    struct Case {
        const char* where;
        GFPoint point;
        int64_t line;
    };
    // The canvas box is taken through the view conversion so it can be set against the line
    // frames; 50 past its right edge, at the first line's height, is beside the line and not above
    // or below it.
    const GFRect box = icc()->canvasView()->convertRect_toView(icc()->canvasView()->bounds(), nullptr);
    const Case cases[] = {
        {"first line", middle(first), 0},
        {"above the box", {middle(first).x, first.origin.y - 20}, int64_t(HXAXRepLines::NotFound)},
        {"right of the canvas", {box.origin.x + box.size.width + 50, middle(first).y}, int64_t(HXAXRepLines::NotFound)},
        {"second line", middle(second), 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ask<int64_t>(rep, "accessibilityLineNumberForPoint:", c.point), c.line) << c.where;

    // Has to exist before the ask below, so that the message logged by the failed lookup is
    // caught.
    RVAccessibilityValidationCapture capture(true, false);
    EXPECT_EQ(ask<OBValue>(rep, "hxaxContentForLineIndex:", HXAXRepLines::NotFound).isNull(), true);
    EXPECT_TRUE(capture.logged("Line fragment not found for index: "));
}

TEST(HXAXRepLines, LineIndexesCountTheColumnsInOrder) {
    struct Case {
        std::vector<uint64_t> counts;
        uint64_t line;
        bool found;
        size_t column;
        uint64_t inColumn;
    };
    const Case cases[] = {
        {{0, 3}, 0, true, 1, 0},  // a first column without lines
        {{2, 3}, 1, true, 0, 1},
        {{2, 3}, 2, true, 1, 0},
        {{2, 3}, 4, true, 1, 2},
        {{2, 3}, 5, false, 0, 0},
        {{}, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        auto place = HXAXRepLines::locate(c.counts, c.line);
        ASSERT_EQ(place.has_value(), c.found) << c.line;
        // For a line that is not found, the column values in the table are only fillers and are
        // not compared.
        if (!place) continue;
        EXPECT_EQ(place->column, c.column) << c.line;
        EXPECT_EQ(place->lineInColumn, c.inColumn) << c.line;
    }
    // Two columns overlapping at a point: the later column's line answers.
    const std::vector<std::vector<GFRect>> bounds{{{{0, 0}, {100, 9}}, {{0, 9}, {100, 9}}}, {{{50, 0}, {100, 9}}}};
    EXPECT_EQ(HXAXRepLines::lineIndexAtPoint(bounds, {10, 4}), 0u);
    // The point {60, 4} lies in the first line of both columns. The second column's line has index
    // 2, after the two lines of the first column.
    EXPECT_EQ(HXAXRepLines::lineIndexAtPoint(bounds, {60, 4}), 2u);
    EXPECT_EQ(HXAXRepLines::lineIndexAtPoint(bounds, {10, 30}), HXAXRepLines::NotFound);
}

TEST_F(HXRVWPRepAccessibility, AnEmptyRepIsNoElementAndTheTraitsTurnPages) {
    EXPECT_TRUE(ask<bool>(rep, "isAccessibilityElement"));
    const uint64_t traits = ask<uint64_t>(rep, "accessibilityTraits");
    EXPECT_TRUE(traits & UXAccessibilityTraitCausesPageTurn);
    EXPECT_TRUE(traits & RVAccessibilityTraitStaticText);
    // One mask tests both traits: the expectation fails if either bit is set.
    EXPECT_FALSE(traits & (RVAccessibilityTraitTextArea | RVAccessibilityTraitTextEntry));
    // Nothing is selected yet; the trait is expected once a range with text has been set, as the
    // reading range test shows.
    EXPECT_FALSE(traits & RVAccessibilityTraitTextOperationsAvailable);
    EXPECT_FALSE(ask<bool>(rep, "accessibilityActivate"));
    EXPECT_TRUE(ask<bool>(rep, "_accessibilityIncludeDuringContentReading"));

    showText("");
    ASSERT_NE(rep, nullptr);
    EXPECT_FALSE(ask<bool>(rep, "isAccessibilityElement")) << "nothing to read";
}

TEST_F(HXRVWPRepAccessibility, TheReadingRangeMovesTheSelectionOnlyWhenItHoldsTextAndStaysInsideTheRep) {
    const OBRange none{0, 0};
    EXPECT_EQ(ask<OBRange>(rep, "_accessibilitySelectedTextRange"), none);
    // A range of length 0 is kept and read back, yet it starts no editing.
    ask<void>(rep, "_accessibilitySetSelectedTextRange:", OBRange{5, 0});
    EXPECT_EQ(ask<OBRange>(rep, "_accessibilitySelectedTextRange"), (OBRange{5, 0}));
    EXPECT_FALSE(ask<bool>(rep, "rvaxIsEditing")) << "empty to empty: the engine's selection stays";

    ask<void>(rep, "_accessibilitySetSelectedTextRange:", OBRange{indexOf("gamma"), 5});
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(ask<OBRange>(editor(), "rvaxSelectedTextRange"), (OBRange{indexOf("gamma"), 5}));
    EXPECT_TRUE(ask<uint64_t>(rep, "accessibilityTraits") & RVAccessibilityTraitTextOperationsAvailable);

    const uint64_t length = text->string().size();
    // Starts beyond the last character, so it is refused and the earlier selection has to remain.
    ask<void>(rep, "_accessibilitySetSelectedTextRange:", OBRange{length + 3, 2});
    EXPECT_EQ(ask<OBRange>(rep, "_accessibilitySelectedTextRange"), (OBRange{indexOf("gamma"), 5})) << "past the end moves nothing";

    // Ends exactly at the text's length, the last place a range may end.
    ask<void>(rep, "_accessibilitySetSelectedTextRange:", OBRange{length - 2, 2});
    showText("short");  // the text shrinks under the kept range
    // The length is still that of the old text, so this range ends beyond the five characters now
    // shown.
    ask<void>(rep, "_accessibilitySetSelectedTextRange:", OBRange{length - 2, 2});
    EXPECT_EQ(ask<OBRange>(rep, "_accessibilitySelectedTextRange"), none) << "refused on the new, shorter rep";
}

TEST(HXAXSelectedRange, KeptRangesAreClampedAndLineFeedsLeftOut) {
    struct Clamp {
        OBRange kept;
        uint64_t length;
        OBRange read;
    };
    // {8, 5} in a length of 10 keeps its start and is cut to the 2 characters left; {12, 4} starts
    // past the end and becomes the empty range {10, 0}.
    const Clamp clamps[] = {
        {{2, 3}, 10, {2, 3}}, {{8, 5}, 10, {8, 2}}, {{12, 4}, 10, {10, 0}}, {OBInvalidRange, 10, {0, 0}}, {{0, 0}, 0, {0, 0}},
    };
    for (const Clamp& c : clamps) EXPECT_EQ(HXAXSelectedRange::clamped(c.kept, c.length), c.read) << c.kept.location;
    EXPECT_TRUE(HXAXSelectedRange::isWithin({10, 0}, 10));
    EXPECT_FALSE(HXAXSelectedRange::isWithin({9, 2}, 10));
    EXPECT_FALSE(HXAXSelectedRange::isWithin({11, 0}, 10));
    // 2 plus the largest 64-bit value wraps round to 1, which a plain check of the sum against 10
    // would let through.
    EXPECT_FALSE(HXAXSelectedRange::isWithin({2, ~uint64_t(0)}, 10)) << "no overflow";

    struct Line {
        const char* text;
        OBRange trimmed;
    };
    // Each line starts at 10 in its text. "\nabc\n" is {10, 5}; dropping the first line feed moves
    // the start to 11, and dropping the last leaves a length of 3. A lone line feed leaves an
    // empty range after it.
    const Line lines[] = {{"\nabc\n", {11, 3}}, {"abc\n", {10, 3}}, {"\nabc", {11, 3}}, {"abc", {10, 3}}, {"\n", {11, 0}}, {"\n\n", {11, 0}}};
    for (const Line& l : lines) {
        const OBRange line{10, std::string_view(l.text).size()};
        EXPECT_EQ(HXAXSelectedRange::withoutLineFeeds(line, l.text), l.trimmed) << l.text;
    }
}
