/*
 * Runs shelf-to-book openings on a hand-driven clock and checks when the animator starts its
 * reveal, how its spinner behaves and which curves move the cover. Most tests call begin() to
 * start a transition, then step with runTo() to moments just before and just after an expected
 * change. They play the reader by calling bookContentDidLoad() themselves, or never calling it.
 * The expected times build on a zoom of 0.65 s and a pause of 0.4 s, so 1.05 s is the earliest
 * reveal and also the moment the spinner appears.
 */
#include "app/shell/presenting/FLBookSlideOpenAnimator.h"

#include "app/library/booksviews/FLLibraryBookCoverViewController.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLPresentingTesting.h"

#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTransitionContext.h"

#include <array>
#include <cmath>

namespace {

// A real transition from a shelf to a book's container on the manual clock, the book being its large cover
// (a real book view of the library), so the test says when the content has loaded.
class FLBookSlideOpenAnimatorTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<UXViewController> shelf = UXViewController::make();
    Ref<FLLibraryBookCoverViewController> cover;
    Ref<FLAssetPresentingViewController> container;
    Ref<UXTransitionContext> context;
    Ref<FLBookSlideOpenAnimator> animator;
    bool completed = false;
    // The clock reading taken just before the transition runs; every time given to runTo() counts
    // from here.
    double start = 0;

    // The default cover has an aspect of 300 / 450 = 0.67, so tests that don't pass a size use the
    // width rule for the spinner.
    void begin(GFSize coverSize = {300, 450}) {
        // The shelf has to be the window's root first: the transition below runs in the superview
        // of the shelf's view.
        window->setRootViewController(shelf.get());
        cover = FLLibraryBookCoverViewController::initWithCoverImage(FLNavigationPresenter::plainCover());
        container = FLAssetPresentingViewController::makeWithAssetID_placeholder("B1", cover.get());
        animator = presentingtest::slideAnimator(true, coverSize);
        start = OBClock::shared().now();
        context = presentingtest::runTransition(shelf.get(), container.get(), shelf->view()->superview(), animator.get(), completed);
    }
    void TearDown() override {
        if (context) context->setCompletion(nullptr);  // a transition still running must not reach this fixture
        UXToolkitTest::TearDown();
    }
    // Takes a moment since the start, not a step: after runTo(0.3), runTo(1.0) advances the clock
    // by 0.7 s. Times within a test therefore have to rise.
    void runTo(double t) { OBTestPump::runFor(start + t - OBClock::shared().now()); }
    // Gives 0 when there is no spinner, so a value below 1 can mean either fading or gone.
    double spinnerAlpha() { return animator->spinnerView() ? animator->spinnerView()->alpha() : 0; }
    // The control points of every animation running on the cover.
    std::vector<std::array<float, 4>> coverCurves() {
        // Stays empty when the cover's container is gone or nothing with a timing function runs on
        // it. Callers assert that it isn't empty before looping, since a loop over nothing would
        // pass.
        std::vector<std::array<float, 4>> curves;
        UXLayer* layer = animator->coverContainerView() ? animator->coverContainerView()->layer() : nullptr;
        for (const std::string& key : layer ? layer->animationKeys() : std::vector<std::string>{}) {
            Ref<UXAnimation> a = layer->animationForKey(key);
            if (!a || !a->timingFunction()) continue;
            std::array<float, 4> points{};
            // Each control point fills two floats, so the array ends up as x1, y1, x2, y2.
            a->timingFunction()->getControlPointAtIndex_values(1, points.data());
            a->timingFunction()->getControlPointAtIndex_values(2, points.data() + 2);
            curves.push_back(points);
        }
        return curves;
    }
};

}  // namespace

// The content arrives at 0.3 s, inside the zoom, and the reveal still waits for the full pause:
// the probes at 1.0 s and 1.1 s bracket the expected 1.05 s.
TEST_F(FLBookSlideOpenAnimatorTest, ContentDuringTheZoomRevealsAfterThePauseWithoutASpinner) {
    begin();
    runTo(0.3);
    EXPECT_GT(animator->coverContainerView()->alpha(), 0);
    animator->bookContentDidLoad();
    runTo(0.65 + 0.4 - 0.05);
    EXPECT_FALSE(animator->secondHalfStarted());
    runTo(0.65 + 0.4 + 0.05);
    EXPECT_TRUE(animator->secondHalfStarted());
    EXPECT_EQ(animator->spinnerView(), nullptr) << "no spinner";
    runTo(3);
    EXPECT_TRUE(completed);
}

// Content that comes 0.2 s after the spinner began to fade in: the spinner stays its 0.7 s, fades out,
// and the reveal starts when it is gone.
TEST_F(FLBookSlideOpenAnimatorTest, ContentAfterTheSpinnerKeepsItAtLeastItsShortestStay) {
    begin();
    // The spinner begins at 1.05 s; the later times in this test are offsets from that.
    const double spinner = 0.65 + 0.4;
    runTo(spinner + 0.05);
    EXPECT_TRUE(animator->waitingForContentLoaded());
    ASSERT_NE(animator->spinnerView(), nullptr);
    runTo(spinner + 0.2);
    animator->bookContentDidLoad();
    // At 1.7 s the content has been there for 0.45 s, but the shortest stay runs until 1.75 s.
    runTo(spinner + 0.65);
    EXPECT_DOUBLE_EQ(spinnerAlpha(), 1.0) << "still showing";
    // At 1.9 s the fade, from 1.75 s to 2.05 s, is half done, and the reveal must not overlap it.
    runTo(spinner + 0.7 + 0.15);
    EXPECT_LT(spinnerAlpha(), 1.0) << "fading out from 0.7 s";
    EXPECT_FALSE(animator->secondHalfStarted());
    runTo(spinner + 1.0 + 0.05);
    EXPECT_TRUE(animator->secondHalfStarted());
    animator->bookContentDidLoad();  // a second report (the reader's and the 5 s timer's) changes nothing
    runTo(spinner + 4);
    EXPECT_TRUE(completed);
}

// No call to bookContentDidLoad() here, so only the animator's own time limit can end the wait.
TEST_F(FLBookSlideOpenAnimatorTest, AReaderThatNeverReportsIsWaitedForFiveSeconds) {
    begin();
    runTo(4.9);
    EXPECT_FALSE(animator->secondHalfStarted());
    EXPECT_TRUE(animator->waitingForContentLoaded());
    // The upper bound of 6.0 s allows for the zoom, the 5 s limit and the spinner's 0.3 s fade,
    // plus 0.05 s of margin.
    runTo(0.65 + 5 + 0.3 + 0.05);
    EXPECT_TRUE(animator->secondHalfStarted());
    runTo(8);
    EXPECT_TRUE(completed);
    EXPECT_EQ(animator->coverContainerView(), nullptr) << "the transition's views are gone";
    EXPECT_EQ(container->view()->alpha(), 1.0);
}

// A cover whose aspect ratio is above 0.9 sizes the spinner by its height / 768, any other by its width / 1024.
TEST_F(FLBookSlideOpenAnimatorTest, TheSpinnerOfANarrowCoverIsSizedByItsWidth) {
    begin({300, 450});
    runTo(0.65 + 0.4 + 0.05);
    UXView* coverView = animator->coverContainerView();
    // The cover is enlarged by its transform, so its size on screen is its bounds put through that
    // transform. A cover shown 512 points wide would give a spinner of 112 * 512 / 1024 = 56
    // points.
    const GFSize shown = GFRectApplyAffineTransform(coverView->bounds(), coverView->transform()).size;
    EXPECT_DOUBLE_EQ(animator->spinnerSide(), std::round(112 * shown.width / 1024));
    // The spinner's bounds are in the cover's unscaled coordinates; multiplying by the cover's
    // scale gives the side seen on screen.
    EXPECT_DOUBLE_EQ(animator->spinnerView()->bounds().size.width * coverView->transform().a, animator->spinnerSide());
}

TEST_F(FLBookSlideOpenAnimatorTest, TheSpinnerOfASquareCoverIsSizedByItsHeight) {
    // An aspect of 1 is above 0.9, so the height decides: a cover shown 384 points high would give
    // 112 * 384 / 768 = 56.
    begin({300, 300});
    runTo(0.65 + 0.4 + 0.05);
    UXView* coverView = animator->coverContainerView();
    const GFSize shown = GFRectApplyAffineTransform(coverView->bounds(), coverView->transform()).size;
    EXPECT_DOUBLE_EQ(animator->spinnerSide(), std::round(112 * shown.height / 768));
}

TEST_F(FLBookSlideOpenAnimatorTest, TimingsAreTheNominalOnes) {
    EXPECT_DOUBLE_EQ(FLBookSlideOpenAnimator::zoomDuration(), 0.65);
    EXPECT_DOUBLE_EQ(FLBookSlideOpenAnimator::revealDuration(), 0.65);
    EXPECT_DOUBLE_EQ(FLBookSlideOpenAnimator::accessoryFadeDuration(), 0.3);
    EXPECT_DOUBLE_EQ(FLBookSlideOpenAnimator::contentTintFadeDuration(), 0.5);
    Ref<FLBookSlideOpenAnimator> a = FLBookSlideOpenAnimator::initOpening(true);
    // With no context the answer is a fixed nominal figure; the real length depends on when the
    // content loads.
    EXPECT_DOUBLE_EQ(a->transitionDuration(nullptr), 1.6);
}

// Samples the cover at 0.3 s, in the zoom, and at 1.25 s, 0.2 s into the reveal. Reporting the
// content at the first sample keeps the spinner out, so the reveal starts at 1.05 s.
TEST_F(FLBookSlideOpenAnimatorTest, TheZoomAndTheRevealRunOnTheirOwnCurves) {
    begin();
    runTo(0.3);
    const std::vector<std::array<float, 4>> zoom = coverCurves();
    ASSERT_FALSE(zoom.empty());
    for (const auto& c : zoom) EXPECT_EQ(c, (std::array<float, 4>{0.3333f, 0, 0.2f, 1}));
    animator->bookContentDidLoad();
    runTo(0.65 + 0.4 + 0.2);
    ASSERT_TRUE(animator->secondHalfStarted());
    const std::vector<std::array<float, 4>> reveal = coverCurves();
    ASSERT_FALSE(reveal.empty());
    for (const auto& c : reveal) EXPECT_EQ(c, (std::array<float, 4>{0.5423f, 0, 0.3499f, 1}));
    runTo(3);
    EXPECT_TRUE(completed);
}

// Builds the context by hand because begin() always supplies a container view, and this case needs
// a null one.
TEST_F(FLBookSlideOpenAnimatorTest, ATransitionWithoutAContainerViewStillCompletes) {
    cover = FLLibraryBookCoverViewController::initWithCoverImage(FLNavigationPresenter::plainCover());
    container = FLAssetPresentingViewController::makeWithAssetID_placeholder("B1", cover.get());
    animator = presentingtest::slideAnimator(true);
    start = OBClock::shared().now();
    bool ended = false;
    Ref<UXTransitionContext> c = UXTransitionContext::make(shelf.get(), container.get(), nullptr, true);
    c->setAnimator(animator.get());
    c->setCompletion([&](bool) { ended = true; });
    c->run();
    animator->bookContentDidLoad();
    // Steps by half seconds and stops as soon as the completion has run, giving up after 7.5 s.
    for (double t = 0.5; t < 8 && !ended; t += 0.5) runTo(t);
    EXPECT_TRUE(ended);
}
