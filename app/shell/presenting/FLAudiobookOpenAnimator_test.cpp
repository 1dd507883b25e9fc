#include "app/shell/presenting/FLAudiobookOpenAnimator.h"

#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLAudiobookTransitionTesting.h"
#include "app/shell/presenting/FLPresentingTesting.h"

#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransitionContext.h"


namespace {

class FLAudiobookOpenAnimatorTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<UXViewController> shelf = UXViewController::make();
    Ref<presentingtest::TNowPlaying> screen = presentingtest::TNowPlaying::make();
    Ref<FLAssetPresentingViewController> container;
    Ref<UXTransitionContext> context;
    Ref<FLAudiobookOpenAnimator> animator;
    bool completed = false;
    double start = 0;

    Ref<FLAudiobookOpenAnimator> make(bool opening) {
        Ref<FLAudiobookOpenAnimator> a = FLAudiobookOpenAnimator::initOpening(opening);
        presentingtest::givePlainCover(a.get());
        return a;
    }
    // With loadFirst the content is reported before the transition begins, so the animation has
    // nothing to wait for. Without it the animator is left waiting until the test reports the
    // content itself.
    void open(bool loadFirst) {
        window->setRootViewController(shelf.get());
        container = FLAssetPresentingViewController::makeWithAssetID_placeholder("A1", screen.get());
        // The frame comes before build(), which sizes the background from the view's bounds.
        screen->view()->setFrame({{0, 0}, {768, 1024}});
        screen->build();
        animator = make(true);
        if (loadFirst) animator->bookContentDidLoad();
        begin(shelf.get(), container.get(), shelf->view()->superview());
    }
    // The opening left completed true, so it is reset before a second animator takes over.
    void close() {
        completed = false;
        animator = make(false);
        begin(container.get(), shelf.get(), container->view()->superview());
    }
    void begin(UXViewController* from, UXViewController* to, UXView* in) {
        start = OBClock::shared().now();
        context = presentingtest::runTransition(from, to, in, animator.get(), completed);
    }
    // Drops the completion so that it cannot run once the fixture is gone. The context is null in
    // a test that starts no transition.
    void TearDown() override {
        if (context) context->setCompletion(nullptr);
        UXToolkitTest::TearDown();
    }
    // Pumps only the time still missing: after runTo(0.5), runTo(0.65) runs about 0.15 s. Times
    // within a test must therefore ascend.
    void runTo(double t) { OBTestPump::runFor(start + t - OBClock::shared().now()); }
    // The presentation layer holds the value on screen in mid-animation, while the view's own
    // alpha already holds the end value. The latter serves when there is no presentation layer.
    static double shown(UXView* view) {
        Ref<UXLayer> p = view->layer()->presentationLayer();
        return p ? p->opacity() : view->alpha();
    }
};

}  // namespace

TEST_F(FLAudiobookOpenAnimatorTest, DurationsByDirection) {
    Ref<FLAudiobookOpenAnimator> opening = make(true), closing = make(false);
    EXPECT_DOUBLE_EQ(opening->transitionDuration(nullptr), 1.2);
    EXPECT_DOUBLE_EQ(closing->transitionDuration(nullptr), 0.8);
    EXPECT_DOUBLE_EQ(opening->controlsFadeDuration(), 0.47);
    EXPECT_DOUBLE_EQ(closing->controlsFadeDuration(), 0.2);
    EXPECT_DOUBLE_EQ(opening->toolbarFadeDuration(), 0.5);
    EXPECT_DOUBLE_EQ(closing->toolbarFadeDuration(), 0.1);
}

// Opening: the zoom from 0 to 0.7 s, the controls from 0.23 to 0.7 s, then the toolbar to 1.2 s.
TEST_F(FLAudiobookOpenAnimatorTest, AnOpeningZoomsThenFadesInControlsAndToolbar) {
    open(true);
    struct Row { double t; double controlsMin, controlsMax, toolbarMin, toolbarMax; };
    // At 0.1 s the controls' fade has not begun (0.7 - 0.47 = 0.23 s), so both groups must be at
    // zero. The toolbar's ceiling of 0.79 at 1.0 s shows that it has not yet reached its final
    // 0.8.
    const Row rows[] = {
        {0.1, 0, 0, 0, 0}, {0.5, 0.01, 0.99, 0, 0}, {0.65, 0.9, 1, 0, 0}, {0.75, 1, 1, 0, 0.2}, {1.0, 1, 1, 0.2, 0.79},
    };
    for (const Row& row : rows) {
        runTo(row.t);
        SCOPED_TRACE(row.t);
        ASSERT_FALSE(completed);
        EXPECT_GE(shown(screen->control1.get()), row.controlsMin);
        EXPECT_LE(shown(screen->control1.get()), row.controlsMax);
        EXPECT_GE(shown(screen->button.get()), row.toolbarMin);
        EXPECT_LE(shown(screen->button.get()), row.toolbarMax);
    }
    runTo(1.4);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(GFAffineTransformIsIdentity(screen->view()->transform()));
    EXPECT_DOUBLE_EQ(screen->background->alpha(), 1);
    // The toolbar ends at the alpha the screen reports, not at 1.
    EXPECT_NEAR(screen->button->alpha(), 0.8, 1e-6);
    EXPECT_EQ(animator->backgroundView(), nullptr) << "the stand-in background is gone";
}

TEST_F(FLAudiobookOpenAnimatorTest, AnOpeningWaitsForTheScreensFirstLayout) {
    open(false);
    // Three seconds is well over the 1.2 s an opening takes, so one that did not wait would have
    // completed by now.
    runTo(3);
    EXPECT_TRUE(animator->waitingForContentLoaded());
    EXPECT_FALSE(completed);
    // Times are now counted from the report, since the animation starts there and not with the
    // transition.
    start = OBClock::shared().now();
    animator->bookContentDidLoad();
    animator->bookContentDidLoad();  // a second report changes nothing
    runTo(1.4);
    EXPECT_TRUE(completed);
}

// Closing scales the screen by the factor fitting its 400 x 400 artwork into the 100 x 150 cover, centred so
// that the artwork lies on the cover.
TEST_F(FLAudiobookOpenAnimatorTest, AClosePutsTheArtworkOnTheShelfCover) {
    open(true);
    runTo(1.4);
    ASSERT_TRUE(completed);
    close();
    runTo(0.05);
    // The smaller of 100 / 400 = 0.25 and 150 / 400 = 0.375 wins, so the whole artwork fits inside
    // the cover.
    EXPECT_DOUBLE_EQ(animator->animationScale(), 0.25);
    const GFAffineTransform t = animator->audiobookToTransform();
    EXPECT_DOUBLE_EQ(t.a, 0.25);
    EXPECT_DOUBLE_EQ(t.d, 0.25);
    // The screen's centre (384, 512) lies 112 below the artwork's (384, 400): a quarter of it below the cover's.
    EXPECT_NEAR(animator->audiobookToCenter().x, 150, 1e-6);
    // The cover's centre is (150, 275) and 112 x 0.25 = 28. No shift is needed in x, as the screen
    // and its artwork share the centre 384.
    EXPECT_NEAR(animator->audiobookToCenter().y, 275 + 28, 1e-6);
    struct Row { double t; bool toolbarGone, controlsGone; };
    // The closing fades last 0.1 s for the toolbar and 0.2 s for the controls, so at 0.15 s only
    // the toolbar has gone.
    const Row rows[] = {{0.05, false, false}, {0.15, true, false}, {0.35, true, true}};
    for (const Row& row : rows) {
        runTo(row.t);
        SCOPED_TRACE(row.t);
        EXPECT_EQ(shown(screen->button.get()) == 0, row.toolbarGone);
        EXPECT_EQ(shown(screen->control1.get()) == 0, row.controlsGone);
    }
    runTo(1.2);
    EXPECT_TRUE(completed);
}
