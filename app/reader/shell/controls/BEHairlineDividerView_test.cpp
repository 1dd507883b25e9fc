/*
 * Tests the small reader controls together: the hairline divider by geometry and by drawn pixels,
 * then the page number label, segmented control, HUD and swipe recognizer by their defaults.
 * Expected sizes come from the screen's scale or the classes' own constants, so the checks do not
 * depend on one device.
 */
#include "app/reader/shell/controls/BEHairlineDividerView.h"

#include "app/reader/shell/controls/BETableViewCellPageNumberLabel.h"
#include "app/reader/shell/controls/FLInfoHUD.h"
#include "app/reader/shell/controls/FLSegmentedControl.h"
#include "app/reader/shell/controls/FLSwipeGestureRecognizer.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

class ShellSmallViewsTest : public UXToolkitTest {};

TEST_F(ShellSmallViewsTest, HairlineIsOnePixelAlongTheChosenEdge) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<BEHairlineDividerView> line = BEHairlineDividerView::make({{0, 0}, {100, 10}});
    const GFFloat pixel = 1 / UXScreen::mainScreen()->scale();
    // The view is 10 points high, yet the line takes one pixel of that. The size check offers a
    // height of 50 and gets the same thickness back.
    EXPECT_EQ(line->lineRect(), (GFRect{{0, 0}, {100, pixel}}));
    EXPECT_EQ(line->sizeThatFits({100, 50}), (GFSize{100, pixel}));
    line->setHorizontal(false);
    EXPECT_EQ(line->lineRect(), (GFRect{{0, 0}, {pixel, 10}}));
    // Back to horizontal, since the samples below look for the line along the top edge.
    line->setHorizontal(true);
    line->setDividerColor(UXColor::redColor());
    window->addSubview(line.get());
    commit();
    Ref<UXImage> shot = window->snapshotImage();
    ASSERT_TRUE(shot);
    const GFFloat scale = shot->gfImage()->scale();
    // Samples are in pixels, so points are multiplied by the image's scale. At scale 2 they fall
    // at (100, 0), on the line, and (100, 10), halfway down the view and clear of it.
    GFPixel top = shot->gfImage()->pixelAt(size_t(50 * scale), 0);
    GFPixel below = shot->gfImage()->pixelAt(size_t(50 * scale), size_t(5 * scale));
    // Bounds rather than exact values leave room for small colour differences while still
    // requiring a clear red.
    EXPECT_GT(top.red, 200);
    EXPECT_LT(top.green, 60);
    EXPECT_NE(below, top);
    // Null brings back the default colour, so the getter never returns null here.
    line->setDividerColor(nullptr);
    EXPECT_TRUE(line->dividerColor());
}

TEST_F(ShellSmallViewsTest, PageNumberLabelSegmentedControlHUDAndSwipeClass) {
    Ref<BETableViewCellPageNumberLabel> label = BETableViewCellPageNumberLabel::make();
    EXPECT_EQ(label->font()->pointSize(), 17);
    EXPECT_EQ(label->textAlignment(), UXTextAlignmentRight);
    EXPECT_TRUE(label->textColor()->isEqual(
        UXColor::colorWithRed_green_blue_alpha(142 / 255.0, 142 / 255.0, 147 / 255.0, 1).get()));

    Ref<FLSegmentedControl> none = FLSegmentedControl::makeWithItems({});
    EXPECT_EQ(none->numberOfSegments(), 0);
    // Three items give two segments: the number 3 is skipped, and the strings keep their order,
    // with "List" at index 1.
    Ref<FLSegmentedControl> titles = FLSegmentedControl::makeWithItems({OBValue("Grid"), OBValue("List"), OBValue(3)});
    EXPECT_EQ(titles->numberOfSegments(), 2);
    EXPECT_EQ(titles->titleForSegmentAtIndex(1), "List");
    titles->setSelectedSegmentIndex(1);
    EXPECT_EQ(titles->selectedSegmentIndex(), 1);
    // Sent by selector, as a toolbar would do it. True shrinks the control to the mini bar height,
    // and false restores the standard one.
    obSend<void>(titles.get(), OB_SEL("VXToolbarUpdateForMiniBarState:"), true);
    EXPECT_EQ(titles->frame().size.height, FLSegmentedControl::miniBarHeight);
    obSend<void>(titles.get(), OB_SEL("VXToolbarUpdateForMiniBarState:"), false);
    EXPECT_EQ(titles->frame().size.height, UXSegmentedControl::defaultHeight);

    Ref<FLInfoHUD> hud = FLInfoHUD::make({{0, 0}, {120, 40}});
    ASSERT_TRUE(hud->textLabel());
    hud->textLabel()->setText("12 of 40");
    EXPECT_EQ(hud->textLabel()->text(), "12 of 40");
    EXPECT_TRUE(hud->textLabel()->textColor()->isEqual(UXColor::whiteColor().get()));
    ASSERT_TRUE(hud->backgroundView());
    // An alpha below 1 means the page stays partly visible behind the HUD.
    EXPECT_LT(hud->backgroundView()->backgroundColor()->alphaComponent(), 1);

    // Looked up by name, which shows that the class is registered and sits directly under the
    // toolkit's swipe recognizer.
    OBClass* swipe = obClassNamed("FLSwipeGestureRecognizer");
    ASSERT_NE(swipe, nullptr);
    EXPECT_EQ(swipe->superclass(), obClassOf<UXSwipeGestureRecognizer>());
}
