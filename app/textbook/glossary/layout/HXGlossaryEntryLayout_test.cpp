/*
 * Checks a glossary entry's layout by laying it out on a test canvas and comparing the resulting
 * frames with sums worked out by hand. Each test fills the canvas with an entry's texts, adjusts a
 * pop-over or full-screen style provider, and passes it to show, which hands back a layout whose
 * geometry can be read at once. Expected heights are built from the measured heights of the text
 * layouts, so they don't depend on font metrics. The cases run from plain stacking through the
 * footer's free space and missing parts to unusable measures, no provider and the answers given to
 * text layouts.
 */
#include "app/textbook/glossary/layout/HXGlossaryEntryLayout.h"

#include "app/textbook/glossary/layout/HXGlossaryDividerLayout.h"
#include "app/textbook/glossary/layout/HXGlossaryLayoutTesting.h"
#include "app/textbook/glossary/layout/HXGlossaryTextWrapController.h"
#include "app/textbook/widgets/canvas/HXWLabelControlLayout.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Must stay longer than one line of the 280-point column, since the first test expects the body to
// be taller than the header.
constexpr const char* kLong =
    "Water moves across a membrane from the side where it is plentiful to the side where it is scarce, "
    "until both sides hold the same share of it; no energy is spent.";

double height(const RVDAbstractLayout* layout) { return layout->geometry()->size().height; }
double top(const RVDAbstractLayout* layout) { return layout->geometry()->frame().origin.y; }

class HXGlossaryEntryLayoutTest : public testing::Test {
protected:
    // gtest builds a new fixture for every test, so no layout or scale carries over from one test
    // to the next.
    THXGlossaryEntryCanvas entry;
};

}  // namespace

TEST_F(HXGlossaryEntryLayoutTest, APopoverEntryIsItsHeaderAndBodyAndTwiceThePadding) {
    entry.fill("Osmosis", kLong, "Diffusion", "Page 12");
    // The layout holds its provider weakly, so this Ref has to live until the last measure is
    // read.
    Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::popover();
    provider->margins = {{1, 10.7}, {2, 5.6}};
    HXGlossaryEntryLayout* layout = entry.show(provider.get());
    ASSERT_TRUE(layout);
    HXGlossaryWPLayout* header = layout->headerLayout();
    HXGlossaryWPLayout* body = layout->bodyLayout();
    ASSERT_TRUE(header && body);
    EXPECT_GT(height(header), 0);
    EXPECT_GT(height(body), height(header)) << "the definition wraps to several lines";
    // Only the included portions are children; the footer's parts stay out.
    EXPECT_EQ(layout->children(), (std::vector<Ref<RVDAbstractLayout>>{Ref<RVDAbstractLayout>(header), Ref<RVDAbstractLayout>(body)}));
    // Not the number of children: it is 3 here with two of them, and also 3 without a provider,
    // when there are none.
    EXPECT_EQ(layout->p_portionCount(), 3);

    // Each top is cut toward zero at every step, so it is whole though the margins are not.
    EXPECT_EQ(top(header), 10);
    // 5.6 is cut to 5, 5 + 10.7 = 15.7 to 15, and the header's height is added before the last
    // cut. Cutting only once at the end could give a top one point lower down.
    EXPECT_EQ(top(body), std::trunc(std::trunc(std::trunc(5.6) + 10.7) + height(header)));
    // The total keeps the fractions that the tops drop: 10.7 and 5.6 go in whole, then the bottom
    // padding of 15 twice.
    EXPECT_DOUBLE_EQ(height(layout), 10.7 + height(header) + 5.6 + height(body) + 30);
    EXPECT_EQ(layout->footerOffset(), 0);
    EXPECT_EQ(entry.frameOf(header).origin.x, 20) << "the column is inset by distance 0";
    // 320 wide less the margin of 20 on both sides.
    EXPECT_EQ(entry.frameOf(body).size.width, 280);
    EXPECT_EQ(entry.frameOf(layout).size.width, 320) << "as wide as the provider's content size";
}

TEST_F(HXGlossaryEntryLayoutTest, TheFooterTakesTheFreeSpaceAboveItWithinItsLeastHeight) {
    entry.fill("Osmosis", kLong, "Diffusion", "Page 12");
    struct Case {
        const char* what;
        double viewHeight, leastFooter;
    };
    // The three cases reach both arms of the offset: free space with and without a footer
    // shortfall, then negative free space.
    for (const Case& c : {Case{"a view taller than the entry", 900, 0}, Case{"footer portions under their least height", 900, 400},
                          Case{"a view shorter than the entry", 150, 0}}) {
        SCOPED_TRACE(c.what);
        Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::screen();
        provider->viewFrame.size.height = c.viewHeight;
        provider->distances[HXGlossaryEntryDistanceMinimumFooterHeight] = c.leastFooter;
        HXGlossaryEntryLayout* layout = entry.show(provider.get());
        ASSERT_TRUE(layout);
        HXGlossaryWPLayout* related = layout->relatedTermsLayout();
        HXGlossaryWPLayout* index = layout->indexLayout();
        ASSERT_TRUE(related && index);
        const double P = 20;
        const double footer = 60 + height(related) + 60 + height(index);
        // The padding P counts towards the height but not towards the tops: the header stands at
        // its margin alone. Both paddings therefore end up under the index, whose bottom is about
        // 2 * P = 40 above the entry's end.
        const double main = P + 10 + height(layout->headerLayout()) + 12 + height(layout->bodyLayout());
        const double free = c.viewHeight - (main + P + footer);
        const double shortfall = std::max(0.0, c.leastFooter - footer);
        // A footer under its least height uses up free space first. With 300 free, a footer of 150
        // and a least height of 400, the shortfall is 250 and the offset 50. Without free space
        // the offset is 0 and the entry outgrows the view.
        const double offset = std::max(0.0, free > 0 ? free - shortfall : free);
        EXPECT_NEAR(layout->footerOffset(), offset, 1e-9);
        EXPECT_NEAR(height(layout), main + P + footer + offset, 1e-9);
        // The footer parts stand below the free space, each title in the 28 points above its portion.
        EXPECT_EQ(top(index), layout->p_topCoordinateForPortion(4) + layout->footerOffset());
        EXPECT_EQ(GFRectGetMaxY(layout->footerIndexTitleFrame()), top(index));
        EXPECT_EQ(GFRectGetMaxY(layout->footerTermsTitleFrame()), top(related));
        // The title fills the last 28 points above the portion, so the divider at 51 starts 23
        // points above the title, inside the 60-point top margin.
        EXPECT_EQ(layout->footerIndexDividerFrame().origin.y, top(index) - 51);
        EXPECT_EQ(entry.frameOf(layout->indexLabelLayout()), layout->footerIndexTitleFrame());
        EXPECT_EQ(entry.frameOf(layout->relatedTermsDividerLayout()), layout->footerTermsDividerFrame());
        if (c.leastFooter == 0 && free > 0) {
            EXPECT_EQ(height(layout), c.viewHeight) << "the entry fills the view";
            // Tops cut to whole numbers may lift each portion by less than a point.
            EXPECT_NEAR(GFRectGetMaxY(entry.frameOf(index)), height(layout) - 2 * P, 4);
        }
        if (c.leastFooter > 0) {
            // The shortfall is taken from the offset but not added to the height, so the entry
            // ends short of the view.
            EXPECT_LT(height(layout), c.viewHeight);
        }
        if (free < 0) {
            EXPECT_GT(height(layout), c.viewHeight);
        }
    }
}

TEST_F(HXGlossaryEntryLayoutTest, ChildrenFollowTheEntrysPartsAndTheIncludedPortions) {
    entry.fill("Osmosis", kLong, "", "Page 12");
    Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::screen();
    provider->defaults[HXGlossaryEntryPortionRelatedTerms] = 33;
    HXGlossaryEntryLayout* layout = entry.show(provider.get());
    ASSERT_TRUE(layout);
    EXPECT_FALSE(layout->relatedTermsLayout()) << "no related terms, no layout";
    EXPECT_EQ(layout->p_heightForPortion(HXGlossaryEntryPortionRelatedTerms), 33) << "its default height stands in";
    // Text layouts come first, then a title and divider for each footer portion. Related terms
    // keep theirs without a text layout, because these follow the included portions and not the
    // entry's parts.
    std::vector<Ref<RVDAbstractLayout>> expected{
        Ref<RVDAbstractLayout>(layout->headerLayout()), Ref<RVDAbstractLayout>(layout->bodyLayout()),
        Ref<RVDAbstractLayout>(layout->indexLayout()),  Ref<RVDAbstractLayout>(layout->relatedTermsLabelLayout()),
        Ref<RVDAbstractLayout>(layout->relatedTermsDividerLayout()), Ref<RVDAbstractLayout>(layout->indexLabelLayout()),
        Ref<RVDAbstractLayout>(layout->indexDividerLayout())};
    EXPECT_EQ(layout->children(), expected);
    EXPECT_EQ(layout->relatedTermsLabelLayout()->tag(), 0u);
    EXPECT_EQ(layout->indexLabelLayout()->tag(), 1u);
    // Portions 1, 2 and 4 map back to themselves; 0, 3 and 5 have no layout here, and a null
    // layout answers 0.
    for (int32_t portion = 0; portion <= 5; ++portion)
        EXPECT_EQ(layout->p_portionForLayout(layout->p_layoutForPortion(portion)), portion >= 1 && portion <= 4 && portion != 3 ? portion : 0);

    // What each text relies on, missing layouts skipped.
    EXPECT_TRUE(layout->reliedOnLayoutsForLayout(layout->headerLayout()).empty());
    // Nearest portion first; the related terms would stand ahead of the body if they had a layout.
    EXPECT_EQ(layout->indexLayout()->reliedOnLayouts(),
              (std::vector<Ref<RVDLayout>>{Ref<RVDLayout>(layout->bodyLayout()), Ref<RVDLayout>(layout->headerLayout())}));
    EXPECT_TRUE(layout->reliedOnLayoutsForLayout(layout->indexLabelLayout()).empty());

    // The footer's labels and dividers are no infos' layouts: the children settle all the same.
    layout->invalidate();
    // Has to exist before the layout pass to catch the assertions raised in it.
    OBAssertionCapture capture;
    entry.canvas->layoutIfNeeded();
    EXPECT_FALSE(layout->needsValidation());
    EXPECT_TRUE(capture.reports().empty());
}

TEST_F(HXGlossaryEntryLayoutTest, TheDividerIsOneDevicePixelOnDenseScreens) {
    entry.fill("Osmosis", kLong, "Diffusion", "Page 12");
    for (double scale : {1.0, 2.0, 3.0}) {
        THXGlossaryEntryCanvas fresh;
        fresh.fill("Osmosis", kLong, "Diffusion", "Page 12");
        fresh.canvas->setContentsScale(scale);
        Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::screen();
        HXGlossaryEntryLayout* layout = fresh.show(provider.get());
        ASSERT_TRUE(layout);
        // 1 point at scale 1, 0.5 at 2 and a third at 3.
        EXPECT_DOUBLE_EQ(layout->footerTermsDividerFrame().size.height, scale > 1 ? 1 / scale : 1) << scale;
        EXPECT_NEAR(entry.frameOf(layout->indexDividerLayout()).size.height, scale > 1 ? 1 / scale : 1, 1e-9) << scale;
    }
}

TEST_F(HXGlossaryEntryLayoutTest, MeasuresThatAreNotFiniteOrAreNegativeCountAsNothing) {
    entry.fill("Osmosis", kLong, "Diffusion", "Page 12");
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // -40 covers a measure that is finite but still unusable.
    for (double bad : {nan, inf, -inf, -40.0}) {
        SCOPED_TRACE(bad);
        Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::screen();
        for (int32_t kind = 0; kind <= 6; ++kind) provider->distances[kind] = bad;
        for (int32_t portion = 0; portion <= 4; ++portion) provider->defaults[portion] = provider->margins[portion] = bad;
        provider->viewFrame = {{bad, bad}, {bad, bad}};
        provider->contentSize = {bad, bad};
        HXGlossaryEntryLayout* layout = entry.show(provider.get());
        ASSERT_TRUE(layout);
        const GFRect frame = entry.frameOf(layout);
        EXPECT_TRUE(std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y));
        EXPECT_EQ(frame.size.width, 0);
        EXPECT_TRUE(std::isfinite(frame.size.height) && frame.size.height >= 0);
        // The view's height counts as 0, which leaves no free space to hand to the footer.
        EXPECT_EQ(layout->footerOffset(), 0);
        for (int32_t portion = 1; portion <= 4; ++portion) {
            EXPECT_TRUE(std::isfinite(layout->p_topCoordinateForPortion(portion)));
            EXPECT_GE(layout->p_heightForPortion(portion), 0);
        }
        EXPECT_TRUE(std::isfinite(layout->footerIndexDividerFrame().origin.y));
    }
}

TEST_F(HXGlossaryEntryLayoutTest, WithoutAProviderTheViewIsAHundredPointsSquareAndNothingIsIncluded) {
    entry.fill("Osmosis", kLong);
    HXGlossaryEntryLayout* layout = entry.show(nullptr);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->p_viewFrameBasedOnStyle(), (GFRect{{0, 0}, {100, 100}}));
    EXPECT_TRUE(layout->children().empty());
    EXPECT_EQ(layout->p_portionCount(), 3);
    EXPECT_FALSE(layout->backgroundColor());
    EXPECT_EQ(layout->floatingStyle(), HXGlossaryEntryFloatingStyleNone);

    // The view frame is in view points: the column is in the canvas's.
    Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::popover();
    entry.canvas->setViewScale(2);
    layout->setLayoutStyleProvider(provider.get());
    EXPECT_EQ(layout->p_unscaledViewFrameBasedOnStyle(), (GFRect{{0, 0}, {160, 300}}));
    // Only the view frame is divided by the scale: 320 by 600 becomes 160 by 300. The margin of 20
    // is taken off unscaled, giving 160 - 40 = 120 and 300 - 40 = 260.
    EXPECT_EQ(layout->columnFrame(), (GFRect{{20, 20}, {120, 260}}));
}

TEST_F(HXGlossaryEntryLayoutTest, AnswersAsItsTextLayoutsParentAndColumns) {
    entry.fill("Osmosis", kLong);
    Ref<THXGlossaryStyleProvider> provider = THXGlossaryStyleProvider::popover();
    provider->defaults[HXGlossaryEntryPortionBody] = 44;
    HXGlossaryEntryLayout* layout = entry.show(provider.get());
    ASSERT_TRUE(layout);
    HXGlossaryWPLayout* body = layout->bodyLayout();
    EXPECT_EQ(layout->autosizeFlagsForTextLayout(body), 3u);
    EXPECT_EQ(layout->maxAutoGrowHeightForTextLayout(body), 4096);
    // The width of 999 is ignored in favour of the column's 280; only the text's height of 17 is
    // used.
    EXPECT_EQ(layout->autosizedFrameForTextLayout_textSize(body, {999, 17}),
              (GFRect{{20, layout->p_topCoordinateForPortion(2)}, {280, 17}}));
    EXPECT_EQ(layout->nonAutosizedFrameForTextLayout(body).size.height, 44);
    // The entry is not one of its own text portions, so it gets the null rectangle and not a
    // zero-sized one.
    EXPECT_TRUE(GFRectIsNull(layout->nonAutosizedFrameForTextLayout(layout)));
    EXPECT_EQ(layout->columnCount(), 1u);
    // Index 1 is past the single column, so its width is 0.
    EXPECT_EQ(layout->widthForColumnIndex_bodyWidth(1, 300), 0);
    // Both temporaries live until the comparison ends, so two controllers cannot share an address
    // by reuse.
    EXPECT_NE(layout->textWrapper(), layout->textWrapper()) << "a new wrap controller each time";
    EXPECT_TRUE(obConformsToProtocol(layout, "RVWPLayoutParent"));
    EXPECT_TRUE(obConformsToProtocol(layout, HXGlossaryLayoutRequirementsProviderProtocol));
}
