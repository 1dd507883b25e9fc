// The waiting screen in a window: the launch picture at once, the spinner only once the wait has lasted 2 s.
#include "app/shell/root/FLUpgradeViewController.h"

#include "app/shell/root/FLProgressHUDView.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

// Puts the waiting screen into a phone-sized window. Each test calls show() itself, so it can note
// the time or turn the screen before the view loads.
class FLUpgradeViewControllerTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window;
    Ref<FLUpgradeViewController> waiting = FLUpgradeViewController::make();
    FLProgressHUDView* show() {
        window = makeVisibleWindow({375, 667});
        window->setRootViewController(waiting.get());
        // Forces the first layout, which builds the square; without it progressBackground() would
        // still be null.
        window->layoutIfNeeded();
        return dynamic_cast<FLProgressHUDView*>(waiting->view());
    }
    void TearDown() override {
        // Takes the screen out of the window before the toolkit's own teardown.
        if (window) window->setRootViewController(nullptr);
        UXToolkitTest::TearDown();
    }
};

TEST_F(FLUpgradeViewControllerTest, TheLaunchPictureAtOnceTheSpinnerAfterTwoSeconds) {
    // Read before show(), because loading the view starts the timer.
    const double start = OBClock::shared().now();
    FLProgressHUDView* hud = show();
    ASSERT_TRUE(hud);
    EXPECT_EQ(waiting->supportedInterfaceOrientations(), uint64_t(UXInterfaceOrientationMaskAll));
    ASSERT_EQ(waiting->childViewControllers().size(), 1u) << "the launch screen's first screen";
    UXView* picture = waiting->childViewControllers().front()->view();
    ASSERT_FALSE(hud->subviews().empty());
    // The front of the list is the rearmost subview, so the picture lies behind the square.
    EXPECT_EQ(hud->subviews().front().get(), picture) << "under the spinner's square";
    EXPECT_TRUE(GFRectEqualToRect(picture->frame(), hud->bounds()));
    ASSERT_TRUE(hud->progressBackground());
    // The square exists from the first layout but is transparent, with the spinner still.
    EXPECT_EQ(hud->progressBackground()->alpha(), 0);
    EXPECT_FALSE(hud->progressIndicator()->isAnimating());

    // Runs to 1.9 s, just short of the delay; the 0.1 s below completes it.
    OBTestPump::runFor(FLUpgradeViewController::kSpinnerDelay - 0.1);
    EXPECT_FALSE(hud->progressIndicator()->isAnimating()) << "not in the first 2 s";
    EXPECT_EQ(hud->progressBackground()->alpha(), 0);
    // The run loop's timer brings it as the clock reaches 2 s.
    OBTestPump::runFor(0.1);
    ASSERT_TRUE(hud->progressIndicator()->isAnimating());
    EXPECT_GE(OBClock::shared().now() - start, FLUpgradeViewController::kSpinnerDelay);
    // The spinner starts at once, but the square's fade needs its animation committed and then the
    // full 0.25 s before alpha reaches 1.
    commit();
    OBTestPump::runFor(FLProgressHUDView::kFadeDuration);
    EXPECT_EQ(hud->progressBackground()->alpha(), 1) << "faded in";
}

TEST_F(FLUpgradeViewControllerTest, TheSquareStandsAtItsHeightOrInTheMiddle) {
    struct Row {
        bool pad, portrait;
        std::optional<GFFloat> top;
    };
    // Only a phone in landscape has no fixed edge; a tablet has one either way.
    const Row rows[] = {{true, true, 474}, {true, false, 282}, {false, true, 208}, {false, false, std::nullopt}};
    for (const Row& row : rows) EXPECT_EQ(FLProgressHUDView::fixedTopEdge(row.pad, row.portrait), row.top);

    // Here on a phone in portrait: the fixed top edge, half-dark; the square 16 points round the spinner,
    // its corners rounded, centred across.
    FLProgressHUDView* hud = show();
    UXView* square = hud->progressBackground();
    ASSERT_TRUE(square);
    const GFRect frame = square->frame();
    const GFRect spinner = hud->progressIndicator()->bounds();
    EXPECT_EQ(frame.origin.y, 208);
    // The margin counts twice, once on each side: a spinner 38 wide would give 70.
    EXPECT_EQ(frame.size.width, spinner.size.width + 2 * FLProgressHUDView::kSquareMargin);
    // Rounded just as the layout does it, so the comparison can be exact.
    EXPECT_EQ(frame.origin.x, std::round(GFRectGetMidX(hud->bounds()) - frame.size.width / 2));
    EXPECT_EQ(square->layer()->cornerRadius(), FLProgressHUDView::kCornerRadius);
    ASSERT_TRUE(square->backgroundColor());
    // Alpha passes through the colour's components, so it is compared with a small tolerance.
    EXPECT_NEAR(square->backgroundColor()->alphaComponent(), 0.5, 1e-6);
    EXPECT_EQ(hud->progressIndicator()->superview(), square);
    // Relative to the square, not the screen: half its width and height, rounded.
    EXPECT_TRUE(GFPointEqualToPoint(hud->progressIndicator()->center(),
                                    GFPointMake(std::round(frame.size.width / 2), std::round(frame.size.height / 2))));
}

// A phone turned to landscape: the square moves to the middle and is darker.
TEST_F(FLUpgradeViewControllerTest, OnAPhoneInLandscapeTheSquareIsCentredAndDarker) {
    UXScreen* screen = UXScreen::mainScreen();
    screen->setInterfaceOrientation(UXInterfaceOrientationLandscapeLeft);
    // Turns the screen back when the test ends, also when a failed ASSERT returns early, so later
    // tests start in portrait.
    struct Upright {
        UXScreen* screen;
        ~Upright() { screen->setInterfaceOrientation(UXInterfaceOrientationPortrait); }
    } upright{screen};
    FLProgressHUDView* hud = show();
    // show() makes a window of portrait size, so the view is given the turned screen's bounds by
    // hand and laid out again.
    hud->setFrame(screen->bounds());
    hud->layoutIfNeeded();
    commit();
    // A square that already exists is moved by animation, so the clock runs for its whole length
    // before the frame is read.
    OBTestPump::runFor(FLProgressHUDView::kFadeDuration);
    UXView* square = hud->progressBackground();
    ASSERT_TRUE(square);
    const GFRect frame = square->frame();
    // With no fixed edge, both axes come from the middle of the view.
    EXPECT_EQ(frame.origin.y, std::round(GFRectGetMidY(hud->bounds()) - frame.size.height / 2));
    EXPECT_EQ(frame.origin.x, std::round(GFRectGetMidX(hud->bounds()) - frame.size.width / 2));
    EXPECT_NEAR(square->backgroundColor()->alphaComponent(), 0.7, 1e-6);
}

}  // namespace
