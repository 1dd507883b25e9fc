/*
 * Checks three small buttons: the skip-back button, the now-playing back button and the button
 * whose background is cropped to its width. Most tests build a button on its own and read its
 * views and images straight after a setter. The spin test also needs a visible window, a touch
 * driver and the test pump, since it follows an animation through time.
 */
#include "app/mediacore/views/VXSkipBackButton.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "app/mediacore/views/VXCroppedBackgroundButton.h"
#include "app/mediacore/views/VXNowPlayingBackButton.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <cmath>
#include <numbers>

class VXSmallButtonsTest : public UXToolkitTest {
protected:
    // Reads the rotation back from the matrix. A half turn may come out as π or -π depending on
    // the sign of a tiny b, so callers compare the absolute value.
    static double angle(UXView* v) { return std::atan2(v->transform().b, v->transform().a); }
};

TEST_F(VXSmallButtonsTest, SkipBackStartsDisabledWithItsBuiltInPictures) {
    Ref<VXSkipBackButton> b = VXSkipBackButton::make();
    EXPECT_FALSE(b->isEnabled());
    ASSERT_TRUE(b->innerImage()->image());
    ASSERT_TRUE(b->spinningOuter()->image());
    EXPECT_FLOAT_EQ(b->innerImage()->alpha(), 0.45);
    EXPECT_FLOAT_EQ(b->spinningOuter()->alpha(), 0.45);
    b->setEnabled(true);
    EXPECT_FLOAT_EQ(b->spinningOuter()->alpha(), 1);
    b->setFrame({{0, 0}, {44, 44}});
    b->layoutIfNeeded();
    GFSize s = b->innerImage()->image()->size();
    // Repeats the layout's arithmetic with the picture's real size, so the test holds if the
    // artwork is replaced by one of another size.
    EXPECT_EQ(b->innerImage()->frame(), (GFRect{{std::trunc((44 - s.width) / 2), std::trunc((44 - s.height) / 2) + 1}, s}));
    EXPECT_EQ(b->spinningOuter()->frame(), b->innerImage()->frame());
}

TEST_F(VXSmallButtonsTest, OtherIntervalsShowOneLabel) {
    Ref<VXSkipBackButton> b = VXSkipBackButton::make();
    b->setFrame({{0, 0}, {44, 44}});
    // Two custom intervals in a row, so that a label left behind by the first would show up.
    b->setTimeInterval(15);
    b->setTimeInterval(45);
    int labels = 0;
    for (const auto& v : b->subviews())
        if (dynamic_cast<UXLabel*>(v.get()) == b->innerLabel() && b->innerLabel()) ++labels;
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(b->innerLabel()->text(), "45");
    EXPECT_EQ(b->innerImage()->superview(), nullptr);
    EXPECT_FLOAT_EQ(b->innerLabel()->alpha(), 0.45);
    b->setTimeInterval(10.7);
    EXPECT_EQ(b->innerLabel()->text(), "10");
    b->setTimeInterval(30);
    // Back at 30 the label is gone and the same picture view is in the button again.
    EXPECT_EQ(b->innerLabel(), nullptr);
    EXPECT_EQ(b->innerImage()->superview(), b.get());
}

TEST_F(VXSmallButtonsTest, TapSpinsTheRingOneTurnOnTheClock) {
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<VXSkipBackButton> b = VXSkipBackButton::make();
    b->setFrame({{100, 100}, {44, 44}});
    b->setEnabled(true);
    window->addSubview(b.get());
    b->setReverseDirection(true);
    EXPECT_DOUBLE_EQ(b->spinningOuter()->transform().a, -1);
    commit();

    Ref<UXTouchDriver> finger = UXTouchDriver::driverForWindow(window.get());
    // The button covers 100 to 144 both ways, so 122 is its centre.
    finger->tap({122, 122});
    // The mirror is dropped: the spin starts from the identity.
    EXPECT_DOUBLE_EQ(std::abs(angle(b->spinningOuter())), std::numbers::pi);
    EXPECT_FLOAT_EQ(b->spinningOuter()->alpha(), 0.5);
    // The delay and the two halves last 0.6 seconds together, so 0.7 runs past the end, including
    // the step that takes the overshoot back.
    OBTestPump::runFor(0.7);
    EXPECT_FLOAT_EQ(b->spinningOuter()->alpha(), 1);
    EXPECT_NEAR(b->spinningOuter()->transform().a, 1, 1e-9);
    EXPECT_NEAR(b->spinningOuter()->transform().b, 0, 1e-9);

    // A finger dragged far out before lifting does not spin it.
    b->spinningOuter()->setAlpha(0.7);
    size_t f = finger->touchDown({122, 122});
    finger->touchMove(f, {300, 400});
    finger->touchUp(f);
    EXPECT_FLOAT_EQ(b->spinningOuter()->alpha(), 0.7);
}

TEST_F(VXSmallButtonsTest, NowPlayingBackButtonInsetsItsBackground) {
    Ref<VXNowPlayingBackButton> b = VXNowPlayingBackButton::button();
    EXPECT_EQ(b->frame(), (GFRect{{0, 0}, {42, 44}}));
    EXPECT_FALSE(b->adjustsImageWhenHighlighted());
    EXPECT_TRUE(b->imageForState(UXControlStateNormal));
    EXPECT_TRUE(b->backgroundImageForState(UXControlStateHighlighted));
    EXPECT_NE(b->backgroundImageForState(UXControlStateHighlighted), b->backgroundImageForState(UXControlStateNormal));
    // The background is 30 points high in a 44 point button, which leaves 14 points, 7 above and 7
    // below.
    EXPECT_EQ(b->backgroundRectForBounds({{0, 0}, {42, 44}}), (GFRect{{0, 7}, {42, 30}}));
    // Compares references, not pixels: two buttons must share one background image.
    EXPECT_EQ(VXNowPlayingBackButton::button()->backgroundImageForState(UXControlStateNormal),
              b->backgroundImageForState(UXControlStateNormal));
}

TEST_F(VXSmallButtonsTest, CroppedBackgroundsFollowTheWidth) {
    Ref<UXImage> art = imageWithSolidColor_atSize(UXColor::redColor().get(), {60, 30});
    Ref<VXCroppedBackgroundButton> b = UXView::makeWithFrame<VXCroppedBackgroundButton>({{0, 0}, {40, 30}});
    b->setBackgroundImage_forState(art, UXControlStateNormal);
    EXPECT_EQ(b->normalImage(), art);
    EXPECT_EQ(b->backgroundImageForState(UXControlStateNormal), art);  // no caps: the image itself

    b->setCapInsets({0, 10, 0, 10});
    ASSERT_TRUE(b->backgroundImageForState(UXControlStateNormal));
    // The 60 point wide art is fitted to the button's 40 points, and the resize below must fit it
    // again to 50 without a new call to the setter.
    EXPECT_DOUBLE_EQ(b->backgroundImageForState(UXControlStateNormal)->size().width, 40);
    b->setFrame({{0, 0}, {50, 30}});
    EXPECT_DOUBLE_EQ(b->backgroundImageForState(UXControlStateNormal)->size().width, 50);

    Ref<UXImage> fitted = b->backgroundImageForState(UXControlStateNormal);
    b->setCapInsets({5, 10, 5, 10});  // top and bottom do not count
    // The same image object coming back shows that a change in the top and bottom insets alone
    // does not rebuild the background.
    EXPECT_EQ(b->backgroundImageForState(UXControlStateNormal), fitted);

    // The caps need 10 + 10 = 20 points and the button has 15. The qualified call reads what the
    // base class holds, and normalImage shows that the source art is kept for a later, wider
    // frame.
    b->setFrame({{0, 0}, {15, 30}});  // caps wider than the button: no background
    EXPECT_FALSE(b->UXButton::backgroundImageForState(UXControlStateNormal));
    EXPECT_EQ(b->normalImage(), art);
}
