/*
 * Drives the page container with simulated touches and clicks and checks what a recording reader
 * hears of them. Each test calls show() first, because the turn zones depend on the device idiom
 * and on the page size. Gestures then go through a touch driver on the window, the test pump lets
 * the results arrive, and the strings in reader->calls are compared. The reader keeps its records
 * across gestures in a test, so they are cleared before a gesture whose calls are to be judged
 * alone. In these strings 0 means forward or the right-hand side, and 1 means back or the
 * left-hand side.
 */
#include "FLBookContainerView.h"

#include "FLPageTurningTesting.h"
#include "FLPageTurningViewController.h"

#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <gtest/gtest.h>

namespace {

// Counts the taps of a recognizer around the pages.
class TCornerTapHeard : public OBObject {
public:
    int taps = 0;
    void tapped(OBObject*) { ++taps; }
};

class BookContainerViewTest : public pageturningtest::PageTurningFixture {
protected:
    // Starts from the saved model each time, so a field not set here never carries over from an
    // earlier case. The model is installed before the pages are shown, so that they are laid out
    // for the new device.
    void show(PSDeviceIdiom idiom, GFSize size) {
        PSDeviceModel m = saved;
        m.idiom = idiom;
        m.screenWidth = size.width;
        m.screenHeight = size.height;
        PSDevice::currentDevice()->setModel(m);
        showPages(size);
    }
    // Looked up on each call rather than kept, so a test that calls show() repeatedly asks the
    // pages now in place.
    FLBookContainerView* container() { return pages->bookContainerView(); }
    // Returns a copy of what this one tap caused: older calls are cleared first, and the pump is
    // drained before reading so that queued work has run.
    std::vector<std::string> tapAt(GFPoint p) {
        reader->calls.clear();
        UXTouchDriver::driverForWindow(window.get())->tap(p);
        OBTestPump::drain();
        return reader->calls;
    }
};

TEST_F(BookContainerViewTest, ZonesFollowTheDeviceAndOrientation) {
    struct Case {
        const char* name;
        PSDeviceIdiom idiom;
        GFSize size;
        GFPoint point;
        int64_t zone;
    };
    // The tablet rows share x = 100 to separate the orientations: it lies inside the 110 wide
    // portrait zone but outside the 82 wide landscape one. In the last row x = 20 is below the
    // inset of 30, so the top band does not apply and the side zone wins.
    const Case cases[] = {
        {"phone right edge", PSDeviceIdiomPhone, {375, 667}, {360, 400}, FLBookContainerView::ZoneRight},
        {"phone left edge", PSDeviceIdiomPhone, {375, 667}, {10, 400}, FLBookContainerView::ZoneLeft},
        {"phone middle", PSDeviceIdiomPhone, {375, 667}, {190, 400}, FLBookContainerView::ZoneNone},
        {"phone top band", PSDeviceIdiomPhone, {375, 667}, {100, 20}, FLBookContainerView::ZoneNone},
        {"phone top corner inside the inset", PSDeviceIdiomPhone, {375, 667}, {20, 20}, FLBookContainerView::ZoneLeft},
        {"bookmark corner", PSDeviceIdiomPhone, {375, 667}, {360, 10}, FLBookContainerView::ZoneBookmark},
        {"tablet portrait zone is 110 wide", PSDeviceIdiomPad, {768, 1024}, {100, 500}, FLBookContainerView::ZoneLeft},
        {"tablet landscape zone is 82 wide", PSDeviceIdiomPad, {1024, 768}, {100, 500}, FLBookContainerView::ZoneNone},
        {"tablet landscape band spares 30 each side", PSDeviceIdiomPad, {1024, 768}, {20, 40}, FLBookContainerView::ZoneLeft},
    };
    for (const Case& c : cases) {
        show(c.idiom, c.size);
        EXPECT_EQ(container()->_tapLocationForTouchLocation(c.point), c.zone) << c.name;
        // Takes the pages off the window before the next case puts up its own under another device
        // model.
        window->setRootViewController(nullptr);
    }
}

TEST_F(BookContainerViewTest, TapsInTheSideZonesTurnPagesAndTheRestDoNot) {
    show(PSDeviceIdiomPhone, {375, 667});
    // The middle of a phone's page is left to the content first: it comes back as a click.
    EXPECT_EQ(tapAt({20, 400}), std::vector<std::string>{"tap 1"});
    // The point is in the left zone all the same: the click handed back for it further down does
    // turn.
    EXPECT_TRUE(tapAt({50, 400}).empty()) << "over the text a phone's tap is the page's first";
    EXPECT_EQ(tapAt({360, 400}), std::vector<std::string>{"tap 0"});
    EXPECT_TRUE(tapAt({200, 20}).empty());
    // This point is 10 from the left edge and 7 from the bottom (667 - 660), well within the
    // corner radius of 45.
    EXPECT_TRUE(tapAt({10, 660}).empty()) << "the bottom corners belong to the system";
    EXPECT_TRUE(container()->unhandledClickAtPoint({50, 400}));
    EXPECT_FALSE(container()->unhandledClickAtPoint({190, 400}));

    reader->allowTurns = false;
    EXPECT_TRUE(tapAt({20, 400}).empty()) << "the reader declines the turn";
    reader->calls.clear();
    // The corner is a zone of its own for touches, yet a click there counts as the right-hand
    // side, hence "tap 0".
    EXPECT_TRUE(container()->unhandledClickAtPoint({360, 10}));
    EXPECT_EQ(reader->calls, std::vector<std::string>{"tap 0"}) << "a click in the corner comes without asking";
    // Turns must be allowed again here, or the held tap below would stay silent for the wrong
    // reason.
    reader->allowTurns = true;

    // A tap held longer than 0.3 s turns nothing.
    reader->calls.clear();
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    const size_t finger = touch->touchDown({20, 400});
    // The same point gave "tap 1" for a quick tap, so only the hold of 0.5 s, above the limit of
    // 0.3 s, makes the difference.
    touch->wait(0.5);
    touch->touchUp(finger);
    OBTestPump::drain();
    EXPECT_TRUE(reader->calls.empty());
}

TEST_F(BookContainerViewTest, TheBookmarkCornersTapIsLeftToTheViewsAroundThePages) {
    show(PSDeviceIdiomPhone, {375, 667});
    // The registry is shared, so the static initializer registers the class once per process, even
    // when the test is repeated.
    static const bool registered = [] {
        OBRegistry::shared().def<TCornerTapHeard, OBObject>("TCornerTapHeard").exposed("tapped:", &TCornerTapHeard::tapped);
        return true;
    }();
    (void)registered;
    Ref<TCornerTapHeard> heard = adopt(new TCornerTapHeard());
    Ref<UXTapGestureRecognizer> around =
        UXTapGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(heard.get(), OB_SEL("tapped:"));
    around->setCancelsTouchesInView(false);
    // The recognizer goes on the superview, not on the container, where it would count as external
    // and silence every turn.
    UXView* host = container()->superview();
    ASSERT_NE(host, nullptr);
    host->addGestureRecognizer(around.get());
    EXPECT_TRUE(tapAt({360, 10}).empty()) << "the corner turns nothing";
    EXPECT_EQ(heard->taps, 1) << "the tap recognizer around the pages hears the corner";
    EXPECT_EQ(tapAt({360, 400}), std::vector<std::string>{"tap 0"});
    EXPECT_EQ(heard->taps, 1) << "a side zone's tap is the pages' alone";
    host->removeGestureRecognizer(around.get());
}

TEST_F(BookContainerViewTest, SwipesTurnPagesOutsideTheZonesAndOtherRecognizersSilenceThem) {
    show(PSDeviceIdiomPad, {768, 1024});
    reader->calls.clear();
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    // With zones 110 wide on a 768 wide page the middle runs from 110 to 658, so both swipes start
    // outside the zones and turn directly, without a curl.
    touch->swipe({500, 500}, {-200, 0});
    OBTestPump::drain();
    EXPECT_EQ(reader->calls, std::vector<std::string>{"turn 0"});
    reader->calls.clear();
    touch->swipe({300, 500}, {200, 0});
    OBTestPump::drain();
    EXPECT_EQ(reader->calls, std::vector<std::string>{"turn 1"});

    // It has no target and does nothing itself; being on the container is enough to stop the
    // turns, and removing it brings them back.
    Ref<UXTapGestureRecognizer> other = UXTapGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(nullptr, {});
    container()->addGestureRecognizer(other.get());
    EXPECT_EQ(container()->externalGestureRecognizerCount(), 1u);
    EXPECT_TRUE(tapAt({20, 500}).empty());
    container()->removeGestureRecognizer(other.get());
    EXPECT_EQ(tapAt({20, 500}), std::vector<std::string>{"tap 1"});
}

TEST_F(BookContainerViewTest, AFingerCurlFromASideZoneFinishesPastTheMiddleAndFallsBackBefore) {
    show(PSDeviceIdiomPad, {768, 1024});
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    FLPageCurlManager* curls = pages->pageCurlManager();
    // Slow, and released past the middle: the curl finishes.
    reader->calls.clear();
    // The drag starts in the right zone (740 is beyond 658) and ends at 300, left of the middle at
    // 384.
    touch->pan({740, 500}, {300, 520}, 1.0, 20);
    EXPECT_EQ(reader->calls.front(), "curl forward");
    OBTestPump::runFor(1.0);
    EXPECT_EQ(reader->finishedCurlTypes.back(), FLPageCurlTypeManualForward);
    EXPECT_FALSE(container()->inManualCurl());
    EXPECT_EQ(curls->numberOfQueuedCurls(), 0);
    // Slow, and released before the middle: it falls back, cancelled.
    reader->finishedCurlTypes.clear();
    reader->calls.clear();
    // Released at 600, still right of 384. A curl that falls back is reported as finished too,
    // which is why one entry is expected.
    touch->pan({740, 500}, {600, 500}, 1.0, 20);
    OBTestPump::runFor(1.0);
    ASSERT_EQ(reader->finishedCurlTypes.size(), 1u);
    EXPECT_FALSE(container()->inManualCurl());
    // From the left a page comes back; under a right spine that side turns forward.
    reader->calls.clear();
    touch->pan({20, 500}, {500, 500}, 1.0, 20);
    OBTestPump::runFor(1.0);
    EXPECT_EQ(reader->calls.front(), "curl back");
    // The drag below repeats the previous one exactly, so the spine alone changes its direction.
    pages->setSpineLocation(FLPageTurningViewController::SpineMax);
    reader->calls.clear();
    touch->pan({20, 500}, {500, 500}, 1.0, 20);
    OBTestPump::runFor(1.0);
    EXPECT_EQ(reader->calls.front(), "curl forward");
    // A reader that declines starts none.
    reader->allowTurns = false;
    reader->calls.clear();
    touch->pan({740, 500}, {300, 500}, 1.0, 20);
    OBTestPump::runFor(1.0);
    EXPECT_FALSE(container()->inManualCurl());
    EXPECT_EQ(curls->numberOfQueuedCurls(), 0);
}

// Each gesture on a tablet in portrait, with what the reader hears of it: the turns, and each curl
// that ended, turned over or fallen back.
TEST_F(BookContainerViewTest, GesturesTurnByTheirZoneSpeedAndFingers) {
    struct Case {
        const char* name;
        std::function<void(UXTouchDriver&)> gesture;
        std::vector<std::string> turns;
        std::vector<bool> curls;
    };
    // Puts three fingers 80 apart and moves them together in five steps. With by = -200 each step
    // is 40 to the left, from 400 to 200 in about 0.1 s.
    auto threeFingers = [](UXTouchDriver& touch, GFFloat by) {
        std::vector<size_t> fingers;
        for (int i = 0; i < 3; ++i) fingers.push_back(touch.touchDown({400, 300 + 80.0 * i}));
        for (int step = 1; step <= 5; ++step) {
            for (size_t i = 0; i < fingers.size(); ++i) touch.touchMove(fingers[i], {400 + by * step / 5, 300 + 80.0 * GFFloat(i)});
            touch.wait(0.02);
        }
        for (size_t finger : fingers) touch.touchUp(finger);
    };
    // The three downward drags differ in speed and end point. Ending at x = 720 stays in the right
    // zone, which starts at 658, so the 0.15 s flick turns while the same path over 1 s falls
    // back; ending at 600 leaves the zone.
    const Case cases[] = {
        {"a one-finger swipe from a turn zone turns through the curl", [](UXTouchDriver& t) { t.swipe({740, 500}, {-200, 0}); }, {}, {true}},
        {"a three-finger swipe left turns a chapter on", [&](UXTouchDriver& t) { threeFingers(t, -200); }, {"chapter 0"}, {}},
        {"a three-finger swipe right turns a chapter back", [&](UXTouchDriver& t) { threeFingers(t, 200); }, {"chapter 1"}, {}},
        {"a fast flick down that stays in its zone turns", [](UXTouchDriver& t) { t.pan({750, 500}, {720, 620}, 0.15, 5); }, {}, {true}},
        {"a slow drag down falls back", [](UXTouchDriver& t) { t.pan({750, 500}, {720, 620}, 1.0, 20); }, {}, {false}},
        {"a flick down that leaves its zone falls back", [](UXTouchDriver& t) { t.pan({750, 500}, {600, 620}, 0.6, 6); }, {}, {false}},
        {"a drag while a curl finishes waits for it, then turns",
         [](UXTouchDriver& t) {
             // The pump does not run for the curl's end between the two drags, so the second
             // arrives while the first curl is finishing. It starts no curl of its own and comes
             // out afterwards as a plain "turn 0".
             t.pan({740, 500}, {300, 500}, 0.3, 10);
             t.pan({740, 500}, {600, 500}, 0.05, 2);
         },
         {"turn 0"}, {true}},
    };
    show(PSDeviceIdiomPad, {768, 1024});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader->calls.clear();
        reader->curlsFinished.clear();
        c.gesture(*UXTouchDriver::driverForWindow(window.get()));
        // Gives the curl time to end. All cases share one set of pages, so a curl still running
        // would spoil the next case.
        OBTestPump::runFor(1.0);
        std::vector<std::string> turns;
        // Keeps only the entries with a turn prefix; the "curl" ones are left out because
        // curlsFinished covers them.
        for (const std::string& call : reader->calls)
            if (call.rfind("turn ", 0) == 0 || call.rfind("chapter ", 0) == 0 || call.rfind("tap ", 0) == 0) turns.push_back(call);
        EXPECT_EQ(turns, c.turns);
        EXPECT_EQ(reader->curlsFinished, c.curls);
        EXPECT_FALSE(container()->inManualCurl());
    }
    // A recognizer of other code silences curls and swipes as it does taps.
    Ref<UXTapGestureRecognizer> other = UXTapGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(nullptr, {});
    container()->addGestureRecognizer(other.get());
    reader->calls.clear();
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());
    // Both gestures act when no foreign recognizer is present: this drag curls and the swipe after
    // it turns a page. The unfiltered list must be empty, so not even the start of a curl may
    // reach the reader.
    touch->pan({740, 500}, {300, 500}, 0.3, 10);
    touch->swipe({500, 500}, {-200, 0});
    OBTestPump::runFor(1.0);
    EXPECT_TRUE(reader->calls.empty());
    container()->removeGestureRecognizer(other.get());
}

}  // namespace
