/*
 * Checks the ring by drawing it and sampling pixels around its centre, and checks the wider view
 * that pairs a ring with a button. The first two tests use the fixture's ring; the last two build
 * their own 80 × 40 pair and look at its modes, tint and forwarded settings.
 */
#include "app/mediacore/views/VXRadialProgressButton.h"

#include "app/mediacore/views/VXButtonAndRadialProgress.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <numbers>

class VXRadialProgressButtonTest : public UXToolkitTest {
protected:
    Ref<VXRadialProgressButton> ring = UXView::makeWithFrame<VXRadialProgressButton>({{0, 0}, {28, 28}});
    // Whether the point (from the centre 14, 14) is painted in a 4× picture of the ring.
    bool painted(GFFloat dx, GFFloat dy) {
        // Draws pending changes first, so the picture shows the latest progress. Offsets are in
        // points with y growing downwards: (0, -12.5) reads pixel (56, 6). Keep them within 14 of
        // the centre, since a negative value must not be cast to size_t.
        ring->layer()->displayIfNeeded();
        Ref<UXImage> picture = ring->snapshotImage(4);
        return picture->gfImage()->pixelAt(size_t(4 * (14 + dx)), size_t(4 * (14 + dy))).alpha > 100;
    }
};

TEST_F(VXRadialProgressButtonTest, ArcGrowsClockwiseFromTheTop) {
    ring->setProgressColor(UXColor::blackColor());
    EXPECT_TRUE(painted(0, -12.5));  // the thin circle
    // This point lies about 11.3 points from the centre, inside the thin circle sampled at 12.5,
    // so only the thicker arc can paint it.
    EXPECT_FALSE(painted(8, -8));    // no arc at 0
    ring->setProgress(0.25);
    EXPECT_TRUE(painted(8, -8));     // a quarter: the upper right
    EXPECT_FALSE(painted(8, 8));
    EXPECT_FALSE(painted(-8, -8));
    ring->setProgress(1);
    EXPECT_TRUE(painted(8, 8));
    EXPECT_TRUE(painted(-8, 8));
    EXPECT_TRUE(painted(-8, -8));
    // A whole turn from the top would end at 3π/2, about 4.7124; the expected angle is 0.999 of
    // that.
    EXPECT_DOUBLE_EQ(VXRadialProgressButton::endAngleForProgress(1), 4.707676591404304);
    EXPECT_DOUBLE_EQ(VXRadialProgressButton::endAngleForProgress(0), -std::numbers::pi / 2);
}

TEST_F(VXRadialProgressButtonTest, SameProgressDoesNotRedrawAndColourFallsBackToTint) {
    ring->setProgress(0.4f);
    // Taking the picture leaves the layer clean, so the checks below react to setProgress alone.
    ring->snapshotImage(1);
    EXPECT_FALSE(ring->layer()->needsDisplay());
    ring->setProgress(0.4f);
    EXPECT_FALSE(ring->layer()->needsDisplay());
    ring->setProgress(0.5f);
    EXPECT_TRUE(ring->layer()->needsDisplay());

    ring->setTintColor(UXColor::redColor());
    EXPECT_TRUE(ring->progressColor()->isEqual(UXColor::redColor().get()));
    ring->setProgressColor(UXColor::greenColor());
    ring->setTintColor(UXColor::blueColor());
    EXPECT_TRUE(ring->progressColor()->isEqual(UXColor::greenColor().get()));
    EXPECT_EQ(VXRadialProgressButton::minimumBoundingBox(), (GFSize{28, 28}));
    // The rectangle passed in is ignored and the answer is the button's own bounds.
    EXPECT_EQ(ring->contentRectForBounds({{5, 5}, {1, 1}}), ring->bounds());
}

TEST_F(VXRadialProgressButtonTest, ModesShowOnePartAtATime) {
    Ref<VXButtonAndRadialProgress> both = UXView::makeWithFrame<VXButtonAndRadialProgress>({{0, 0}, {80, 40}});
    struct Case { int32_t mode; bool buttonShown, buttonEnabled, ringShown; int32_t state; };
    const Case cases[] = {{1, true, true, false, 1}, {2, false, false, true, 1}, {3, true, false, false, 1},
                          {0, false, false, false, 0}, {7, false, false, false, 0}, {-1, false, false, false, 0}};
    // One view runs through all the modes in turn, so a part left over from the mode before would
    // fail the next case. Modes outside 1 to 3 hide both parts and read back as 0.
    for (const Case& c : cases) {
        both->setModeState(c.mode);
        EXPECT_EQ(!both->button()->isHidden(), c.buttonShown) << c.mode;
        EXPECT_EQ(both->button()->isEnabled(), c.buttonEnabled) << c.mode;
        EXPECT_EQ(!both->radialProgress()->isHidden(), c.ringShown) << c.mode;
        EXPECT_FALSE(both->radialProgress()->isEnabled()) << c.mode;
        EXPECT_EQ(both->modeState(), c.state) << c.mode;
    }
    // Centred in 80 × 40: (80 - 28) / 2 = 26 and (40 - 28) / 2 = 6.
    EXPECT_EQ(both->radialProgress()->frame(), (GFRect{{26, 6}, {28, 28}}));
}

TEST_F(VXRadialProgressButtonTest, TintReachesTheRingOnlyUntilAColourIsSet) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<VXButtonAndRadialProgress> both = UXView::makeWithFrame<VXButtonAndRadialProgress>({{0, 0}, {80, 40}});
    window->addSubview(both.get());
    both->setTintColor(UXColor::redColor());
    EXPECT_TRUE(both->radialProgress()->progressColor()->isEqual(UXColor::redColor().get()));
    both->setProgressColor(UXColor::greenColor());
    both->setTintColor(UXColor::blueColor());
    EXPECT_TRUE(both->radialProgress()->progressColor()->isEqual(UXColor::greenColor().get()));

    both->setProgress(0.3f);
    EXPECT_FLOAT_EQ(both->radialProgress()->progress(), 0.3f);
    both->setDisableInteraction(true);
    EXPECT_FALSE(both->radialProgress()->showImages());
    EXPECT_FALSE(both->isUserInteractionEnabled());
}
