/*
 * Checks the bar's geometry with worked numbers: fitted size, where controls and dividers land,
 * which cell darkens under a press and how near the ends the arrow may come. Each test fills the
 * fixture's bar through setControls; those that read control frames or mask images call
 * layoutIfNeeded first, because layout produces them. The press test sends a touch through a
 * window, so it also covers the path from button to bar.
 */
#include "app/mediacore/views/VXCalloutBar.h"

#include "app/mediacore/views/VXCalloutButton.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <cmath>

class VXCalloutBarTest : public UXToolkitTest {
protected:
    static std::vector<Ref<UXControl>> buttons(size_t n, GFFloat width = 50) {
        std::vector<Ref<UXControl>> out;
        for (size_t i = 0; i < n; ++i) out.push_back(VXCalloutButton::make({{0, 0}, {width, 38}}));
        return out;
    }
    Ref<VXCalloutBar> bar = UXView::makeWithFrame<VXCalloutBar>({{0, 0}, {200, 52}});
    // One device pixel in points, for example 0.5 at scale 2.
    GFFloat hair = 1 / UXScreen::mainScreen()->scale();
};

TEST_F(VXCalloutBarTest, FittedWidthAndPositions) {
    // The 12 is the two 6-point end margins, which stay without controls; each of the two gaps
    // between three controls adds 13, hence 26 below.
    EXPECT_EQ(VXCalloutBar::sizeThatFitsControls({}), (GFSize{12, 52}));
    auto three = buttons(3);
    EXPECT_EQ(VXCalloutBar::sizeThatFitsControls(three), (GFSize{12 + 150 + 26, 52}));
    bar->setControls(three);
    const int32_t positions[] = {0, 1, 2};
    for (size_t i = 0; i < 3; ++i) {
        auto* b = static_cast<VXCalloutButton*>(three[i].get());
        EXPECT_EQ(b->position(), positions[i]);
        EXPECT_EQ(b->bar(), bar.get());
    }
    auto two = buttons(2);
    bar->setControls(two);
    EXPECT_EQ(static_cast<VXCalloutButton*>(three[0].get())->bar(), nullptr);
    EXPECT_EQ(three[0]->superview(), nullptr);
    // The last of two answers 2, not 1: the value tells the place in the row, not the index.
    EXPECT_EQ(static_cast<VXCalloutButton*>(two[1].get())->position(), 2);
}

TEST_F(VXCalloutBarTest, ControlsSpreadWithDividersBetween) {
    auto three = buttons(3);
    bar->setFrame({{0, 0}, {188, 52}});  // the fitted width: g is 6
    bar->setControls(three);
    bar->setUp(true);
    bar->layoutIfNeeded();
    // With the arrow up the body starts at y 14, and 14 + 38 fills the 52-point bar.
    EXPECT_EQ(three[0]->frame(), (GFRect{{6, 14}, {50, 38}}));
    // At scale 2 this is 68.5, rounded to 69; the divider is then at (56 + 69) / 2 - 0.5 = 62.
    EXPECT_DOUBLE_EQ(three[1]->frame().origin.x, std::round(6 + 12 + 50 + hair));
    GFRect d0 = bar->dividerLineRectForControl(0);
    EXPECT_DOUBLE_EQ(d0.origin.x, std::round((56 + three[1]->frame().origin.x) / 2 - 0.5));
    EXPECT_DOUBLE_EQ(d0.size.width, hair);
    EXPECT_DOUBLE_EQ(bar->dividerLineRectForControl(-1).origin.x, 0);
    EXPECT_DOUBLE_EQ(bar->dividerLineRectForControl(2).origin.x, 188);
    EXPECT_TRUE(bar->blurMaskView()->image());
    EXPECT_TRUE(bar->separatorMaskView()->image());
}

TEST_F(VXCalloutBarTest, PressedCellSpansBetweenItsDividers) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    auto three = buttons(3);
    bar->setFrame({{0, 100}, {188, 52}});
    bar->setControls(three);
    window->addSubview(bar.get());
    commit();
    bar->layoutIfNeeded();
    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    GFRect middle = three[1]->frame();
    // The arrow is down, so the body starts at the bar's y of 100 and this point is the centre of
    // the 50 by 38 button.
    size_t f = finger->touchDown({middle.origin.x + 25, 100 + 19});
    GFRect before = bar->dividerLineRectForControl(0), after = bar->dividerLineRectForControl(1);
    // The cell begins after the left hairline and ends where the right one starts, so it covers
    // neither.
    EXPECT_EQ(bar->highlightRect(), (GFRect{{before.origin.x + hair, 0}, {after.origin.x - before.origin.x - hair, 52}}));
    finger->touchUp(f);
    EXPECT_EQ(bar->highlightRect(), GFRectZero);

    // One control: the cell runs from the left edge (plus a hairline) to the right edge.
    auto one = buttons(1);
    bar->setControls(one);
    bar->setHighlighted_forControl(true, one[0].get());
    EXPECT_EQ(bar->highlightRect(), (GFRect{{hair, 0}, {188 - hair, 52}}));
    // A control outside the list changes nothing.
    bar->setHighlighted_forControl(false, three[0].get());
    EXPECT_EQ(bar->highlightRect(), (GFRect{{hair, 0}, {188 - hair, 52}}));
}

TEST_F(VXCalloutBarTest, ArrowStaysSeventeenPointsFromTheEnds) {
    bar->setControls(buttons(2));
    bar->setUp(false);
    for (GFFloat x : {-40.0, 0.0, 5.0}) {
        bar->setArrowX(x);
        bar->layoutIfNeeded();
        // The blur mask is the shape: the arrow's tip column at 17 is inside it, 5 is not.
        Ref<UXImage> mask = bar->blurMaskView()->image();
        ASSERT_TRUE(mask);
        // Pixels are counted in device units, hence the scale; y 44 is below the 38-point body,
        // where only the arrow is drawn.
        const GFFloat s = mask->scale();
        EXPECT_GT(mask->gfImage()->pixelAt(size_t(17 * s), size_t(44 * s)).alpha, 200) << x;
        EXPECT_LT(mask->gfImage()->pixelAt(size_t(4 * s), size_t(44 * s)).alpha, 40) << x;
    }
}
