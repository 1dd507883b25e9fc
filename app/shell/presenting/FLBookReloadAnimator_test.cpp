/*
 * Drives whole transitions on the manual clock and samples the opacities on screen at chosen
 * moments. begin() sets up the two readers and starts the transition, runTo() moves to a time
 * counted from that start, and the tests call bookContentDidLoad themselves or leave the limit to
 * do it. The expected times are sums of the animator's constants: 0.4 s before the spinner, 0.3 s
 * for its fade, 0.85 s for the old view and 5 s for the limit.
 */
#include "app/shell/presenting/FLBookReloadAnimator.h"

#include "app/shell/presenting/FLPresentingTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransitionContext.h"

#include <cmath>

namespace {

// A real swap of one reader's container for another's in a headless window, on the manual clock.
class FLBookReloadAnimatorTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<UXViewController> root = UXViewController::make();
    Ref<UXViewController> oldBook = UXViewController::make();
    Ref<UXViewController> newBook = UXViewController::make();
    Ref<UXTransitionContext> context;
    Ref<FLBookReloadAnimator> animator = FLBookReloadAnimator::make();
    bool completed = false;
    double start = 0;

    void begin() {
        window->setRootViewController(root.get());
        root->view()->addSubview(oldBook->view());
        oldBook->view()->setFrame(root->view()->bounds());
        start = OBClock::shared().now();
        context = presentingtest::runTransition(oldBook.get(), newBook.get(), root->view(), animator.get(), completed);
    }
    // A test can end with the transition still running; clearing the completion first keeps it
    // from reaching fixture members that are about to go.
    void TearDown() override {
        if (context) context->setCompletion(nullptr);
        UXToolkitTest::TearDown();
    }
    // Takes a time since begin(), not a step: after runTo(0.2), runTo(0.45) runs for another 0.25
    // s.
    void runTo(double t) { OBTestPump::runFor(start + t - OBClock::shared().now()); }
    static double shownAlpha(UXView* view) {
        if (!view) return -1;
        // A view's own alpha jumps to the end value as soon as an animation starts; the
        // presentation layer holds the value in flight. The -1 for a missing view lies outside the
        // opacity range.
        Ref<UXLayer> shown = view->layer()->presentationLayer();
        return shown ? shown->opacity() : view->alpha();
    }
    double spinner() { return shownAlpha(animator->spinnerView()); }
    double oldAlpha() { return shownAlpha(oldBook->view()); }
};

}  // namespace

TEST_F(FLBookReloadAnimatorTest, TheNewReaderGoesInUnderTheOld) {
    begin();
    runTo(0.05);
    EXPECT_DOUBLE_EQ(animator->transitionDuration(context.get()), 0.85);
    ASSERT_EQ(newBook->view()->superview(), root->view());
    EXPECT_EQ(root->view()->subviews().at(0).get(), newBook->view());
    EXPECT_EQ(animator->spinnerView()->superview(), root->view());
    // A portrait screen: the spinner is 112 points scaled by the width / 1024, centred.
    EXPECT_DOUBLE_EQ(animator->spinnerView()->frame().size.width, std::round(112 * 768.0 / 1024));
    EXPECT_NEAR(animator->spinnerView()->center().x, 384, 0.5);
}

// Content within 0.4 s: no spinner ever shows, yet the old view waits the spinner's 0.3 s hide (to 0.5 s)
// before fading.
TEST_F(FLBookReloadAnimatorTest, ContentWithinTheSpinnerDelayShowsNoSpinner) {
    begin();
    runTo(0.2);
    animator->bookContentDidLoad();
    struct Row { double t; double spinnerMax; bool oldFull; };
    // Content comes at 0.2 s, the hide runs to 0.5 s and the fade to 1.35 s. So the old view is
    // still full at 0.45 s, is fading at 0.6 s and has gone by 3 s.
    const Row rows[] = {{0.45, 0, true}, {0.6, 0, false}, {0.9, 0, false}, {3, 0, false}};
    for (const Row& row : rows) {
        runTo(row.t);
        SCOPED_TRACE(row.t);
        EXPECT_LE(spinner(), row.spinnerMax);
        if (row.oldFull) EXPECT_DOUBLE_EQ(oldAlpha(), 1);
        else EXPECT_LT(oldAlpha(), 1);
    }
    EXPECT_TRUE(completed);
}

// Content after 2 s: the spinner fades in from 0.4 s, out when the content comes, then the old view fades
// over 0.85 s.
TEST_F(FLBookReloadAnimatorTest, ContentAfterTwoSecondsShowsTheSpinnerMeanwhile) {
    begin();
    struct Row { double t; double spinnerMin, spinnerMax; };
    // The spinner starts at 0.4 s and is full at 0.7 s, so 0.55 s falls in the middle of its fade.
    const Row waiting[] = {{0.35, 0, 0}, {0.55, 0.01, 0.99}, {0.75, 1, 1}, {1.9, 1, 1}};
    for (const Row& row : waiting) {
        runTo(row.t);
        SCOPED_TRACE(row.t);
        EXPECT_GE(spinner(), row.spinnerMin);
        EXPECT_LE(spinner(), row.spinnerMax);
    }
    EXPECT_TRUE(animator->waitingForContentLoaded());
    animator->bookContentDidLoad();
    animator->bookContentDidLoad();  // a second report changes nothing
    // The report came at 1.9 s, so the spinner hides until 2.2 s and the old view fades until 3.05
    // s. The samples fall within the hide (2.15 s), within the fade (2.7 s) and after its end
    // (3.25 s).
    runTo(2.15);
    EXPECT_LT(spinner(), 1);
    EXPECT_DOUBLE_EQ(oldAlpha(), 1);
    runTo(2.3 + 0.4);
    EXPECT_LT(oldAlpha(), 1);
    EXPECT_FALSE(completed);
    runTo(2.3 + 0.85 + 0.1);
    EXPECT_TRUE(completed);
}

TEST_F(FLBookReloadAnimatorTest, AReaderThatNeverReportsIsGivenUpOnAfterFiveSeconds) {
    begin();
    runTo(4.9);
    EXPECT_FALSE(animator->contentLoaded());
    runTo(5.1);
    EXPECT_TRUE(animator->contentLoaded());
    // The limit at 5 s, plus 0.3 s and 0.85 s, ends the transition at 6.15 s.
    runTo(6.5);
    EXPECT_TRUE(completed);
}

TEST_F(FLBookReloadAnimatorTest, AReportAfterTheAnimatorIsGoneDoesNothing) {
    Weak<FLBookReloadAnimator> weak(animator.get());
    begin();
    animator->bookContentDidLoad();
    runTo(2);
    ASSERT_TRUE(completed);
    // The fixture's references to the context and the animator both go, so only the pending
    // timers, which hold it weakly, still know of the animator.
    context = nullptr;
    animator = nullptr;
    runTo(6);  // the cancelled 5 s limit finds nothing
    EXPECT_EQ(weak.lock(), nullptr);
}

TEST_F(FLBookReloadAnimatorTest, AnEmptyContainerScalesTheSpinnerByItsWidth) {
    Ref<UXView> empty = UXView::make({{0, 0}, {0, 0}});
    OBAssertionCapture reports;
    // begin() is not used because the container must be this empty view. Its ratio falls back to
    // 1.0, which selects the height, and 0 / 768 makes the side 0.
    context = presentingtest::runTransition(oldBook.get(), newBook.get(), empty.get(), animator.get(), completed);
    OBTestPump::runFor(0.05);
    EXPECT_DOUBLE_EQ(animator->aspectRatio(), 1.0);
    EXPECT_DOUBLE_EQ(animator->spinnerView()->frame().size.width, 0);
    EXPECT_TRUE(reports.contains("Invalid container view size: "));
}
