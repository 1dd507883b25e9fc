/*
 * Checks the curl rules first as plain arithmetic and then as they act on a live reader. The two
 * rule tests build no reader: they feed positions, offsets and directions straight to the static
 * functions and the press struct. The fixture tests open a book, start a curl by a turn call, a
 * drag or the read-aloud hint, and read the controller's state before the run loop is pumped and
 * again after it. That order matters, because the page offset changes when a turn is decided while
 * the live page views return only when the curl has ended. Spread curls are observed through
 * curlState(), single-page curls through the _manualCurl value.
 */
#include "app/reader/picturebook/FLPictureBookNavigationController+Curls.h"

#include "app/reader/picturebook/FLPictureBookCurlContainerView.h"
#include "app/reader/picturebook/FLPictureBookCurlPageView.h"
#include "app/reader/picturebook/FLPictureBookCurlState.h"
#include "app/reader/picturebook/FLPictureBookNavigationTesting.h"

using namespace pictureBookTest;

// --- The rules -------------------------------------------------------------------------------------------------

TEST(FLPictureBookNavigationController, WhereAPressMayStartACurl) {
    // One press and the expected answer. The offsets count from zero, so with six pages offset 5
    // is the last page and offset 0 the first. A press needs both an edge within the margin and a
    // page to go to on that side; reading right to left swaps which side leads to higher offsets.
    struct Case {
        const char* name;
        GFFloat x;
        bool single, freeZoom, rtl, rendered;
        int64_t offset;
        bool allowed;
    };
    // A spread container 1024 wide (margin 88), a page 768 wide in single-page mode (margin 22); 6 pages.
    const Case cases[] = {
        {"the right edge of a middle spread", 1004, false, false, false, true, 2, true},
        {"the middle of the spread", 512, false, false, false, true, 2, false},
        {"the right edge of the last spread", 1004, false, false, false, true, 5, false},
        {"the left edge of the last spread", 20, false, false, false, true, 5, true},
        {"the left edge of the first page", 20, false, false, false, true, 0, false},
        {"right to left: the left edge of the last page", 20, false, false, true, true, 5, false},
        {"right to left: the right edge of the first page", 1004, false, false, true, true, 0, false},
        {"right to left: the left edge of the first page", 20, false, false, true, true, 0, true},
        {"single page, 30 from the edge", 738, true, false, false, true, 2, false},
        {"single page, 20 from the edge", 748, true, false, false, true, 2, true},
        {"zoomed freely", 1004, false, true, false, true, 2, false},
        {"before the pages have rendered", 1004, false, false, false, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FLPictureBookCurlPress press;
        press.x = c.x;
        // The width decides where the right margin begins. A 1024 spread accepts presses beyond
        // 936 (1024 - 88), so 1004 passes and 512 does not. A 768 page accepts them beyond 746
        // (768 - 22), so 748 passes and 738 does not, although 738 would be well inside a spread's
        // margin.
        press.width = c.single ? 768 : 1024;
        press.singlePageMode = c.single;
        press.freeZoom = c.freeZoom;
        press.rightToLeft = c.rtl;
        press.contentRenderComplete = c.rendered;
        press.pageOffset = c.offset;
        press.pageCount = 6;
        EXPECT_EQ(press.allowed(), c.allowed);
    }
    // A spread shown whole needs half the width; zoomed in, a quarter.
    EXPECT_EQ(FLPictureBookCurlRules::threshold(true), 0.5);
    EXPECT_EQ(FLPictureBookCurlRules::threshold(false), 0.25);
    // The finger travels 0.3 * 1024 = 307.2 points to the left. A quarter of the width is 256, so
    // the curl completes; half is 512, so the same travel falls back.
    EXPECT_TRUE(FLPictureBookCurlState::travelCompletesCurl(1000, 1000 - 0.3 * 1024, 0.25, 1024));
    EXPECT_FALSE(FLPictureBookCurlState::travelCompletesCurl(1000, 1000 - 0.3 * 1024, 0.5, 1024));
}

TEST(FLPictureBookNavigationController, WhereACurlGoes) {
    // The step is added or subtracted first and the result is then clamped to 0 through 5: 4 + 2 =
    // 6 becomes 5, and 1 - 2 = -1 becomes 0.
    EXPECT_EQ(FLPictureBookCurlRules::targetOffset(1, 6, true, 2), 3);
    EXPECT_EQ(FLPictureBookCurlRules::targetOffset(4, 6, true, 2), 5) << "not past the last page";
    EXPECT_EQ(FLPictureBookCurlRules::targetOffset(1, 6, false, 2), 0) << "not before the first";
    EXPECT_EQ(FLPictureBookCurlRules::targetOffset(3, 6, false, 1), 2);
    // The sign comes from comparing the two directions: forward in a left-to-right book and
    // backward in a right-to-left one both raise the offset. The size comes from the zoom alone,
    // two pages for a whole spread and one when zoomed in.
    struct Change {
        bool whole, rtl, forward;
        int64_t change;
    };
    // A forward (right page over) curl goes on in a left-to-right book and back in a right-to-left one.
    for (const Change c : {Change{true, false, true, 2}, Change{true, true, true, -2}, Change{true, false, false, -2},
                           Change{false, false, true, 1}, Change{false, true, false, 1}})
        EXPECT_EQ(FLPictureBookCurlRules::offsetChange(c.whole, c.rtl, c.forward), c.change);
    EXPECT_EQ(FLPictureBookCurlRules::readAloudCorner({1024, 597}, false), (GFPoint{1024, 597}));
    // The hint point lies 50 points inwards and 50 up from the corner: 1024 - 50 = 974 and 597 -
    // 50 = 547. Right to left the corner is at x = 0, so inwards means adding, which gives 50.
    EXPECT_EQ(FLPictureBookCurlRules::readAloudHintPoint({1024, 597}, false), (GFPoint{974, 547}));
    EXPECT_EQ(FLPictureBookCurlRules::readAloudHintPoint(FLPictureBookCurlRules::readAloudCorner({1024, 597}, true), true),
              (GFPoint{50, 547}));
}

// --- Curls on the reader -------------------------------------------------------------------------------------------

namespace {
// Shared steps for the tests that curl on an open reader: one check that the live views are back
// in place, and one complete drag from the right edge.
class PictureBookCurlsTest : public PictureBookTouchTest {
protected:
    // The live page views are the book view's again.
    bool livePagesBack() {
        // Compares view identity, so a snapshot or a copy in place of the live view fails. A side
        // without a controller counts as back only when the book view holds nothing there either.
        FLPictureBookView* book = nav->bookView();
        // viewIfLoaded keeps the check from loading a view as a side effect; a missing controller
        // gives null.
        auto viewOf = [](FLContentViewController* c) { return c ? c->viewIfLoaded() : nullptr; };
        return book->leftContentView() == viewOf(nav->leftContentViewController()) &&
               book->rightContentView() == viewOf(nav->rightContentViewController());
    }
    // A finger from the right edge leftwards over the share of the container's width, then lifted.
    void dragFromRightEdge(double share) {
        // The press lands 20 points from the edge, inside the spread margin of 88. The distance is
        // a share of the curl container's width, the same measure the completion threshold uses,
        // so 0.3 and 0.5 can be compared directly.
        const GFFloat from = width() - 20, to = from - GFFloat(share) * nav->curlContainer()->frame().size.width;
        const size_t finger = pressForCurl({from, middle()});
        // Eight even moves let the curl start and follow the finger; the last one lands exactly on
        // the target, so the full share has been travelled when the finger lifts.
        for (int step = 1; step <= 8; ++step) touches->touchMove(finger, {from + (to - from) * step / 8, middle()});
        touches->touchUp(finger);
    }
};
}  // namespace

TEST_F(PictureBookCurlsTest, AnAutomaticCurlTurnsTheLivePagesAndGivesThemBack) {
    ASSERT_TRUE(openSpread("curl-auto"));
    nav->turnToNextPage();
    FLPageCurlManager* curls = nav->pageCurlManager();
    // The curl is queued within the turn call itself, before the run loop is pumped, which lets
    // the checks below see it running.
    ASSERT_EQ(curls->numberOfQueuedCurls(), 1);
    FLPageCurl* curl = curls->pageCurls()[0].get();
    EXPECT_TRUE(curl->forwardCurl());
    EXPECT_FALSE(nav->curlContainer()->isHidden());
    EXPECT_FALSE(nav->scrollView()->isScrollEnabled()) << "no scrolling while a curl runs";
    EXPECT_EQ(nav->curlState(), nullptr) << "an automatic curl's state goes to the driver at once";
    // The turning right page carries the live page 3; the container shows page 5 underneath.
    ASSERT_EQ(curl->existingPages().size(), 2u);
    auto* right = dynamic_cast<FLPictureBookCurlPageView*>(curl->existingPages()[1].get());
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->pageOffset(), 3);
    EXPECT_NE(right->topView(), nullptr);
    // The offset has already moved from 1 to 3 while the curl is still running. Code that reads it
    // during the animation gets the destination.
    EXPECT_EQ(nav->pageOffset(), 3);

    ASSERT_TRUE(settle());
    EXPECT_TRUE(nav->curlContainer()->isHidden());
    EXPECT_EQ(nav->curlContainer()->subviews().size(), 2u) << "the curl's pages are gone";
    EXPECT_TRUE(nav->scrollView()->isScrollEnabled());
    // The offset counts from zero and the shown pages from one, so offset 3 shows pages 4 and 5.
    EXPECT_EQ(shown(), std::make_pair(int64_t(4), int64_t(5)));
    EXPECT_TRUE(livePagesBack());
    // The curl passed is null, so the duration must be answered without reading anything from the
    // curl.
    EXPECT_DOUBLE_EQ(nav->pageCurlManager_durationForCurl(curls, nullptr), 0.4);
}

TEST_F(PictureBookCurlsTest, AFingerCurlLetGoBeforeTheMiddleFallsBackAndPastItTurns) {
    ASSERT_TRUE(openSpread("curl-finger"));
    // The whole spread asks for half its width: 30 % falls back.
    dragFromRightEdge(0.3);
    // Read straight after the release: a curl that falls back never changes the offset.
    EXPECT_EQ(nav->pageOffset(), 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(nav->curlState(), nullptr);
    EXPECT_FALSE(nav->isManualCurlInProgress());
    EXPECT_TRUE(livePagesBack()) << "the pages the finger lifted are the spread's again";
    EXPECT_TRUE(nav->curlContainer()->isHidden());
    EXPECT_EQ(shown(), std::make_pair(int64_t(2), int64_t(3)));
    // 60 % completes: the next spread.
    dragFromRightEdge(0.6);
    // The release has already decided the turn, 1 + 2 = 3, before the animation settles.
    EXPECT_EQ(nav->pageOffset(), 3);
    ASSERT_TRUE(settle());
    EXPECT_EQ(nav->curlState(), nullptr);
    EXPECT_EQ(shown(), std::make_pair(int64_t(4), int64_t(5)));
    EXPECT_TRUE(livePagesBack());
    EXPECT_GE(count("begin"), 1u) << "a finger curl is an interaction";
}

TEST_F(PictureBookCurlsTest, APressAtTheOuterEdgeOfTheLastSpreadStartsNoCurl) {
    // Pages 4 and 5 of five: the spread of offset 3 is the last, though the offset is not the last page's.
    ASSERT_TRUE(openSpread("curl-last", 3, 5));
    // Offset 3 is still below the last offset, 4, so the left page alone would suggest there is
    // more to turn to. The spread's right page is the one that has to be compared with the end of
    // the book.
    const size_t finger = pressForCurl({width() - 20, middle()});
    touches->touchMove(finger, {width() - 400, middle()});
    // Asked after a move of 380 points rather than after the press alone, so a curl that only
    // begins once the finger moves would be caught too.
    EXPECT_EQ(nav->curlState(), nullptr);
    EXPECT_EQ(nav->pageCurlManager()->numberOfQueuedCurls(), 0);
    touches->touchUp(finger);
    // The drag is a swipe instead, and the last spread stays.
    ASSERT_TRUE(settle());
    EXPECT_EQ(shown(), std::make_pair(int64_t(4), int64_t(5)));
}

TEST_F(PictureBookCurlsTest, TheReadAloudCornerIsCompletedByTheNextTurnAndRemovedByOneBack) {
    // Eight pages leave room for two lifts: the turn from offset 3 arrives at pages 6 and 7, and
    // page 8 still gives the corner somewhere to lead.
    ASSERT_TRUE(openSpread("curl-hint", 3, 8));
    nav->curlPageForReadAloud(true);
    FLPictureBookCurlState* hint = nav->curlState();
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->pageCurl(), nullptr);
    EXPECT_TRUE(hint->isForwardCurl());
    EXPECT_TRUE(nav->isManualCurlInProgress());
    // Lifted 50 points from the lower right corner.
    EXPECT_NEAR(hint->pageCurl()->percent(), 50 / hint->rightPage()->frame().size.width, 0.01);
    EXPECT_EQ(hint->manualCurlStartPosition(), (GFPoint{nav->curlContainer()->bounds().size.width,
                                                        nav->curlContainer()->bounds().size.height}));
    // The next turn completes the lifted curl instead of starting one.
    Ref<FLPageCurl> lifted(hint->pageCurl());
    nav->turnToNextPage();
    // Still one curl, the lifted one. A second would mean that the turn had started its own beside
    // it.
    EXPECT_EQ(nav->pageCurlManager()->numberOfQueuedCurls(), 1);
    EXPECT_FALSE(obValueForKey(nav.get(), "_curlPageForReadAloud").boolValue());
    ASSERT_TRUE(settle());
    EXPECT_EQ(lifted->state(), FLPageCurlStateFinished);
    EXPECT_EQ(nav->pageOffset(), 5);
    EXPECT_EQ(nav->curlState(), nullptr);
    EXPECT_EQ(shown(), std::make_pair(int64_t(6), int64_t(7)));

    // Lifted again, a turn back lowers it and curls back.
    nav->curlPageForReadAloud(true);
    ASSERT_NE(nav->curlState(), nullptr);
    nav->turnToPreviousPage();
    // The hint's state is dropped at once, although lowering the corner and curling back still
    // need time; settle() waits for both before the offset is read as 5 - 2 = 3.
    EXPECT_EQ(nav->curlState(), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(nav->pageOffset(), 3);
    EXPECT_EQ(shown(), std::make_pair(int64_t(4), int64_t(5)));
    EXPECT_TRUE(livePagesBack());
}

TEST_F(PictureBookCurlsTest, TheCornerAskedForDuringACurlLiftsOnceItHasEnded) {
    ASSERT_TRUE(openSpread("curl-hint-later"));
    nav->turnToNextPage();
    nav->curlPageForReadAloud(true);
    EXPECT_EQ(nav->curlState(), nullptr) << "not while the turn runs";
    // Long enough for the running turn, with its duration of 0.4, to end and for the postponed
    // lift to follow.
    OBTestPump::runFor(1);
    ASSERT_NE(nav->curlState(), nullptr);
    EXPECT_EQ(nav->pageOffset(), 3);
    EXPECT_TRUE(nav->curlState()->isForwardCurl());
    // Withdrawing the hint lowers the corner without turning, so the offset stays at 3 and the
    // live pages go back to the book view.
    nav->curlPageForReadAloud(false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(nav->curlState(), nullptr);
    EXPECT_TRUE(livePagesBack());
    EXPECT_EQ(nav->pageOffset(), 3);
}

TEST_F(PictureBookCurlsTest, RightToLeftTheCornerLiftsOnTheLeftAndTheNextTurnCompletesIt) {
    ASSERT_TRUE(openSpread("curl-hint-rtl", 1, 6, true));
    nav->curlPageForReadAloud(true);
    FLPictureBookCurlState* hint = nav->curlState();
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->isForwardCurl()) << "reading goes on to the left";
    EXPECT_EQ(hint->manualCurlStartPosition().x, 0);
    // Holds its own reference, so the curl's final state can still be read after the manager has
    // dropped it from the queue.
    Ref<FLPageCurl> lifted(hint->pageCurl());
    nav->turnToPreviousPage();  // visually left: the next pages of a right-to-left book
    EXPECT_EQ(nav->pageCurlManager()->numberOfQueuedCurls(), 1);
    ASSERT_TRUE(settle());
    // A backward curl in a right-to-left book raises the offset: 1 + 2 = 3.
    EXPECT_EQ(nav->pageOffset(), 3);
    ASSERT_EQ(nav->pageCurlManager()->numberOfQueuedCurls(), 0);
    EXPECT_EQ(lifted->state(), FLPageCurlStateFinished) << "completed from the far side, not cancelled";
    // The pair is given as left then right, so the higher page number comes first here.
    EXPECT_EQ(shown(), std::make_pair(int64_t(5), int64_t(4)));
}

TEST_F(PictureBookCurlsTest, InSinglePageModeEveryTurnIsASinglePageCurl) {
    ASSERT_TRUE(open(pictureBook("curl-single", 6, false), false, 1, NF));
    ASSERT_TRUE(nav->inSinglePageMode());
    nav->turnToNextPage();
    FLPageCurlManager* curls = nav->pageCurlManager();
    ASSERT_EQ(curls->numberOfQueuedCurls(), 1);
    EXPECT_TRUE(curls->pageCurls()[0]->forwardCurl());
    EXPECT_EQ(curls->pageCurls()[0]->container(), nav->singlePageCurlContainer());
    EXPECT_FALSE(nav->singlePageCurlContainer()->isHidden());
    // Single-page mode moves one page for each turn, 1 + 1 = 2, and as with spreads the offset
    // moves as soon as the curl is queued.
    EXPECT_EQ(nav->pageOffset(), 2);
    OBTestPump::runFor(1);
    ASSERT_EQ(curls->numberOfQueuedCurls(), 0);
    EXPECT_TRUE(nav->singlePageCurlContainer()->isHidden());
    EXPECT_FALSE(nav->scrollView()->isScrollEnabled()) << "single-page mode keeps scrolling off";
    // Backward, the previous page comes over as the back page.
    nav->turnToPreviousPage();
    ASSERT_EQ(curls->numberOfQueuedCurls(), 1);
    EXPECT_FALSE(curls->pageCurls()[0]->forwardCurl());
    EXPECT_NE(curls->pageCurls()[0]->backPage(), nullptr);
    OBTestPump::runFor(1);
    ASSERT_EQ(curls->numberOfQueuedCurls(), 0);
    EXPECT_EQ(nav->pageOffset(), 1);
}



TEST_F(PictureBookCurlsTest, RotatingDuringAFingerCurlKillsItAndGivesTheLivePagesBack) {
    ASSERT_TRUE(openSpread("curl-rotate"));
    const size_t finger = pressForCurl({width() - 20, middle()});
    // Two moves, 100 and then 200 points from the press, leave the curl under way with the finger
    // still down.
    touches->touchMove(finger, {width() - 120, middle()});
    touches->touchMove(finger, {width() - 220, middle()});
    ASSERT_NE(nav->curlState(), nullptr);
    ASSERT_EQ(nav->pageCurlManager()->numberOfQueuedCurls(), 1);
    EXPECT_EQ(nav->bookView()->rightContentView(), nullptr) << "the lifted page is in the curl";
    // No transition coordinator is passed and nothing is pumped before the checks, so the curl
    // must be removed and the live views returned before this call ends.
    nav->viewWillTransitionToSize_withTransitionCoordinator({768, 1024}, nullptr);
    EXPECT_EQ(nav->curlState(), nullptr);
    EXPECT_EQ(nav->pageCurlManager()->numberOfQueuedCurls(), 0);
    EXPECT_TRUE(livePagesBack());
    // The finger lifts after its curl has gone. The late release must find no curl to complete and
    // must leave the restored pages alone.
    touches->touchUp(finger);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(livePagesBack());
}

TEST_F(PictureBookCurlsTest, InSinglePageModeAFingerCurlTurnsOnePagePastAQuarter) {
    ASSERT_TRUE(open(pictureBook("curl-single-finger", 6, false), false, 1, NF));
    ASSERT_TRUE(nav->inSinglePageMode());
    touches = UXTouchDriver::driverForWindow(window.get());
    UXView* container = nav->singlePageCurlContainer();
    // Ten points from the edge is inside the single-page margin of 22.
    const GFFloat edge = width() - 10;
    // The rounds depend on each other: 0.15 is below the quarter and leaves offset 1, from which
    // 0.35 then turns to 1 + 1 = 2.
    for (const auto& [share, offset] : {std::pair{0.15, int64_t(1)}, std::pair{0.35, int64_t(2)}}) {
        SCOPED_TRACE(share);
        const size_t finger = pressForCurl({edge, middle()});
        const GFFloat to = edge - GFFloat(share) * container->frame().size.width;
        for (int step = 1; step <= 8; ++step) touches->touchMove(finger, {edge + (to - edge) * step / 8, middle()});
        // A single-page finger curl is held in this value, so it is read by key here.
        ASSERT_NE(obValueForKey(nav.get(), "_manualCurl").objectPointer(), nullptr);
        EXPECT_TRUE(nav->isManualCurlInProgress());
        touches->touchUp(finger);
        EXPECT_EQ(nav->pageOffset(), offset);
        OBTestPump::runFor(1);
        ASSERT_EQ(nav->pageCurlManager()->numberOfQueuedCurls(), 0);
        EXPECT_FALSE(nav->isManualCurlInProgress());
        EXPECT_TRUE(container->isHidden());
        // A press is refused until the pages have rendered, so the next round has to wait for
        // them.
        ASSERT_TRUE(waitForPages());
    }
    // Location 3 and length 1: offset 2 shows the third page alone.
    EXPECT_EQ(nav->visiblePages(), OBMakeRange(3, 1));
}

TEST_F(PictureBookCurlsTest, InSinglePageModeTheCornerTurnsOnOrGoesBackOnceLowered) {
    ASSERT_TRUE(open(pictureBook("curl-single-hint", 6, false), false, 2, NF));
    ASSERT_TRUE(nav->inSinglePageMode());
    nav->curlPageForReadAloud(true);
    // Reads the value anew on each call, since the second lift puts a different curl there.
    auto held = [&] { return obValueForKey(nav.get(), "_manualCurl").objectAs<FLPageCurl>(); };
    Ref<FLPageCurl> lifted = held();
    ASSERT_NE(lifted, nullptr);
    EXPECT_TRUE(lifted->forwardCurl());
    EXPECT_GT(lifted->percent(), 0) << "lifted from the lower outer corner";
    nav->turnToNextPage();
    OBTestPump::runFor(1);
    EXPECT_EQ(lifted->state(), FLPageCurlStateFinished);
    EXPECT_EQ(nav->pageOffset(), 3);
    ASSERT_TRUE(waitForPages());
    // Lifted again, a turn back lowers the corner first and then goes back a page.
    nav->curlPageForReadAloud(true);
    lifted = held();
    ASSERT_NE(lifted, nullptr);
    // This takes two animations in turn, each given its own pump: the lifted curl is cancelled
    // first, and only then does the page go back, 3 - 1 = 2.
    nav->turnToPreviousPage();
    OBTestPump::runFor(1);
    EXPECT_EQ(lifted->state(), FLPageCurlStateCancelled);
    OBTestPump::runFor(1);
    EXPECT_EQ(nav->pageOffset(), 2);
    EXPECT_EQ(nav->pageCurlManager()->numberOfQueuedCurls(), 0);
}
