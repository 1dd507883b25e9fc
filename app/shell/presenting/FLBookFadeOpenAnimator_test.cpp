/*
 * Plays book openings on a controlled clock and looks at them at chosen moments. The fixture's
 * begin builds shelf, container and animator and starts the transition; runTo then moves to a time
 * counted from that start, and the test reads what shows. Two tests report the content before the
 * start to follow the zoom and the fade. Two others leave it out to see the wait end, once by a
 * report and once by the time limit.
 */
#include "app/shell/presenting/FLBookFadeOpenAnimator.h"

#include "app/library/booksviews/FLLibraryBookCoverViewController.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLPresentingTesting.h"

#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransitionContext.h"

#include <cmath>

namespace {

// A real open from a shelf into a book's container on the manual clock; the book is its large cover, so
// the test says when the content has loaded.
class FLBookFadeOpenAnimatorTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<UXViewController> shelf = UXViewController::make();
    Ref<FLAssetPresentingViewController> container;
    Ref<UXTransitionContext> context;
    Ref<FLBookFadeOpenAnimator> animator;
    // Handed to runTransition, and read by the tests to learn whether the transition has ended.
    bool completed = false;
    double start = 0;

    void begin(bool loadFirst) {
        window->setRootViewController(shelf.get());
        Ref<FLLibraryBookCoverViewController> cover = FLLibraryBookCoverViewController::initWithCoverImage(FLNavigationPresenter::plainCover());
        container = FLAssetPresentingViewController::makeWithAssetID_placeholder("P1", cover.get());
        animator = FLBookFadeOpenAnimator::initOpening(true);
        presentingtest::givePlainCover(animator.get());
        // Reporting before the transition starts lets the animation begin without a wait;
        // otherwise the animator is left waiting for the test or for its time limit.
        if (loadFirst) animator->bookContentDidLoad();
        // Read immediately before the transition, so that the times given to runTo line up with
        // the animation's own.
        start = OBClock::shared().now();
        context = presentingtest::runTransition(shelf.get(), container.get(), shelf->view()->superview(), animator.get(), completed);
    }
    void TearDown() override {
        // A test may stop in the middle of a transition; dropping the completion keeps it from
        // calling back into a fixture that is being destroyed.
        if (context) context->setCompletion(nullptr);
        UXToolkitTest::TearDown();
    }
    // Takes a time since the start, not a step: after runTo(0.3), runTo(0.8) pumps for the
    // remaining 0.5 s.
    void runTo(double t) { OBTestPump::runFor(start + t - OBClock::shared().now()); }
    // What shows now: the presentation's opacity (the model holds the animation's end at once).
    double bookAlpha() {
        UXView* book = animator->bookContainerView();
        // No container yet gives -1, a value that no real opacity has.
        if (!book) return -1;
        Ref<UXLayer> shown = book->layer()->presentationLayer();
        return shown ? shown->opacity() : book->alpha();
    }
};

}  // namespace

TEST_F(FLBookFadeOpenAnimatorTest, DurationsAndTheirSum) {
    // These exact values hold for a drag coefficient of 1.
    EXPECT_DOUBLE_EQ(FLBookFadeOpenAnimator::zoomDuration(), 0.65);
    EXPECT_DOUBLE_EQ(FLBookFadeOpenAnimator::fadeDuration(), 0.3);
    EXPECT_DOUBLE_EQ(FLBookFadeOpenAnimator::interactiveFadeDuration(), 0.1);
    EXPECT_DOUBLE_EQ(FLBookFadeOpenAnimator::minibarSlideDuration(), 0.2);
    EXPECT_DOUBLE_EQ(FLBookFadeOpenAnimator::initOpening(true)->transitionDuration(nullptr), 0.95);
}

// An opening is the zoom (0 to 0.65 s: the cover flies onto the page's frame, the book hidden) and then the
// book's fade-in (0.65 to 0.95 s).
TEST_F(FLBookFadeOpenAnimatorTest, TheZoomThenTheBookFadesIn) {
    begin(true);
    EXPECT_FALSE(animator->waitingForContentLoaded()) << "content reported before the open starts at once";
    struct Row { double t; bool bookHidden, bookShown; };
    // The first two moments lie inside the zoom, which ends at 0.65 s, and the last two inside the
    // fade, which ends at 0.95 s. The boundary itself is not sampled.
    const Row rows[] = {{0.3, true, false}, {0.6, true, false}, {0.8, false, false}, {0.9, false, false}};
    for (const Row& row : rows) {
        runTo(row.t);
        SCOPED_TRACE(row.t);
        ASSERT_FALSE(completed);
        if (row.bookHidden) EXPECT_DOUBLE_EQ(bookAlpha(), 0);
        else EXPECT_GT(bookAlpha(), 0);
        EXPECT_LT(bookAlpha(), 1);
    }
    // Leaves a quarter of a second beyond the end at 0.95 s for the completion and the teardown.
    runTo(1.2);
    EXPECT_TRUE(completed);
    EXPECT_EQ(animator->contentView(), nullptr) << "the page image is taken down";
    EXPECT_EQ(container->view()->alpha(), 1.0);
}

TEST_F(FLBookFadeOpenAnimatorTest, TheCoverEndsOnThePageFrame) {
    begin(true);
    runTo(0.3);
    UXView* cover = animator->coverContainerView();
    ASSERT_NE(cover, nullptr);
    const GFRect page = animator->contentFrame();
    EXPECT_GT(page.size.width, 100) << "the page frame is the book's, larger than the shelf cover";
    const GFRect midway = cover->layer()->presentationLayer() ? cover->layer()->presentationLayer()->frame() : cover->frame();
    EXPECT_GT(midway.size.width, 100);
    EXPECT_LT(midway.size.width, page.size.width + 0.5);
    // Just after the zoom has ended and before the teardown at 0.95 s, so the cover and the page
    // picture are still there to measure.
    runTo(0.7);
    // The cover keeps its shape: it ends fitted into the page's frame, on its centre.
    const GFSize shown = cover->frame().size;
    // A uniform fit touches the frame in at least one dimension; the two checks that follow make
    // sure it does not stick out in the other.
    EXPECT_TRUE(std::abs(shown.width - page.size.width) < 0.5 || std::abs(shown.height - page.size.height) < 0.5);
    EXPECT_LE(shown.width, page.size.width + 0.5);
    EXPECT_LE(shown.height, page.size.height + 0.5);
    EXPECT_NEAR(cover->center().x, page.origin.x + page.size.width / 2, 0.5);
    EXPECT_NEAR(animator->contentView()->center().y, page.origin.y + page.size.height / 2, 0.5);
    runTo(1.2);
    EXPECT_TRUE(completed);
}

TEST_F(FLBookFadeOpenAnimatorTest, AnOpeningWaitsForTheContentUntilItLoads) {
    begin(false);
    // Well past the 0.95 s of an opening that does not wait, yet short of the 5 s limit, so the
    // wait itself is what is seen.
    runTo(3);
    EXPECT_TRUE(animator->waitingForContentLoaded());
    EXPECT_FALSE(completed);
    const double loadedAt = OBClock::shared().now() - start;
    animator->bookContentDidLoad();
    EXPECT_FALSE(animator->waitingForContentLoaded());
    animator->bookContentDidLoad();  // a second report changes nothing
    // Half a second after the report the zoom is still running and the book has to be hidden,
    // which shows that the animation starts at the report.
    runTo(loadedAt + 0.5);
    EXPECT_DOUBLE_EQ(bookAlpha(), 0);
    runTo(loadedAt + 1.3);
    EXPECT_TRUE(completed);
}

TEST_F(FLBookFadeOpenAnimatorTest, AReaderThatNeverReportsIsWaitedForFiveSeconds) {
    begin(false);
    // Checked on both sides of the limit: at 4.9 s the opening still waits, at 5.05 s it has gone
    // on.
    runTo(FLBookFadeOpenAnimator::kContentWaitLimit - 0.1);
    EXPECT_TRUE(animator->waitingForContentLoaded());
    EXPECT_FALSE(completed);
    runTo(FLBookFadeOpenAnimator::kContentWaitLimit + 0.05);
    EXPECT_FALSE(animator->waitingForContentLoaded()) << "the opening goes on without the report";
    // The animation starts at 5 s and takes 0.95 s, so it is over by 5.95 s, before this check at
    // 6.3 s.
    runTo(FLBookFadeOpenAnimator::kContentWaitLimit + 1.3);
    EXPECT_TRUE(completed);
    EXPECT_EQ(animator->contentView(), nullptr) << "the page image is taken down";
    EXPECT_EQ(container->view()->alpha(), 1.0);
}
