/*
 * Steps the opening from a large cover through its reveal, in portrait and in landscape, and reads
 * what is on screen from the presentation layers. begin() skips the zoom and reports the content
 * early, so only the pause in kReveal precedes the reveal. runTo() counts from the clock noted in
 * begin(), and its times must ascend within a test.
 */
#include "app/shell/presenting/FLAudiobookSlideOpenAnimator.h"

#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLAudiobookTransitionTesting.h"
#include "app/shell/presenting/FLPresentingTesting.h"

#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransitionContext.h"

namespace {

// The open from a large cover (no zoom phase) into a stand-in now-playing screen, on the manual clock.
class FLAudiobookSlideOpenAnimatorTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window;
    Ref<UXViewController> shelf = UXViewController::make();
    Ref<presentingtest::TNowPlaying> screen = presentingtest::TNowPlaying::make();
    Ref<FLAssetPresentingViewController> container;
    Ref<UXTransitionContext> context;
    Ref<FLAudiobookSlideOpenAnimator> animator = FLAudiobookSlideOpenAnimator::initOpening(true);
    bool completed = false;
    double start = 0;

    // The size given decides the orientation. The screen gets its frame before build(), which
    // takes the background's size from it.
    void begin(GFSize screenSize) {
        window = makeVisibleWindow(screenSize);
        window->setRootViewController(shelf.get());
        container = FLAssetPresentingViewController::makeWithAssetID_placeholder("A1", screen.get());
        screen->view()->setFrame({{0, 0}, screenSize});
        screen->build();
        presentingtest::givePlainCover(animator.get());
        // Both calls come before the transition starts: the first removes the zoom phase, the
        // second leaves nothing to wait for after the pause.
        animator->setSkipZoomPhase(true);
        animator->bookContentDidLoad();
        start = OBClock::shared().now();
        context = presentingtest::runTransition(shelf.get(), container.get(), shelf->view()->superview(), animator.get(), completed);
    }
    // Drops the completion so that it cannot run once the fixture is gone.
    void TearDown() override {
        if (context) context->setCompletion(nullptr);
        UXToolkitTest::TearDown();
    }
    void runTo(double t) { OBTestPump::runFor(start + t - OBClock::shared().now()); }
    // The view's own frame already holds the end position during an animation, so the presentation
    // layer is preferred.
    static GFRect shownFrame(UXView* view) {
        Ref<UXLayer> p = view->layer()->presentationLayer();
        return p ? p->frame() : view->frame();
    }
    static double shownAlpha(UXView* view) {
        Ref<UXLayer> p = view->layer()->presentationLayer();
        return p ? p->opacity() : view->alpha();
    }
    // The reveal begins after the base's 0.4 s pause.
    static constexpr double kReveal = 0.4;
};

}  // namespace

TEST_F(FLAudiobookSlideOpenAnimatorTest, PortraitCentresTheScreenVerticallyInTheCoverWindow) {
    begin({768, 1024});
    // At 0.01 s into the reveal the views exist but have hardly moved, which the tolerance of 2
    // below allows for.
    runTo(kReveal + 0.01);
    ASSERT_TRUE(animator->secondHalfStarted());
    ASSERT_NE(animator->contentView(), nullptr);
    EXPECT_FALSE(animator->landscape());
    // This frame hides the fixture's start only within this body; runTo() still reads the member.
    const GFRect start = shownFrame(animator->contentView());
    // The cover is 150 high, so the picture starts at y = -437 with its middle in the window.
    EXPECT_NEAR(start.origin.y, (150 - 1024) / 2.0, 2);
    EXPECT_NEAR(start.origin.x, 0, 2);
    EXPECT_EQ(animator->coverShadowView(), nullptr) << "no shadow without the zoom";
    EXPECT_NEAR(shownFrame(animator->coverContainerView()).size.width, 100, 2) << "the cover starts at its own size";
    runTo(kReveal + 3);
    EXPECT_TRUE(completed);
}

TEST_F(FLAudiobookSlideOpenAnimatorTest, LandscapeCentresTheScreenHorizontally) {
    begin({1024, 768});
    runTo(kReveal + 0.01);
    ASSERT_TRUE(animator->landscape());
    ASSERT_NE(animator->contentView(), nullptr);
    const GFRect start = shownFrame(animator->contentView());
    // The cover is 100 wide, so the picture starts at x = -462, and y stays at 0.
    EXPECT_NEAR(start.origin.x, (100 - 1024) / 2.0, 2);
    EXPECT_NEAR(start.origin.y, 0, 2);
    runTo(kReveal + 3);
    EXPECT_TRUE(completed);
}

// The window grows over 0.65 s while the cover flies onto the artwork and dissolves into it; then the
// cover fades over 0.2 s, and the opening ends 0.85 s after the reveal began.
TEST_F(FLAudiobookSlideOpenAnimatorTest, TheCoverFliesOntoTheArtworkThenFades) {
    begin({768, 1024});
    struct Row { double t; double coverMin, coverMax, artMin, artMax; };
    // The first two rows fall within the 0.65 s growth, where the cover stays opaque and the
    // artwork rises over it. The third falls between 0.65 and 0.85 s, where the artwork is full
    // and the cover is fading.
    const Row rows[] = {
        {kReveal + 0.05, 1, 1, 0, 0.5}, {kReveal + 0.6, 1, 1, 0.5, 1}, {kReveal + 0.75, 0.01, 0.99, 1, 1},
    };
    for (const Row& row : rows) {
        runTo(row.t);
        SCOPED_TRACE(row.t);
        ASSERT_FALSE(completed);
        // The artwork view must outlast the growth, since it is removed only when the cover's fade
        // has ended.
        ASSERT_NE(animator->currentCoverView(), nullptr);
        EXPECT_GE(shownAlpha(animator->coverContainerView()), row.coverMin);
        EXPECT_LE(shownAlpha(animator->coverContainerView()), row.coverMax);
        EXPECT_GE(shownAlpha(animator->currentCoverView()), row.artMin);
        EXPECT_LE(shownAlpha(animator->currentCoverView()), row.artMax);
    }
    // The growth is over by now, so the view's own frame can be read: it is the artwork's, 400
    // wide at x = 184.
    const GFRect onArtwork = animator->coverContainerView()->frame();
    EXPECT_NEAR(onArtwork.origin.x, 184, 0.5);
    EXPECT_NEAR(onArtwork.size.width, 400, 0.5);
    // Just 0.05 s after the expected end, by which time the reveal's views must be gone too.
    runTo(kReveal + 0.9);
    EXPECT_TRUE(completed);
    EXPECT_EQ(animator->currentCoverView(), nullptr);
    EXPECT_EQ(animator->revealClipView(), nullptr);
}
