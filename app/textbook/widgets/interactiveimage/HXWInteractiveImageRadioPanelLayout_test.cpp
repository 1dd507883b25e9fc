/*
 * Shows interactive images of several widths and view counts on a test page and checks the strip's
 * frames, spacing and text form against worked numbers.
 */
#include "HXWInteractiveImageRadioPanelLayout.h"

#include "HXWInteractiveImagePageTesting.h"

#include "app/textbook/widgets/canvas/HXWPageControlLayout.h"

#include <gtest/gtest.h>

namespace {
class HXWInteractiveImageRadioPanelLayoutTest : public hxwtest::InteractiveImageOnPageTest {};
}  // namespace

// Options 31 wide 4 apart while they fit between the arrows, 1 apart when not, the text form when even that does
// not fit or past 10 views; on the page the arrows stand at the strip's ends.
TEST_F(HXWInteractiveImageRadioPanelLayoutTest, OptionsFitBetweenTheArrowsOrTurnToText) {
    // The room for options is the stage width less 142. Three views take 3 × 31 + 2 × 4 = 101 of
    // 158 and stay dots. Eleven would need only 381 of 558, yet turn to text because there are
    // more than 10, and so take the full 558.
    struct Case {
        uint64_t views;
        double stageWidth, width, spacing;
        bool text;
    } cases[] = {{8, 500, 276, 4, false}, {8, 380, 238, 1, true}, {11, 700, 558, 4, true}, {3, 300, 101, 4, false}};
    for (const Case& c : cases) {
        std::vector<Ref<HXWInteractiveImageCalloutInfo>> callouts;
        // Starts at 1 because the widget counts one view more than the callouts given: 7 callouts
        // make 8 views.
        for (uint64_t i = 1; i < c.views; ++i)
            callouts.push_back(hxwTestCallout(context.get(), 2, {0, 0}, {{20, 20}, {60, 40}}, {50, 50}));
        ASSERT_TRUE(show(hxwTestInteractiveImage(context.get(), {c.stageWidth, 300}, {{0, 0}, {c.stageWidth, 300}}, callouts)));
        HXWInteractiveImageRadioPanelLayout* strip = layout->transportControlLayout();
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->totalCallouts(), c.views);
        const GFRect page = strip->pageControlFrame();
        EXPECT_DOUBLE_EQ(page.size.width, c.width) << c.views << " in " << c.stageWidth;
        EXPECT_DOUBLE_EQ(page.origin.x, (c.stageWidth - c.width) / 2);
        // Controls 31 high are centred in a strip 44 high, so they start at 6.5.
        EXPECT_DOUBLE_EQ(page.origin.y, (44 - 31) / 2.0);
        EXPECT_DOUBLE_EQ(strip->pageControl()->spacing(), c.spacing) << c.views << " in " << c.stageWidth;
        EXPECT_EQ(strip->pageControl()->forceTextOnly(), c.text) << c.views << " in " << c.stageWidth;
        EXPECT_EQ(strip->prevButtonFrame().origin.x, 0);
        EXPECT_EQ(strip->nextButtonFrame().origin.x, c.stageWidth - 31);
        EXPECT_EQ(strip->controlButtonSize(), (GFSize{31, 31}));
        EXPECT_EQ(strip->geometry()->frame(), (GFRect{{0, 300}, {c.stageWidth, 44}})) << "right under the stage";
    }
}
