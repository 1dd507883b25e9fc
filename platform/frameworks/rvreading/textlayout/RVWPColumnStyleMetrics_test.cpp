/*
 * Checks how style properties become column metrics, and how the layout obeys them. The first two
 * tests ask the metrics object directly; the third lays text out in a box that uses it, and the
 * last paginates text with a paragraph style that forces a new target. The context, storage and
 * layout helpers come from the shared fixture.
 */
#include "platform/frameworks/rvreading/textlayout/RVWPColumnStyleMetrics.h"

#include "platform/core/OBRegistry.h"
#include "platform/draw/GFRun.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTesting.h"

#include <cmath>

namespace {

using RVWPColumnStyleMetricsTest = RVWPLayoutTest;

TEST_F(RVWPColumnStyleMetricsTest, ReadsAndClampsTheColumnStyle) {
    // A null padding leaves that property unset on the style, which tests the default as well.
    struct Case {
        const char* name;
        uint64_t columns;
        Ref<RVWPPadding> columnPadding, padding;
        uint64_t count;
        double gap;
        GFEdgeInsets insets;
    };
    // In the first case the gap of 8 is 4 on the right plus 4 on the left. The last one turns NaN
    // and -3 into 0 and 1e9 into 10000, and no columns into one.
    const Case cases[] = {
        {"two", 2, RVWPPadding::makeWithTop_left_bottom_right(0, 4, 0, 4), RVWPPadding::makeWithTop_left_bottom_right(5, 10, 0, 10), 2, 8, {5, 10, 0, 10}},
        {"fifty", 50, nullptr, nullptr, 10, 0, {}},
        {"none", 0, nullptr, RVWPPadding::makeWithTop_left_bottom_right(NAN, -3, 1e9, 2), 1, 0, {0, 0, 10000, 2}},
    };
    for (const Case& c : cases) {
        // A new style for each case, so no property carries over from the one before.
        auto style = RVWPColumnStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Columns", nullptr, false);
        style->setValue_forProperty(OBValue(RVWPColumns::makeWithColumnCount(c.columns)), 148);
        if (c.columnPadding) style->setValue_forProperty(OBValue(c.columnPadding), 145);
        if (c.padding) style->setValue_forProperty(OBValue(c.padding), 146);
        auto m = RVWPColumnStyleMetrics::makeWithStyle(style.get());
        EXPECT_EQ(m->columnCount(), c.count) << c.name;
        // With a single column, index 0 is also the last, so its gap is 0 whatever the padding.
        EXPECT_EQ(m->gapForColumnIndex_bodyWidth(0, 100), c.count > 1 ? c.gap : 0) << c.name;
        EXPECT_EQ(m->layoutMargins(), c.insets) << c.name;
    }
}

TEST_F(RVWPColumnStyleMetricsTest, ColumnsOfTheirOwnWidthsAreFractionsOfTheBody) {
    auto style = RVWPColumnStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Uneven", nullptr, false);
    style->setValue_forProperty(
        OBValue(RVWPColumns::makeWithColumnCount_equalWidth_widthArray_gapArray(2, false, {0.6, 0.3}, {0.1})), 148);
    auto m = RVWPColumnStyleMetrics::makeWithStyle(style.get());
    double width = 0, gap = 0;
    EXPECT_EQ(m->columnCount(), 2u);
    // The second column starts after 0.6 * 200 = 120 of width and 0.1 * 200 = 20 of gap. It is 0.3
    // * 200 = 60 wide, with no gap after it.
    EXPECT_DOUBLE_EQ(m->positionForColumnIndex_bodyWidth_outWidth_outGap(1, 200, &width, &gap), 140);
    EXPECT_DOUBLE_EQ(width, 60);
    EXPECT_EQ(gap, 0);
    EXPECT_DOUBLE_EQ(m->widthForColumnIndex_bodyWidth(0, 200), 120);
}

TEST_F(RVWPColumnStyleMetricsTest, BottomAlignmentAndMaximumLinesWithTruncation) {
    auto style = RVWPShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context.get(), "Box", nullptr, false);
    style->setValue_forProperty(OBValue(2), 149);
    style->setValue_forProperty(OBValue(2), 155);
    auto metrics = RVWPColumnStyleMetrics::makeWithStyle(style.get());
    auto s = storage("aaa bbb ccc ddd eee");
    auto m = manager(s.get());
    auto target = RVWPBoxTarget::makeWithSize({40, 30});
    target->setColumnMetrics(metrics.get());
    EXPECT_EQ(m->layoutIntoTarget_withLayoutState_outSync(target.get(), nullptr, nullptr), nullptr);  // the text ends here
    auto l = lines(*target);
    // Stops the test here on a wrong count, since the code below indexes both lines.
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].y, 6 + 12);  // 12 points of room, taken above
    const RVWPLineFragment& last = target->columns()[0]->lineFragments()[1];
    EXPECT_TRUE(last.truncated);
    EXPECT_LE(last.width, 40);
    // "ccc ddd e…": the ellipsis stands for the text cut, counted from the line's start.
    EXPECT_EQ(last.runs[0].line->glyphRuns().back()->stringRange(), (GFRange{9, 2}));
}

TEST_F(RVWPColumnStyleMetricsTest, PageBreakBeforeStartsANewTarget) {
    auto s = storage("aa\nbb\ncc");
    // The range counts paragraphs, so {1, 1} is the second one, "bb".
    s->applyObject_toParagraphIndexRange_forKind(variation({{91, OBValue(true)}}).get(), {1, 1}, RVWPAttributeKindParagraphStyle);
    auto m = manager(s.get());
    auto targets = paginate(*m, {40, 100});
    ASSERT_EQ(targets.size(), 2u);
    // The first target keeps "aa" and its break, 3 characters; the second holds the other 5, from
    // index 3.
    EXPECT_EQ(targets[0]->columnRange(), (OBRange{0, 3}));
    EXPECT_EQ(targets[1]->columnRange(), (OBRange{3, 5}));
}

}  // namespace
