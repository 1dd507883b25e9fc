// The layout over real fonts (Pango, DejaVu): carets and selections stay exact
// through ligatures and through glyphs a fallback font supplies.

#include "platform/draw/GFRun.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTesting.h"

#include <unicode/utf16.h>

namespace {

class RVWPPangoLayoutTest : public RVWPLayoutTest {
protected:
    void SetUp() override {
        RVWPLayoutTest::SetUp();
        GFFont::setUsesTestMetrics(false);
        body->setValue_forProperty(OBValue("DejaVu Serif"), 16);
        body->setValue_forProperty(OBValue(14.0), 17);
    }
};

TEST_F(RVWPPangoLayoutTest, SelectionOverLigaturesAndFallbackGlyphsStaysExact) {
    // "ffi" and "fl" join into ligatures; the snowman and the king come from a fallback face.
    const std::string text = "office affluent flair \u2603\u2654 final \U0001D400 waffle";
    auto target = laidOut(text, {1000, 100});
    const auto columns = target->columns();
    ASSERT_EQ(columns.size(), 1u);
    const RVWPColumn& column = *columns[0];
    ASSERT_EQ(column.countLines(), 1u);
    const RVWPLineFragment& line = *column.lineFragmentAtIndex(0);

    bool ligature = false, fallback = false;
    for (const RVWPLineRun& run : line.runs)
        for (const Ref<GFRun>& glyphs : run.line->glyphRuns()) {
            fallback |= glyphs->font()->familyName() != "DejaVu Serif";
            for (size_t g = 0; g + 1 < glyphs->stringIndices().size(); ++g)
                ligature |= glyphs->stringIndices()[g + 1] - glyphs->stringIndices()[g] > 1 &&
                            !U16_IS_LEAD(laidStorage->characterAtIndex(uint64_t(glyphs->stringIndices()[g])));
        }
    EXPECT_TRUE(ligature);
    EXPECT_TRUE(fallback);

    const std::u16string units = laidStorage->u16SubstringWithRange(laidStorage->range());
    double previous = -1, sum = 0;
    for (uint64_t i = 0; i < units.size(); ++i) {
        const double caret = RVWPColumn::caretXInLine(line, i);
        EXPECT_GE(caret, previous) << i;  // carets never go back
        previous = caret;
        if (U16_IS_TRAIL(units[i])) continue;  // no caret inside a character
        bool atEnd = false, leading = false;
        EXPECT_EQ(RVWPColumn::charIndexForPoint_inColumnsArray_allowPastBreak_allowNotFound_isAtEndOfLine_leadingEdge(
                      {caret, line.top + 1}, columns, false, false, &atEnd, &leading), i);
        // Each character's selection starts at its caret and ends at the next one's.
        const uint64_t next = U16_IS_LEAD(units[i]) ? i + 2 : i + 1;
        const auto rects = column.rectsForSelectionRange_selectionType({i, next - i}, 0);
        ASSERT_EQ(rects.size(), 1u) << i;
        EXPECT_DOUBLE_EQ(rects[0].origin.x, caret) << i;
        sum += rects[0].size.width;
    }
    // The characters' selections tile the line.
    EXPECT_NEAR(sum, line.width, 1e-6);
}

}  // namespace
