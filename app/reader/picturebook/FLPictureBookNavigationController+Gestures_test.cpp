/*
 * Checks the gesture rules at two levels. The first two tests call the plain functions with fixed
 * numbers, mostly on either side of a limit. The others open a spread in a live reader, send
 * touches or question the controller directly, and then look at the page offset, the zoom and the
 * delegate calls logged as "begin" and "toggle". A turn moves the offset by two, as from 1 to 3,
 * and settle() has to come between a turn and the next gesture that relies on its end.
 */
#include "app/reader/picturebook/FLPictureBookNavigationController+Gestures.h"

#include "app/reader/picturebook/FLPictureBookCurlContainerView.h"
#include "app/reader/picturebook/FLPictureBookCurlState.h"
#include "app/reader/picturebook/FLPictureBookNavigationTesting.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXPinchGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouchDriver.h"

using namespace pictureBookTest;

// --- The rules -------------------------------------------------------------------------------------------------

TEST(FLPictureBookNavigationController, TapZones) {
    // Rows are filled in by position, so a new field in the middle shifts all the flags after it.
    // The last number is the expected side: 0 none, 1 left, 2 right.
    struct Case {
        const char* name;
        GFFloat x, bookX;
        bool leftTapNext, rtl, zoomed, ignoreOpposite, single;
        int64_t offset, action;
    };
    // A view 768 wide with tapToTurnWidth 80; the book view spans 0…1200 (mid 600) when zoomed into a page.
    const Case cases[] = {
        {"right edge", 700, 700, false, false, false, false, false, 1, 2},
        {"left edge", 60, 60, false, false, false, false, false, 1, 1},
        {"middle of the whole spread", 400, 400, false, false, false, false, false, 1, 0},
        {"either edge forward, left to right", 60, 60, true, false, false, false, false, 1, 2},
        {"either edge forward, right to left", 700, 700, true, true, false, false, false, 1, 1},
        {"either edge forward: the middle never turns", 400, 900, true, false, true, false, false, 2, 0},
        {"zoomed to the right page, the left page shows", 400, 560, false, false, true, false, false, 2, 1},
        {"the same with opposite pages ignored", 400, 560, false, false, true, true, false, 2, 0},
        {"zoomed to the left page, the right page shows", 400, 640, false, false, true, false, false, 1, 2},
        {"right to left: zoomed to the left page", 400, 640, false, true, true, false, false, 2, 2},
        {"single-page mode turns only at edges", 400, 560, false, false, true, false, true, 2, 0},
        {"the book's own right edge", 400, 1150, false, false, true, true, false, 2, 2},
        {"the book's own left edge", 400, 50, false, false, true, true, false, 2, 1},
    };
    for (const Case& c : cases) {
        // Names the failing row, since the comparison below shows only two numbers.
        SCOPED_TRACE(c.name);
        FLPictureBookTapZones zones;
        zones.x = c.x;
        zones.viewMinX = 0;
        // With these numbers the view's zones are x below 80 and above 688, so 400 is in neither.
        // The book's own zones are below 80 and above 1120, which is why 50 and 1150 turn while
        // 560 and 640 need the opposite-page rule.
        zones.viewMaxX = 768;
        zones.bookX = c.bookX;
        zones.bookMinX = 0;
        zones.bookMidX = 600;
        zones.bookMaxX = 1200;
        zones.turnWidth = 80;
        zones.leftTapTurnsToNext = c.leftTapNext;
        zones.rightToLeft = c.rtl;
        zones.zoomedAboveMinimum = c.zoomed;
        zones.ignoreOppositePage = c.ignoreOpposite;
        zones.singlePageMode = c.single;
        zones.pageOffset = c.offset;
        EXPECT_EQ(zones.action(), c.action);
    }
}

TEST(FLPictureBookNavigationController, DoubleTapAndSwipeRules) {
    using Z = FLPictureBookDoubleTapZoom;
    struct Zoom {
        bool beyond, singleSupported, portrait, onePage;
        Z zoom;
    };
    // The rows take each way through the rule. The third has neither single pages nor portrait, so
    // it returns to the spread; the fourth is portrait but already on one page, so it goes into
    // the point; in the last, single-page support makes no difference because the view is not
    // zoomed past a page.
    const Zoom zooms[] = {{true, true, false, false, Z::TappedPage}, {true, false, true, false, Z::TappedPage},
                          {true, false, false, false, Z::Spread},    {false, false, true, true, Z::IntoPoint},
                          {false, false, false, false, Z::IntoPoint}, {false, true, true, false, Z::TappedPage}};
    for (const Zoom& z : zooms) EXPECT_EQ(FLPictureBookDoubleTapZoomFor(z.beyond, z.singleSupported, z.portrait, z.onePage), z.zoom);

    // A left swipe needs the view at its right end (within 5 points), or single-page mode without a finger curl.
    EXPECT_TRUE(FLPictureBookLeftSwipeBegins(196, 1024, 1225, false, false));
    // The case above reaches 196 + 1024 = 1220, exactly the limit of 1225 - 5; this one stops at
    // 1124.
    EXPECT_FALSE(FLPictureBookLeftSwipeBegins(100, 1024, 1225, false, false));
    EXPECT_TRUE(FLPictureBookLeftSwipeBegins(100, 1024, 1225, false, true));
    // The same position as the line before: a finger curl takes away what single-page mode
    // allowed.
    EXPECT_FALSE(FLPictureBookLeftSwipeBegins(100, 1024, 1225, true, true));

    // The last offset that still counts as the left end; the check below with 6 is the first that
    // does not.
    const FLPictureBookRightSwipe atStart = FLPictureBookRightSwipeFor(5, false, false, false);
    EXPECT_TRUE(atStart.begins);
    EXPECT_FALSE(atStart.turnAfterCurl);
    EXPECT_FALSE(FLPictureBookRightSwipeFor(6, false, false, false).begins) << "zoomed into the middle: the view pans";
    // Offset 0 would let the swipe begin, so it is the curl alone that holds it back.
    const FLPictureBookRightSwipe duringCurl = FLPictureBookRightSwipeFor(0, true, false, false);
    EXPECT_TRUE(duringCurl.cancelSpreadCurl && duringCurl.turnAfterCurl);
    EXPECT_FALSE(duringCurl.begins) << "the turn waits for the curl to fall back";
    // Single-page mode is on here as well, and the single-page curl still wins.
    const FLPictureBookRightSwipe singleCurl = FLPictureBookRightSwipeFor(0, false, true, true);
    EXPECT_TRUE(singleCurl.cancelSinglePageCurl && singleCurl.turnAfterCurl);
    EXPECT_FALSE(singleCurl.begins);
    EXPECT_TRUE(FLPictureBookRightSwipeFor(300, false, false, true).begins) << "single-page mode";
}

// --- Touches on the reader ---------------------------------------------------------------------------------------

using PictureBookGesturesTest = PictureBookTouchTest;

TEST_F(PictureBookGesturesTest, EdgeTapsTurnAndAMiddleTapTogglesTheControls) {
    ASSERT_TRUE(openSpread("gestures"));
    const GFFloat width = window->bounds().size.width, middle = window->bounds().size.height / 2;
    touches->tap({width - 30, middle});
    EXPECT_EQ(nav->pageOffset(), 3) << "the right edge turns to the next spread";
    EXPECT_EQ(count("begin"), 1u);
    EXPECT_EQ(count("toggle"), 0u);
    // The turn must be over before the next tap, or that tap would meet a curl still on screen.
    ASSERT_TRUE(settle());
    touches->tap({30, middle});
    EXPECT_EQ(nav->pageOffset(), 1);
    ASSERT_TRUE(settle());
    // Emptied so that the comparison with the whole log below covers the middle tap alone.
    reader->log.clear();
    quietPages();
    touches->tap({width / 2, middle});
    // A tap in the middle may be the first of a double tap, so the toggle comes only after the
    // interval has run out. Edge taps need no such wait.
    touches->wait(UXTapGestureRecognizer::maximumIntervalBetweenTaps + 0.1);
    EXPECT_EQ(nav->pageOffset(), 1);
    EXPECT_EQ(reader->log, (std::vector<std::string>{"toggle"})) << "no page-change tap in the middle of the whole spread";

    // With either edge turning forward, the left edge turns to the next spread too.
    OBUserDefaults::standardUserDefaults()->setBool(true, "FLLeftTapTurnToNext");
    touches->tap({30, middle});
    touches->wait(UXTapGestureRecognizer::maximumIntervalBetweenTaps + 0.1);
    // The defaults are shared by the whole process, so the setting is taken out again before it
    // can reach other tests.
    OBUserDefaults::standardUserDefaults()->removeObjectForKey("FLLeftTapTurnToNext");
    EXPECT_EQ(nav->pageOffset(), 3);
}

TEST_F(PictureBookGesturesTest, AControlOverThePageKeepsItsTap) {
    ASSERT_TRUE(openSpread("gestures"));
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeSystem);
    // Covers 0 to 60 across and 300 to 360 down. The tap at 30, 330 hits its centre, at a distance
    // from the edge where the bare page would turn.
    button->setFrame({{0, 300}, {60, 60}});
    nav->view()->addSubview(button.get());
    touches->tap({30, 330});
    EXPECT_EQ(nav->pageOffset(), 1) << "neither the page-change tap";
    EXPECT_EQ(count("toggle"), 0u) << "nor the controls tap";
}

TEST_F(PictureBookGesturesTest, ADoubleTapZoomsOutsideTheTurningZonesAndNeverDuringACurl) {
    ASSERT_TRUE(openSpread("gestures"));
    const GFFloat width = window->bounds().size.width, middle = window->bounds().size.height / 2;
    // In the turning zone a double tap is two page turns' taps, never a zoom.
    touches->tap({width - 30, middle}, 2);
    EXPECT_TRUE(nav->isZoomedToSpread());
    // Two turns of two: 1, then 3, then 5.
    EXPECT_EQ(nav->pageOffset(), 5);
    ASSERT_TRUE(settle());
    // While a curl is on screen the double tap does not begin.
    nav->turnToPreviousPage();
    // Without a curl on screen at this moment the next check would prove nothing.
    ASSERT_FALSE(nav->curlContainer()->isHidden());
    // Away from the edges and in the left half, so it is the hidden test of the curl container,
    // not the zone test, that stops the zoom.
    touches->tap({width / 2 - 100, middle}, 2);
    EXPECT_TRUE(nav->isZoomedToSpread());
    ASSERT_TRUE(settle());
    // In landscape, on the whole spread, it zooms a quarter of the way in about the tap.
    quietPages();
    // Both are read before the tap, because the tap changes the zoom they describe.
    const GFFloat z = nav->scrollView()->zoomScale(), top = nav->scrollView()->maximumZoomScale();
    // The scroll view's zoom is relative to the book's own scale, so the two are multiplied before
    // being compared with the single-page scale.
    const GFFloat book = nav->bookView()->scale();
    touches->tap({width / 2 - 100, middle}, 2);
    OBTestPump::runFor(1);
    // Here a quarter of the way lands within reach of one page, so the zoom then settles on it.
    ASSERT_LT(std::fabs(book * (z + (top - z) * 0.25) - nav->singlePageZoomScale()), 0.07);
    EXPECT_TRUE(nav->isZoomedToSinglePage());
    EXPECT_GE(count("begin"), 1u);
}

TEST_F(PictureBookGesturesTest, ARightSwipeDuringAFingerCurlTurnsBackOnceTheCurlHasFallenBack) {
    // Starts at offset 3 so that there is a spread to turn back to.
    ASSERT_TRUE(openSpread("gestures", 3));
    const GFFloat width = window->bounds().size.width, middle = window->bounds().size.height / 2;
    // A finger lifts the right page a little.
    const size_t finger = pressForCurl({width - 20, middle});
    touches->touchMove(finger, {width - 60, middle});
    touches->touchMove(finger, {width - 100, middle});
    // Confirms that the drag really lifted a page, since otherwise the swipe would have no curl to
    // cancel.
    ASSERT_NE(nav->curlState(), nullptr);
    ASSERT_NE(nav->curlState()->pageCurl(), nullptr);
    // A right swipe with another finger cancels it; the turn back waits for the curl to end.
    nav->gestureRecognizerShouldBegin(obValueForKey(nav.get(), "_rightSwipeGestureRecognizer").objectAs<UXGestureRecognizer>().get());
    // Merely asking whether the swipe may begin has cancelled the curl and noted the turn, but the
    // turn itself has not run.
    EXPECT_EQ(nav->pageOffset(), 3);
    touches->touchUp(finger);
    ASSERT_TRUE(settle());
    EXPECT_EQ(nav->pageOffset(), 1) << "turned to the previous spread after the curl fell back";
    // Nothing of the cancelled curl may stay behind once the turn is done.
    EXPECT_EQ(nav->curlState(), nullptr);
    EXPECT_EQ(shown(), std::make_pair(int64_t(2), int64_t(3)));
}

TEST_F(PictureBookGesturesTest, ASwipeTurnsTheSpread) {
    ASSERT_TRUE(openSpread("gestures"));
    const GFFloat width = window->bounds().size.width, middle = window->bounds().size.height / 2;
    // A drag to the left brings the page on the right, and the drag to the right further down
    // undoes it.
    touches->swipe({width / 2 + 100, middle}, {-200, 0});
    EXPECT_EQ(nav->pageOffset(), 3);
    ASSERT_TRUE(settle());
    touches->swipe({width / 2 - 100, middle}, {200, 0});
    EXPECT_EQ(nav->pageOffset(), 1);
    // Each swipe switches scrolling off for the turn and must switch it back on outside
    // single-page mode.
    EXPECT_TRUE(nav->scrollView()->isScrollEnabled());
    EXPECT_GE(count("begin"), 2u);
}


TEST_F(PictureBookGesturesTest, TheWebViewsOwnTapIsToldByItsViewTargetAndAction) {
    ASSERT_TRUE(openSpread("gestures-web"));
    // Searches depth first and returns the first match, or null. It is a std::function because a
    // plain lambda cannot call itself by name.
    std::function<UXView*(UXView*)> documentView = [&](UXView* v) -> UXView* {
        if (obClassNameOf(v) == "WebDocumentView") return v;
        for (const auto& sub : v->subviews())
            if (UXView* found = documentView(sub.get())) return found;
        return nullptr;
    };
    UXView* document = documentView(nav->bookView());
    ASSERT_NE(document, nullptr);
    // All three recognisers sit on the same document view, so the results below can differ only
    // through target and action.
    auto recognizer = [&](OBObject* target, const char* action) {
        Ref<UXTapGestureRecognizer> tap = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(target, obSel(action));
        document->addGestureRecognizer(tap.get());
        return tap;
    };
    Ref<UXTapGestureRecognizer> webTap = recognizer(document, "_singleTapRecognized:");
    Ref<UXTapGestureRecognizer> otherAction = recognizer(document, "somethingElse:");
    Ref<UXTapGestureRecognizer> otherTarget = recognizer(nav.get(), "_singleTapRecognized:");
    EXPECT_TRUE(nav->gestureRecognizerBelongsToWebView(webTap.get()));
    EXPECT_TRUE(nav->isUXWebBrowserViewTapGestureRecognizer(webTap.get()));
    EXPECT_FALSE(nav->isUXWebBrowserViewTapGestureRecognizer(otherAction.get()));
    // Right view and right action, but the controller is the target, so the class test rejects it.
    EXPECT_FALSE(nav->isUXWebBrowserViewTapGestureRecognizer(otherTarget.get()));
    EXPECT_FALSE(nav->isUXWebBrowserTapAndAHalfRecognizer(webTap.get()));

    // The controller's recognisers are fetched by field name, so renaming a field there breaks
    // this lookup and not the build.
    auto ours = [&](const char* field) { return obValueForKey(nav.get(), field).objectAs<UXGestureRecognizer>(); };
    Ref<UXGestureRecognizer> pageChange = ours("_pageChangeTapRecognizer"), controls = ours("_controlsTapRecognizer"),
                             swipe = ours("_leftSwipeGestureRecognizer"), doubleTap = ours("_doubleTapGestureRecognizer");
    // The page's own link tap keeps the page-change tap going, and the controls tap never stops it.
    EXPECT_FALSE(nav->gestureRecognizer_canBePreventedByGestureRecognizer(pageChange.get(), webTap.get()));
    // Same view and same kind of recogniser as webTap: only the action name makes the page-change
    // tap yield.
    EXPECT_TRUE(nav->gestureRecognizer_canBePreventedByGestureRecognizer(pageChange.get(), otherAction.get()));
    EXPECT_FALSE(nav->gestureRecognizer_canPreventGestureRecognizer(controls.get(), webTap.get()));
    EXPECT_TRUE(nav->gestureRecognizer_canPreventGestureRecognizer(controls.get(), otherAction.get()));
    EXPECT_TRUE(nav->gestureRecognizer_canBePreventedByGestureRecognizer(controls.get(), webTap.get()));
    // Swipes and the double tap do not give way to a web single tap, unlike the controls tap
    // above.
    EXPECT_FALSE(nav->gestureRecognizer_canBePreventedByGestureRecognizer(swipe.get(), webTap.get()));
    EXPECT_FALSE(nav->gestureRecognizer_canBePreventedByGestureRecognizer(doubleTap.get(), webTap.get()));
    Ref<UXPinchGestureRecognizer> pinch = UXPinchGestureRecognizer::make();
    // The pinch is attached to no view, which shows that its type alone decides.
    EXPECT_TRUE(nav->isMediaPlayerGestureRecognizer(pinch.get()));
    EXPECT_FALSE(nav->isMediaPlayerGestureRecognizer(webTap.get()));
}

TEST_F(PictureBookGesturesTest, ZoomedPastAPageAnEdgeTapComesBackToThePageInsteadOfTurning) {
    ASSERT_TRUE(openSpread("gestures-beyond"));
    FLPicturdEdorAcrollView* s = nav->scrollView();
    // Zooms without animation to the largest scale; the end-of-zoom callback is then called by
    // hand, so that the controller takes in the new scale.
    nav->zoomToPoint_scale_animated({900, 300}, s->maximumZoomScale(), false);
    nav->scrollViewDidEndZooming_withView_atScale(s, nav->bookView(), s->zoomScale());
    OBTestPump::runFor(1);
    // The zoom must really be past a page, or the edge tap would be an ordinary page turn.
    ASSERT_TRUE(nav->isZoomedBeyondPage());
    touches->tap({width() - 30, middle()});
    OBTestPump::runFor(1);
    EXPECT_EQ(nav->pageOffset(), 1) << "no turn";
    // The tap is used up by zooming back to one page, and the delegate still hears of the
    // interaction.
    EXPECT_TRUE(nav->isZoomedToSinglePage());
    EXPECT_GE(count("begin"), 1u);
}
