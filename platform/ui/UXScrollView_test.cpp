/*
 * Drives a scroll view with synthetic touches and a pumped run loop, then checks offsets, zoom
 * scales, insets and the order of the callbacks. Most tests share a fixture that puts one scroll
 * view with tall content in a visible window, attaches a recording delegate and sends fingers
 * through a touch driver. Gestures only start a motion; the offset moves on as the run loop is
 * pumped, so a test reads state right after a gesture, pumps, then reads the end state. Subclasses
 * registered with the runtime check that overrides are reached by message dispatch, and the inset
 * test at the end builds its own window.
 */
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXPinchGestureRecognizer.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXTouchDriver.h"

#include <cmath>

namespace {

// Writes down the delegate messages, runs of did-scroll as one.
class TScrollRecorder : public OBObject, public UXScrollViewDelegate {
public:
    // Messages in the order they arrived. It holds only what the overrides below note: will begin
    // zooming, did zoom and adjusted inset changes have no override here, so they never show up in
    // an expected list.
    std::vector<std::string> calls;
    // The target the scroll view worked out by itself, kept before any replacement, so a test can
    // compare it with where the motion ends.
    GFPoint proposedTarget{};
    // While set, each drag that ends is sent here instead of to its own target. It stays in force
    // for later drags until a test changes it.
    std::optional<GFPoint> moveTargetTo;
    // Null means the delegate offers nothing to zoom, which alone is enough to keep the scroll
    // view from pinching.
    Ref<UXView> zoomView;
    bool allowTop = true;
    void note(const std::string& c) {
        // The number of did-scroll messages depends on how many moves and frames ran, so a run
        // counts once. A scroll after some other message is written down again, which is how one
        // drag with its deceleration shows two.
        if (c == "scroll" && !calls.empty() && calls.back() == "scroll") return;
        calls.push_back(c);
    }
    void scrollViewDidScroll(UXScrollView*) override { note("scroll"); }
    void scrollViewWillBeginDragging(UXScrollView*) override { note("willBeginDragging"); }
    void scrollViewWillEndDragging_withVelocity_targetContentOffset(UXScrollView*, GFPoint, GFPoint* target) override {
        note("willEndDragging");
        // The read has to come before the write on the next line, as both go through the same
        // pointer.
        proposedTarget = *target;
        if (moveTargetTo) *target = *moveTargetTo;
    }
    void scrollViewDidEndDragging_willDecelerate(UXScrollView*, bool decelerate) override {
        note(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(UXScrollView*) override { note("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(UXScrollView*) override { note("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(UXScrollView*) override { note("didEndScrollingAnimation"); }
    UXView* viewForZoomingInScrollView(UXScrollView*) override { return zoomView.get(); }
    void scrollViewDidEndZooming_withView_atScale(UXScrollView*, UXView*, GFFloat) override { note("didEndZooming"); }
    bool scrollViewShouldScrollToTop(UXScrollView*) override { return allowTop; }
    void scrollViewDidScrollToTop(UXScrollView*) override { note("didScrollToTop"); }
};

// Gives the recorder's methods their selector names. The work sits in the initializer of a local
// static, so it runs once per process although each test's set-up calls this function.
void registerTestClasses() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TScrollRecorder, OBObject>("TScrollRecorder")
            .adopts("UXScrollViewDelegate")
            .exposed("scrollViewDidScroll:", &TScrollRecorder::scrollViewDidScroll)
            .exposed("scrollViewWillBeginDragging:", &TScrollRecorder::scrollViewWillBeginDragging)
            .exposed("scrollViewWillEndDragging:withVelocity:targetContentOffset:",
                     &TScrollRecorder::scrollViewWillEndDragging_withVelocity_targetContentOffset)
            .exposed("scrollViewDidEndDragging:willDecelerate:", &TScrollRecorder::scrollViewDidEndDragging_willDecelerate)
            .exposed("scrollViewWillBeginDecelerating:", &TScrollRecorder::scrollViewWillBeginDecelerating)
            .exposed("scrollViewDidEndDecelerating:", &TScrollRecorder::scrollViewDidEndDecelerating)
            .exposed("scrollViewDidEndScrollingAnimation:", &TScrollRecorder::scrollViewDidEndScrollingAnimation)
            .exposed("viewForZoomingInScrollView:", &TScrollRecorder::viewForZoomingInScrollView)
            .exposed("scrollViewDidEndZooming:withView:atScale:", &TScrollRecorder::scrollViewDidEndZooming_withView_atScale)
            .exposed("scrollViewShouldScrollToTop:", &TScrollRecorder::scrollViewShouldScrollToTop)
            .exposed("scrollViewDidScrollToTop:", &TScrollRecorder::scrollViewDidScrollToTop);
        return true;
    }();
    (void)once;
}

class UXScrollViewTest : public UXToolkitTest {
protected:
    // With the safe area left out and no content inset, the top offset is 0 and the largest is
    // 5000 − 480 = 4520, the numbers the tests count on. The scroll view holds its delegate
    // weakly, so the fixture's own reference keeps the recorder alive.
    void SetUp() override {
        registerTestClasses();
        window = makeVisibleWindow({320, 480});
        scroll = UXScrollView::make({{0, 0}, {320, 480}});
        scroll->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);  // offsets as the content's
        scroll->setContentSize({320, 5000});
        window->addSubview(scroll.get());
        recorder = adopt(new TScrollRecorder());
        scroll->setDelegate(recorder.get());
        driver = UXTouchDriver::driverForWindow(window.get());
    }
    // Five seconds outlast the motions these tests start. At the normal rate a
    // 1000-points-a-second flick slows to 5 points a second after ln(200) / ln(1 / 0.998) ≈ 2650
    // ms, and springs and page settling take 0.3 s.
    void settle() {
        OBTestPump::runFor(5);
    }
    Ref<UXWindow> window;
    Ref<UXScrollView> scroll;
    Ref<TScrollRecorder> recorder;
    Ref<UXTouchDriver> driver;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(UXScrollViewTest, APanCallsBackInOrderAndDeceleratesToItsTarget) {
    driver->pan({160, 400}, {160, 100}, 0.3, 10);
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_FALSE(scroll->isTracking());
    GFFloat proposed = recorder->proposedTarget.y;
    // The finger covers 300 points in 0.3 s. The travel after it is 1000 · (1 − 5/1000) / (1000 ·
    // 0.002002) ≈ 497, so the target is near 797; the bound of 700 leaves room for a measured
    // velocity somewhat below 1000.
    EXPECT_GT(proposed, 300 + 400);  // a 1000-points-a-second flick travels about 500 more
    settle();
    EXPECT_EQ(recorder->calls, (Calls{"willBeginDragging", "scroll", "willEndDragging", "didEndDragging decelerate",
                                      "willBeginDecelerating", "scroll", "didEndDecelerating"}));
    // The motion ends on the very target the delegate was shown, not merely close to it, hence the
    // exact comparison.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, proposed);
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(UXScrollViewTest, AFingerThatStopsADecelerationCountsAsDeceleratingUntilItLiftsOrDrags) {
    driver->pan({160, 400}, {160, 100}, 0.3, 10);
    ASSERT_TRUE(scroll->isDecelerating());
    // About three frames: the view is moving, and far from the end of a deceleration that takes
    // more than two seconds.
    OBTestPump::runFor(0.05);
    const size_t finger = driver->touchDown({160, 240});
    const GFFloat stoppedAt = scroll->contentOffset().y;
    // Half a second is long enough for a motion that was still running to show up as a changed
    // offset.
    OBTestPump::runFor(0.5);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, stoppedAt) << "the finger stopped the motion";
    // The motion itself is over; what still answers yes is the flag for a finger that caught a
    // deceleration, which lasts until that finger lifts or drags.
    EXPECT_TRUE(scroll->isDecelerating()) << "the stopping touch is no tap on the content";
    EXPECT_TRUE(scroll->isTracking());
    driver->touchUp(finger);
    EXPECT_FALSE(scroll->isDecelerating());

    // A finger on a resting view, or one that drags on from the stop, is not decelerating.
    const size_t resting = driver->touchDown({160, 240});
    EXPECT_FALSE(scroll->isDecelerating());
    driver->touchUp(resting);
    driver->pan({160, 400}, {160, 100}, 0.3, 10);
    OBTestPump::runFor(0.05);
    const size_t dragging = driver->touchDown({160, 240});
    ASSERT_TRUE(scroll->isDecelerating());
    // Four moves of 10 points make 40 points upwards, enough for the pan to begin and turn the
    // catching touch into a drag.
    for (int i = 1; i <= 4; ++i) {
        driver->touchMove(dragging, {160, 240 - 10.0 * i});
        OBTestPump::runFor(0.02);
    }
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_FALSE(scroll->isDecelerating());
    driver->touchUp(dragging);
    settle();
}

TEST_F(UXScrollViewTest, TheMainLoopRunsInTheTrackingModeFromTheTouchUntilTheDragHasSettled) {
    int plain = 0;
    std::vector<std::string> modes;
    // The two timers tell the modes apart: this one fires only while the loop runs in the default
    // mode, the other fires in the tracking mode too and writes down which mode it found.
    auto defaultOnly = OBTimer::timerWithTimeInterval_repeats_block(0.05, true, [&](OBTimer*) { plain++; });
    OBRunLoop::mainRunLoop()->addTimer_forMode(defaultOnly.get(), OBDefaultRunLoopMode);
    auto inCommon = OBTimer::timerWithTimeInterval_repeats_block(0.05, true, [&](OBTimer*) {
        modes.push_back(OBRunLoop::mainRunLoop()->currentMode());
    });
    OBRunLoop::mainRunLoop()->addTimer_forMode(inCommon.get(), OBRunLoopCommonModes);

    const size_t finger = driver->touchDown({160, 400});
    // Cleared after the finger is down, so ticks from before the touch cannot count against the
    // zero expected below.
    plain = 0;
    modes.clear();
    OBTestPump::runFor(0.2);
    EXPECT_EQ(plain, 0) << "a finger is down on the scroll view";
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.back(), std::string(UXTrackingRunLoopMode));
    for (int i = 1; i <= 10; ++i) {
        driver->touchMove(finger, {160, 400 - 30.0 * i});
        OBTestPump::runFor(0.03);
    }
    driver->touchUp(finger);
    ASSERT_TRUE(scroll->isDecelerating());
    // Well inside the deceleration, which needs about 2.6 s from this speed.
    OBTestPump::runFor(0.2);
    EXPECT_EQ(plain, 0) << "still decelerating";
    settle();
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_GT(plain, 0) << "settled: the default mode runs again";
    EXPECT_EQ(modes.back(), std::string(OBDefaultRunLoopMode));

    // A control that tracks a finger holds the mode too, and gives it back when the finger lifts.
    Ref<UXControl> control = UXControl::make({{0, 0}, {100, 44}});
    // Added after the scroll view, so it lies in front, and the press at (50, 22), its centre,
    // reaches the control rather than the scrolling content.
    window->addSubview(control.get());
    const size_t press = driver->touchDown({50, 22});
    modes.clear();
    OBTestPump::runFor(0.1);
    EXPECT_TRUE(control->isTracking());
    EXPECT_EQ(modes.back(), std::string(UXTrackingRunLoopMode));
    driver->touchUp(press);
    modes.clear();
    OBTestPump::runFor(0.1);
    EXPECT_EQ(modes.back(), std::string(OBDefaultRunLoopMode));
    // Both blocks capture locals by reference, so the timers have to stop before the function
    // returns and those locals are gone.
    defaultOnly->invalidate();
    inCommon->invalidate();
}

// A tap taken by another recognizer makes the scroll view's pan fail before the finger lifts: the pan hears no end
// of the touch, yet the scroll view stops tracking and the default mode runs again.
TEST_F(UXScrollViewTest, APanThatFailedBeforeTheFingerLiftedStopsTracking) {
    Ref<UXView> content = UXView::make({{0, 0}, {320, 480}});
    scroll->addSubview(content.get());
    Ref<UXTapGestureRecognizer> tap = UXTapGestureRecognizer::make();
    content->addGestureRecognizer(tap.get());
    int plain = 0;
    auto defaultOnly = OBTimer::timerWithTimeInterval_repeats_block(0.05, true, [&](OBTimer*) { plain++; });
    OBRunLoop::mainRunLoop()->addTimer_forMode(defaultOnly.get(), OBDefaultRunLoopMode);
    // The second round starts from whatever the first left behind, so a tracking state or run loop
    // mode that was not given back would show here as well.
    for (int i = 0; i < 2; ++i) {
        driver->tap({160, 240});
        EXPECT_FALSE(scroll->isTracking()) << "tap " << i;
        // Reset after the tap, so only ticks that come once the finger is up count as proof that
        // the default mode is back.
        plain = 0;
        OBTestPump::runFor(0.2);
        EXPECT_GT(plain, 0) << "tap " << i << ": the default mode runs";
    }
    defaultOnly->invalidate();
}

TEST_F(UXScrollViewTest, WillEndDraggingMayMoveTheTargetWithinTheContent) {
    recorder->moveTargetTo = GFPoint{0, 1000};
    driver->pan({160, 400}, {160, 100}, 0.3, 10);
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 1000);
    // Far past the end of the content. The scroll view limits the moved target to the largest
    // offset, 5000 − 480 = 4520.
    recorder->moveTargetTo = GFPoint{0, 1e6};
    driver->pan({160, 400}, {160, 100}, 0.3, 10);
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 5000 - 480);
}

TEST_F(UXScrollViewTest, PagingEndsOnAPage) {
    scroll->setContentSize({320 * 5, 480});
    scroll->setPagingEnabled(true);
    struct Case {
        GFFloat from, to;
        double duration;
        GFFloat page;
    } cases[] = {{300, 180, 1.0, 0}, {300, 200, 0.1, 320}, {300, 60, 1.0, 320}};
    // The first drag covers 120 points at 120 points a second, too slow for a flick, and 120 / 320
    // = 0.375 rounds back to page 0. The second covers only 100 points but at 1000 points a
    // second, so it turns the page. The third, 240 points at 240 a second, passes the 200 limit,
    // and 0.75 of a page is nearest to 320 as well.
    for (const auto& c : cases) {
        // The second case ends on the page at 320, so without this the third would start there and
        // its expected page would be wrong.
        scroll->setContentOffset({0, 0});
        driver->pan({c.from, 200}, {c.to, 200}, c.duration, 10);
        settle();
        EXPECT_DOUBLE_EQ(scroll->contentOffset().x, c.page) << c.from << " to " << c.to << " in " << c.duration;
    }
}

TEST_F(UXScrollViewTest, ABouncedDragSpringsBack) {
    // Downwards from the top edge, so the whole drag lies past the content: 200 points at half
    // pace give −100.
    driver->pan({160, 100}, {160, 300}, 1.0, 10);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -100);  // half the finger's pace past the edge
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    scroll->setBounces(false);
    size_t f = driver->touchDown({160, 100});
    // Without bouncing the offset stays pinned at the edge, yet the gesture goes on, which is why
    // the view still counts as dragging below.
    driver->touchMove(f, {160, 150});
    driver->touchMove(f, {160, 250});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_TRUE(scroll->isDragging());
    driver->touchUp(f);
    scroll->setBounces(true);
    f = driver->touchDown({160, 100});
    // The same moves as before, now with bouncing on: the finger is 50 and then 150 points past
    // the edge, and the offset follows the total distance, not only the last move.
    driver->touchMove(f, {160, 150});
    driver->touchMove(f, {160, 250});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -75);  // half the 150 past the top edge
    driver->touchUp(f);
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
}

TEST_F(UXScrollViewTest, AScrollViewThatCannotZoomLeavesThePinchToTheViewsAroundIt) {
    // A pinch of the window's own, as an open book's container has around its pages.
    struct Outer : OBObject {
        int began = 0;
        // A recognizer calls its target for later states too, so only the began state is counted
        // and one pinch adds at most one.
        void heard(UXGestureRecognizer* r) { began += r->state() == UXGestureRecognizerStateBegan; }
    };
    static const bool once = [] {
        OBRegistry::shared().def<Outer, OBObject>("TScrollOuterPinchTarget").exposed("heard:", &Outer::heard);
        return true;
    }();
    (void)once;
    Ref<Outer> target = make<Outer>();
    window->addGestureRecognizer(UXGestureRecognizer::makeWithTarget_action<UXPinchGestureRecognizer>(target.get(), OB_SEL("heard:")).get());
    struct Case {
        bool zoomView;
        GFFloat maximum;
        bool outerBegins;
    };
    // Pinching needs both a view from the delegate and limits that differ. The first case lacks
    // the view, the second has the limits 1 and 1, and in both the window's recognizer gets the
    // pinch. The third has both, so the scroll view takes it.
    const Case cases[] = {{false, 3, true}, {true, 1, true}, {true, 3, false}};
    for (const Case& c : cases) {
        recorder->zoomView = c.zoomView ? UXView::make({{0, 0}, {320, 480}}) : nullptr;
        if (c.zoomView) scroll->addSubview(recorder->zoomView.get());
        scroll->setMinimumZoomScale(1);
        scroll->setMaximumZoomScale(c.maximum);
        target->began = 0;
        driver->pinch({160, 240}, 200, 100);
        EXPECT_EQ(target->began, c.outerBegins ? 1 : 0) << c.zoomView << " " << c.maximum;
        // Takes this case's view out and puts the scale back to 1, so the next case does not start
        // from a zoomed view or with a leftover subview.
        if (recorder->zoomView) recorder->zoomView->removeFromSuperview();
        scroll->setZoomScale(1);
    }
}

TEST_F(UXScrollViewTest, PinchZoomsWithinTheLimits) {
    recorder->zoomView = UXView::make({{0, 0}, {320, 480}});
    scroll->addSubview(recorder->zoomView.get());
    scroll->setContentSize({320, 480});
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(3);
    // The fingers spread to four times their distance, which asks for scale 4; the maximum of 3
    // holds and the content width becomes 320 · 3 = 960.
    driver->pinch({160, 240}, 100, 400);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3);
    EXPECT_DOUBLE_EQ(scroll->contentSize().width, 960);
    EXPECT_FALSE(scroll->isZooming());
    // A tenth of the distance asks for 3 · 0.1 = 0.3, below the minimum, so the scale ends at 1.
    driver->pinch({160, 240}, 300, 30);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "didEndZooming"), 2);
    // The class's own ceiling of 200 applies to the limit itself, not only to the scale.
    scroll->setMaximumZoomScale(1000);
    EXPECT_DOUBLE_EQ(scroll->maximumZoomScale(), 200);
    // Refused as not a number, so the scale keeps the 1 the second pinch left.
    scroll->setZoomScale(NAN);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
}

TEST_F(UXScrollViewTest, AnimatedZoomsMoveTheScaleAndOffsetTogetherAndEndWithTheirCallback) {
    recorder->zoomView = UXView::make({{0, 0}, {320, 480}});
    scroll->addSubview(recorder->zoomView.get());
    scroll->setContentSize({320, 480});
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(4);
    scroll->setZoomScale_animated(2, true);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1) << "nothing moves before the first frame";
    // Split in two halves so that the scale can be seen between its ends, and the end callback
    // seen to be still outstanding.
    OBTestPump::runFor(UXScrollView::animationDuration / 2);
    EXPECT_GT(scroll->zoomScale(), 1);
    EXPECT_LT(scroll->zoomScale(), 2);
    EXPECT_TRUE(recorder->calls.empty() || recorder->calls.back() != "didEndZooming");
    OBTestPump::runFor(UXScrollView::animationDuration / 2);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    EXPECT_DOUBLE_EQ(scroll->contentSize().width, 640);
    EXPECT_DOUBLE_EQ(recorder->zoomView->transform().a, 2);
    ASSERT_FALSE(recorder->calls.empty());
    EXPECT_EQ(recorder->calls.back(), "didEndZooming");

    // Zooming to a rectangle lands with its centre in the middle, at the scale that fits it; past the
    // limits the scale stops at them.
    recorder->calls.clear();
    // An 80 by 120 rectangle fits 320 by 480 at scale 4, which is also the maximum. Its centre
    // (140, 260) lies at (560, 1040) in the scaled content; less half the bounds that gives the
    // offset (400, 800), within the largest offset (960, 1440), so no limit shifts it.
    scroll->zoomToRect_animated({{100, 200}, {80, 120}}, true);  // in the view's own points
    OBTestPump::runFor(UXScrollView::animationDuration);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 4);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 140 * 4 - 160);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 260 * 4 - 240);
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "didEndZooming"), 1);

    // Not animated, at once.
    scroll->setZoomScale_animated(1, false);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
    // At scale 1 the content is as large as the bounds again, so (0, 0) is the only offset left
    // and the old (400, 800) has to be pulled back.
    EXPECT_EQ(scroll->contentOffset(), (GFPoint{0, 0}));
}

TEST_F(UXScrollViewTest, AnimatedOffsetsEndWithTheirCallback) {
    scroll->setContentOffset_animated({0, 500}, true);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    OBTestPump::runFor(UXScrollView::animationDuration);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 500);
    EXPECT_EQ(recorder->calls, (Calls{"scroll", "didEndScrollingAnimation"}));

    recorder->calls.clear();
    // Starts at the 500 reached above, so at half time the linear curve stands at 500 + 1000 · 0.5
    // = 1000, given or taken a point for the frame times.
    scroll->_setContentOffset_duration_animationCurve({0, 1500}, 1.0, UXViewAnimationCurveLinear);
    OBTestPump::runFor(0.5);
    EXPECT_NEAR(scroll->contentOffset().y, 1000, 1);
    OBTestPump::runFor(0.5);
    EXPECT_EQ(recorder->calls, (Calls{"scroll", "didEndScrollingAnimation"}));
}

TEST_F(UXScrollViewTest, AnAnimatedOffsetsCompletionIsToldOnceWhetherItArrivedOrWasCutShort) {
    std::vector<std::string> told;
    // Makes a completion that writes its name and how it ended. The name is captured by value
    // because the returned closure outlives this call, the list by reference so that all of them
    // write to the same one.
    auto completion = [&told](const char* name) {
        return [&told, name](bool finished) { told.push_back(std::string(name) + (finished ? " arrived" : " cut")); };
    };
    scroll->setContentOffset_animated_completionBlock({0, 500}, true, completion("a"));
    EXPECT_TRUE(scroll->isScrollAnimating());
    EXPECT_TRUE(told.empty());
    OBTestPump::runFor(UXScrollView::animationDuration);
    EXPECT_EQ(told, (Calls{"a arrived"}));
    EXPECT_EQ(recorder->calls.back(), "didEndScrollingAnimation") << "the delegate hears the end before the completion";

    // Cut short by another animated offset, by an unanimated one, by a drag; unanimated it arrives at once.
    told.clear();
    scroll->setContentOffset_animated_completionBlock({0, 1000}, true, completion("b"));
    OBTestPump::runFor(UXScrollView::animationDuration / 3);
    // The old completion is told during this call, before any frame of the new animation has run,
    // so the check needs no pumping.
    scroll->setContentOffset_animated_completionBlock({0, 1500}, true, completion("c"));
    EXPECT_EQ(told, (Calls{"b cut"}));
    scroll->setContentOffset_animated({0, 200}, false);
    EXPECT_EQ(told, (Calls{"b cut", "c cut"}));
    // Without animation the completion has already run when the call returns.
    scroll->setContentOffset_animated_completionBlock({0, 300}, false, completion("d"));
    EXPECT_EQ(told, (Calls{"b cut", "c cut", "d arrived"}));
    scroll->setContentOffset_animated_completionBlock({0, 2000}, true, completion("e"));
    OBTestPump::runFor(UXScrollView::animationDuration / 3);
    driver->pan({160, 400}, {160, 100}, 0.3, 10);
    settle();
    // Checked after the drag has settled too, so the end of the drag's own motion is seen not to
    // tell the cut animation a second time.
    EXPECT_EQ(told, (Calls{"b cut", "c cut", "d arrived", "e cut"}));
    EXPECT_FALSE(scroll->isScrollAnimating());

    // A view that goes away mid-animation still tells its completion.
    told.clear();
    Ref<UXScrollView> brief = UXScrollView::make({{0, 0}, {320, 480}});
    brief->setContentSize({320, 5000});
    brief->setContentOffset_animated_completionBlock({0, 500}, true, completion("f"));
    // The view was never added to a window, so this drops the reference that keeps it, and its
    // destructor tells the completion. Were the running frame timer to hold the view, the list
    // would still be empty here.
    brief = nullptr;
    EXPECT_EQ(told, (Calls{"f cut"}));
}

TEST_F(UXScrollViewTest, NonFiniteValuesAreRefused) {
    // A value other than the default, so a refused change can be told from a reset to zero. The
    // bad point and size below each carry a usable 10 as well: the old 40 and 5000 staying shows
    // that the whole value is refused, not just the bad part.
    scroll->setContentOffset({0, 40});
    scroll->setContentOffset({NAN, 10});
    scroll->setContentSize({INFINITY, 10});
    scroll->setContentInset({NAN, 0, 0, 0});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 40);
    EXPECT_DOUBLE_EQ(scroll->contentSize().height, 5000);
    EXPECT_DOUBLE_EQ(scroll->contentInset().top, 0);
}

TEST_F(UXScrollViewTest, AStatusBarTapScrollsToTheTop) {
    // The top is where the inset begins, so scrolling to the top has to end at −20 rather than 0.
    scroll->setContentInset({20, 0, 0, 0});
    scroll->setContentOffset({0, 900});
    // Drops what the changes above may have noted, so the last entry read at the end comes from
    // the scroll to the top.
    recorder->calls.clear();
    recorder->allowTop = false;
    EXPECT_FALSE(UXScrollView::scrollToTopInWindow(window.get()));
    recorder->allowTop = true;
    EXPECT_TRUE(UXScrollView::scrollToTopInWindow(window.get()));
    OBTestPump::runFor(UXScrollView::animationDuration);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -20);
    EXPECT_EQ(recorder->calls.back(), "didScrollToTop");
}

TEST_F(UXScrollViewTest, ContentThatHasTheTouchKeepsItWhereItSaysSo) {
    // The content gets the touch as it lands. With the delay on, a drag could win before the
    // content had anything to keep.
    scroll->setDelaysContentTouches(false);
    Ref<UXControl> control = UXControl::make({{0, 0}, {320, 100}});
    Ref<UXView> plain = UXView::make({{0, 100}, {320, 100}});
    scroll->addSubview(control.get());
    scroll->addSubview(plain.get());
    struct Case {
        GFFloat y;
        bool canCancel;
        bool scrolls;
    } cases[] = {{50, true, false}, {150, true, true}, {150, false, false}};
    // The first drag starts on the control, for which the scroll view declines to cancel touches
    // even though cancelling is on. The other two start on the plain view, where the switch alone
    // decides: on, the drag takes over and scrolls; off, the view keeps the touch.
    for (const auto& c : cases) {
        // The subviews move with the offset, so the start heights 50 and 150 hit the control and
        // the plain view only when the content is back at the top.
        scroll->setContentOffset({0, 0});
        scroll->setCanCancelContentTouches(c.canCancel);
        driver->pan({160, c.y}, {160, c.y - 80}, 1.0, 8);
        settle();
        EXPECT_EQ(scroll->contentOffset().y > 0, c.scrolls) << c.y << (c.canCancel ? " cancels" : " keeps");
    }
}

namespace {

// Lets touches begin anywhere in its content but in one view.
class TChoosyScroll : public UXScrollView {
public:
    TChoosyScroll() = default;
    // Not a virtual override: it takes effect through the selector it is registered for in the
    // test below. With no refused view set, touches may begin anywhere.
    bool impl_touchesShouldBegin(const UXTouchSet& touches, UXEvent*, UXView* view) {
        asked.push_back({touches.size(), view});
        return view != refused;
    }
    UXView* refused = nullptr;
    // The number of touches and the view of each question, in order, noted whether the answer was
    // yes or no.
    std::vector<std::pair<size_t, UXView*>> asked;
};

}  // namespace

TEST_F(UXScrollViewTest, ContentTouchesBeginOnlyWhereTheScrollViewLetsThem) {
    static bool once = [] {
        OBRegistry::shared().def<TChoosyScroll, UXScrollView>("TChoosyScroll")
            .dispatched("touchesShouldBegin:withEvent:inContentView:", &TChoosyScroll::impl_touchesShouldBegin);
        return true;
    }();
    (void)once;
    scroll->removeFromSuperview();
    Ref<TChoosyScroll> choosy = UXView::makeWithFrame<TChoosyScroll>({{0, 0}, {320, 480}});
    choosy->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    choosy->setContentSize({320, 5000});
    choosy->setDelaysContentTouches(false);
    window->addSubview(choosy.get());
    Ref<UXControl> refused = UXControl::make({{0, 0}, {320, 100}});
    Ref<UXControl> allowed = UXControl::make({{0, 100}, {320, 100}});
    choosy->addSubview(refused.get());
    choosy->addSubview(allowed.get());
    choosy->refused = refused.get();

    size_t finger = driver->touchDown({160, 50});
    EXPECT_FALSE(refused->isTracking()) << "the touch never began in it";
    driver->touchUp(finger);
    finger = driver->touchDown({160, 150});
    EXPECT_TRUE(allowed->isTracking());
    driver->touchUp(finger);
    // One question for each finger put down, the refused one included. It is checked before the
    // drag below, which asks again and would make the list longer.
    ASSERT_EQ(choosy->asked.size(), 2u);
    EXPECT_EQ(choosy->asked[0], std::make_pair(size_t(1), static_cast<UXView*>(refused.get())));
    EXPECT_EQ(choosy->asked[1], std::make_pair(size_t(1), static_cast<UXView*>(allowed.get())));

    // A drag from the refused view still scrolls.
    driver->pan({160, 60}, {160, 10}, 1.0, 8);
    settle();
    EXPECT_GT(choosy->contentOffset().y, 0);
}

namespace {

// Writes down each animated-offset request before the toolkit's own handles it.
class TOffsetWatcher : public UXScrollView {
public:
    TOffsetWatcher() = default;
    std::vector<std::pair<GFFloat, bool>> requests;
    void impl_setContentOffset_animated(GFPoint offset, bool animated) {
        requests.push_back({offset.y, animated});
        // Hands the message to the toolkit's implementation. Calling the public method instead
        // would be dispatched to this override again and never end.
        obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("setContentOffset:animated:"), offset, animated);
    }
};

}  // namespace

TEST_F(UXScrollViewTest, ASubclassOverridingAnimatedOffsetsIsReachedThroughTheToolkitsPointer) {
    static bool once = [] {
        OBRegistry::shared().def<TOffsetWatcher, UXScrollView>("TOffsetWatcher")
            .dispatched("setContentOffset:animated:", &TOffsetWatcher::impl_setContentOffset_animated);
        return true;
    }();
    (void)once;
    Ref<TOffsetWatcher> watcher = UXView::makeWithFrame<TOffsetWatcher>({{0, 0}, {320, 480}});
    watcher->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    watcher->setContentSize({320, 5000});
    // The public method is not virtual in C++, so a call through the base pointer reaches the
    // override only because it is sent as a message.
    UXScrollView* base = watcher.get();

    base->setContentOffset_animated({0, 500}, true);
    OBTestPump::runFor(UXScrollView::animationDuration);
    EXPECT_DOUBLE_EQ(watcher->contentOffset().y, 500) << "the override goes on to the toolkit's";
    // The rectangle ends at 2010, below the visible part from 500 to 980, so the view scrolls just
    // far enough to bring that end to its bottom edge: 2010 − 480 = 1530.
    base->scrollRectToVisible_animated({{0, 2000}, {10, 10}}, false);  // the toolkit's own caller
    EXPECT_DOUBLE_EQ(watcher->contentOffset().y, 2010 - 480);
    // Sent by selector name. The animation is not pumped, as only the request matters here.
    obSend<void>(base, obSel("setContentOffset:animated:"), GFPoint{0, 0}, true);
    EXPECT_EQ(watcher->requests, (std::vector<std::pair<GFFloat, bool>>{{500, true}, {1530, false}, {0, true}}));
}

TEST(UXScrollViewInsets, ScrollableAxesAdjustOnlyWhereTheContentScrolls) {
    OBTemporaryDeviceRoot root;
    OBManualClockScope clock{1000};
    Ref<UXWindow> window = UXWindow::make({{0, 0}, {320, 480}});
    window->makeKeyAndVisible();
    Ref<UXScrollView> scroll = UXScrollView::make({{0, 0}, {320, 480}});
    window->addSubview(scroll.get());
    scroll->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentScrollableAxes);
    // 100 points of content in a 480-point view cannot scroll vertically, so this behaviour leaves
    // the safe area out above and below.
    scroll->setContentSize({320, 100});
    scroll->layoutIfNeeded();
    const GFEdgeInsets safe = scroll->safeAreaInsets();
    // With a top inset of zero the comparisons below would hold whatever the behaviour did.
    ASSERT_GT(safe.top, 0);
    EXPECT_EQ(scroll->adjustedContentInset().top, 0) << "nothing scrolls up and down";
    // Now the content scrolls vertically, and the adjusted inset has to follow from the new size
    // alone, with no layout pass before it is read.
    scroll->setContentSize({320, 2000});
    EXPECT_EQ(scroll->adjustedContentInset().top, safe.top);
    EXPECT_EQ(scroll->adjustedContentInset().bottom, safe.bottom);
    // The bottom inset extends the range, so the last line of content can be scrolled clear of the
    // safe area.
    EXPECT_EQ(scroll->maximumContentOffset().y, 2000 + safe.bottom - 480);
    scroll->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentAlways);
    // The content inset and the safe area add up; neither replaces the other.
    scroll->setContentInset({10, 0, 0, 0});
    EXPECT_EQ(scroll->adjustedContentInset().top, 10 + safe.top);
    window->setHidden(true);
}
