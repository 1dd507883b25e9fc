#include "platform/frameworks/rvreading/textlayout/RVWPText.h"

#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/styles/RVWPLineSpacing.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTesting.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStorageMeasurer.h"

#include <cmath>

namespace {

using RVWPTextTest = RVWPLayoutTest;

// The width is 24 * (5 + 0.0125) = 120.3, so the tracking is added after the last character too.
TEST_F(RVWPTextTest, OneLineOf120By17Point6GivesTheImagersColumnBounds) {
    // 24 units of 5 points tracked by 0.0125, lines exactly 17.6 high.
    auto style = variation({{17, OBValue(10.0)}, {35, OBValue(0.0125)},
                            {85, OBValue(RVWPLineSpacing::makeWithMode_amount(RVWPLineSpacingModeExact, 17.6))}});
    auto s = storage(std::string(24, 'a'), style.get());
    auto text = RVWPText::makeWithParagraphStyle_columnStyle(style.get(), nullptr);
    Ref<RVWPColumn> column = text->layoutTextStorage_minSize_maxSize_anchor_pageNumber_pageCount_flags(
        s.get(), {0, 0}, {300, 300}, {0, 0}, 0, 0, 4111);
    ASSERT_TRUE(column);
    EXPECT_NEAR(column->frameBounds().size.width, 120.3, 1e-9);
    EXPECT_NEAR(column->frameBounds().size.height, 17.6, 1e-9);
    // Rounding outward to whole units turns 120.3 by 17.6 into 121 by 18, and the extra unit of
    // height makes 19.
    const GFRect integral = GFRectIntegral(column->frameBounds());
    EXPECT_EQ((GFSize{integral.size.width, integral.size.height + 1}), (GFSize{121, 19}));
}

// "aaa bbb" is 7 characters, 28 wide on one line. At a maximum of 16 each word takes its own line,
// giving 12 by 18. With no usable width the 7 characters, space included, take a line each, and 7
// * 9 = 63.
TEST_F(RVWPTextTest, SizesStayWithinMinimumAndMaximum) {
    struct Case {
        GFSize min, max;
        uint64_t flags;
        GFSize expected;
    };
    const Case cases[] = {
        {{0, 0}, {100, 100}, 3, {28, 9}},        // "aaa bbb" as it needs
        {{50, 20}, {100, 100}, 3, {50, 20}},     // at least the minimum
        {{0, 0}, {100, 100}, 0, {100, 100}},     // fixed
        {{0, 0}, {16, 100}, 3, {12, 18}},        // wraps at the maximum width
        {{NAN, -1}, {NAN, 100}, 3, {0, 63}},     // no width: one character a line, still ends
    };
    for (const Case& c : cases) {
        auto s = storage("aaa bbb");
        auto text = RVWPText::makeWithParagraphStyle_columnStyle(body.get(), nullptr);
        Ref<RVWPColumn> column = text->layoutTextStorage_minSize_maxSize_anchor_pageNumber_pageCount_flags(
            s.get(), c.min, c.max, {0, 0}, 0, 0, c.flags);
        EXPECT_EQ(column->frameBounds().size, c.expected) << c.flags << " " << c.max.width;
    }
}

TEST_F(RVWPTextTest, DrawsItsColumnIntoAContext) {
    auto s = storage("aa");
    auto text = RVWPText::makeWithParagraphStyle_columnStyle(body.get(), nullptr);
    Ref<RVWPColumn> column = text->layoutTextStorage_minSize_maxSize_anchor_pageNumber_pageCount_flags(
        s.get(), {0, 0}, {40, 20}, {0, 0}, 0, 0, 4111);
    // The bitmap is one line high, so y here runs over the same 0 to 9 as the line.
    auto context = GFContext::makeBitmap(GFSize{40, 9}, 1, GFBitmapFormat::RGBA, false);
    RVWPText::drawColumn_inContext_isFlipped_viewScale(column.get(), *context, false, 1);
    // The test font's first glyph is a block from the baseline (6 down) to the cap height (5 above it).
    EXPECT_EQ(context->pixelAt(2, 4).alpha, 255);
    // Row 7 is under the baseline, where this glyph has no ink.
    EXPECT_EQ(context->pixelAt(2, 7).alpha, 0);
    // Two glyphs end at x 8, so column 20 stays empty although the text may be 40 wide.
    EXPECT_EQ(context->pixelAt(20, 4).alpha, 0);
}

// Eleven characters give 44. At a width of 24 only "hello", 20 wide, fits beside nothing else, so
// the text takes two lines, 18 high.
TEST_F(RVWPTextTest, MeasuresAStringAsOneLine) {
    auto measurer = RVWPStorageMeasurer::makeWithString_paragraphStyle("hello world", body.get());
    double ascent = 0, descent = 0;
    EXPECT_EQ(measurer->oneLineTypographicBounds(&ascent, &descent), 44);
    EXPECT_EQ(ascent, 6);
    EXPECT_EQ(descent, 2);
    EXPECT_EQ(measurer->sizeForWidth(24), (GFSize{20, 18}));
    // Cleared so that the checks below see what the second call wrote, not what the first one
    // left.
    ascent = descent = 0;
    EXPECT_EQ(RVWPStorageMeasurer::makeWithString_paragraphStyle("", body.get())->oneLineTypographicBounds(&ascent, &descent), 0);
    EXPECT_EQ(ascent, 6);  // an empty line still stands on the font
    EXPECT_EQ(descent, 2);
}

}  // namespace
