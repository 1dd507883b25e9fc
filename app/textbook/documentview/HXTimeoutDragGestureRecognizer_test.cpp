/*
 * Plays timed touches against the drag recognizer and checks its states, its timers and its
 * dependent recognizer. The fixture attaches a drag with a minimum press of 0.2 seconds, a maximum
 * of 1 second, an allowance of 10 points and a required movement of 15 on either axis; the numbers
 * in the tests are chosen around these. Delegate answers and the destructor's report on a live
 * timer are checked as well.
 */
#include "app/textbook/documentview/HXTimeoutDragGestureRecognizer.h"

#include "app/textbook/documentview/HXGestureRecognizerTesting.h"
#include "app/textbook/documentview/HXTimeoutDragGestureRecognizerDelegate.h"
#include "platform/core/OBAssertion.h"
#include "platform/ui/UXTapGestureRecognizer.h"

#include <algorithm>

using namespace hxgesturetest;

namespace {

// The toolkit turns a call-off of a gesture that has not begun into a failure.
bool calledOff(UXGestureRecognizerState s) { return s == UXGestureRecognizerStateCancelled || s == UXGestureRecognizerStateFailed; }

// A delegate with a settable answer that counts how often it is asked.
class TRequired : public OBObject, public HXTimeoutDragGestureRecognizerDelegate {
public:
    GFPoint movement{0, 20};
    int asked = 0;
    GFPoint dragGestureRecognizer_requiredMovementForTouch(HXTimeoutDragGestureRecognizer*, UXTouch*) override {
        ++asked;
        return movement;
    }
};

class HXTimeoutDragGestureRecognizerTest : public GestureTest {
protected:
    void SetUp() override {
        GestureTest::SetUp();
        // Registered once for the process, since SetUp runs again for each test.
        static bool once = [] {
            OBRegistry::shared()
                .def<TRequired, OBObject>("THXDragRequired")
                .adopts("HXTimeoutDragGestureRecognizerDelegate")
                .exposed("dragGestureRecognizer:requiredMovementForTouch:", &TRequired::dragGestureRecognizer_requiredMovementForTouch);
            return true;
        }();
        (void)once;
        drag = attach<HXTimeoutDragGestureRecognizer>();
        drag->setMinimumPressDuration(0.2);
        drag->setMaximumPressDuration(1.0);
        drag->setAllowableMovement(10);
        drag->setRequiredMovement({15, 15});
    }
    void TearDown() override {
        view->removeGestureRecognizer(drag.get());
        // Released before the base fixture is torn down, so the drag's destructor runs while that
        // fixture is still in place.
        drag = nullptr;
        GestureTest::TearDown();
    }
    Ref<HXTimeoutDragGestureRecognizer> drag;
};

}  // namespace

TEST_F(HXTimeoutDragGestureRecognizerTest, APressHeldThenMovedFarEnoughBeginsTheDragAndLiftingEndsIt) {
    const size_t finger = driver->touchDown({100, 100});
    // 0.25 seconds is past the 0.2 minimum, so from here the moves are held against the required
    // 15 points and no longer against the allowance.
    driver->wait(0.25);
    driver->touchMove(finger, {105, 100});
    EXPECT_EQ(drag->state(), UXGestureRecognizerStatePossible) << "5 points is short of the 15 required";
    driver->touchMove(finger, {120, 100});
    EXPECT_EQ(drag->state(), UXGestureRecognizerStateBegan);
    // The finger is at {120, 100} by now; the start is given only until the next move makes the
    // state changed.
    EXPECT_EQ(drag->locationInView(view.get()), (GFPoint{100, 100})) << "while began: where the press went down";
    driver->touchMove(finger, {130, 110});
    EXPECT_EQ(drag->state(), UXGestureRecognizerStateChanged);
    EXPECT_EQ(drag->touchMovement(), (GFPoint{30, 10}));
    driver->touchMove(finger, {140, 110});
    // The two are the moves to {130, 110} and {140, 110}; the move to {120, 100} was reported as
    // the beginning.
    EXPECT_EQ(std::count(actions->states.begin(), actions->states.end(), UXGestureRecognizerStateChanged), 2)
        << "each move after the first change is reported too";
    EXPECT_EQ(drag->touchMovement(), (GFPoint{40, 10}));
    driver->touchUp(finger);
    OBTestPump::drain();
    EXPECT_TRUE(actions->saw(UXGestureRecognizerStateEnded));
    EXPECT_FALSE(drag->recognizeTimer());
    EXPECT_FALSE(drag->cancelTimer());
}

TEST_F(HXTimeoutDragGestureRecognizerTest, TimingsAndMovesDecideHowAPressEnds) {
    // In the third case {5, 5} is about 7.1 points, within the allowance of 10 but short of 15, so
    // the drag is still waiting when the maximum passes at 1.0 of the 1.1 seconds. In the fourth,
    // 5 points meet the required 4 at 0.05 seconds, and the timer at 0.2 begins the drag with no
    // further move.
    struct Case {
        const char* what;
        GFPoint required;
        double waitBeforeMove;
        GFPoint moveBy;
        double waitAfter;
        UXGestureRecognizerState seen;
    } cases[] = {
        {"zero required movement begins on the timer, unmoved", {0, 0}, 0.25, {0, 0}, 0, UXGestureRecognizerStateBegan},
        {"moved past the allowance too early", {15, 15}, 0.1, {11, 0}, 0, UXGestureRecognizerStateFailed},
        {"within the allowance, then held past the maximum", {15, 15}, 0.1, {5, 5}, 1.0, UXGestureRecognizerStateFailed},
        {"moved enough before the minimum: begins when the timer fires", {4, 4}, 0.05, {5, 0}, 0.2, UXGestureRecognizerStateBegan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        actions->states.clear();
        drag->setRequiredMovement(c.required);
        // Each case gets a new dependent, so a failure seen on it comes from this case's touch.
        Ref<UXTapGestureRecognizer> dependent = UXTapGestureRecognizer::make();
        view->addGestureRecognizer(dependent.get());
        drag->setDependentGestureRecognizer(dependent.get());
        const size_t finger = driver->touchDown({200, 200});
        driver->wait(c.waitBeforeMove);
        if (c.moveBy.x != 0 || c.moveBy.y != 0) driver->touchMove(finger, {200 + c.moveBy.x, 200 + c.moveBy.y});
        driver->wait(c.waitAfter);
        // Read before the finger lifts, because the lift finishes the gesture and would hide how
        // the timing left it.
        const UXGestureRecognizerState seen = drag->state();
        if (calledOff(seen)) {
            EXPECT_EQ(dependent->state(), UXGestureRecognizerStateFailed) << "the dependent recognizer is called off";
        }
        driver->touchUp(finger);
        OBTestPump::drain();
        EXPECT_EQ(seen, c.seen);
        EXPECT_FALSE(drag->recognizeTimer());
        EXPECT_FALSE(drag->cancelTimer());
        view->removeGestureRecognizer(dependent.get());
    }
}

TEST_F(HXTimeoutDragGestureRecognizerTest, TwoFingersCancelAtOnce) {
    const size_t first = driver->touchDown({100, 100});
    // The event now holds two touches, which touchesBegan refuses.
    const size_t second = driver->touchDown({200, 200});
    EXPECT_TRUE(calledOff(drag->state()));
    EXPECT_FALSE(drag->cancelTimer()) << "timers stopped at once";
    driver->touchUp(first);
    driver->touchUp(second);
    OBTestPump::drain();
    EXPECT_FALSE(actions->saw(UXGestureRecognizerStateBegan));
}

TEST_F(HXTimeoutDragGestureRecognizerTest, TheDelegateNamesEachTouchsRequiredMovement) {
    Ref<TRequired> delegate = adopt(new TRequired());
    drag->setDelegate(delegate.get());
    const size_t finger = driver->touchDown({100, 100});
    EXPECT_EQ(delegate->asked, 1);
    // The answer has replaced the {15, 15} from SetUp.
    EXPECT_EQ(drag->requiredMovement(), (GFPoint{0, 20}));
    driver->wait(0.3);
    driver->touchMove(finger, {100, 125});
    OBTestPump::drain();
    EXPECT_TRUE(actions->saw(UXGestureRecognizerStateBegan)) << "25 points down passes the 20 along y";
    // The finger went {0, 25}, so x never reaches 100 and y alone decides: 25 is met exactly, 26
    // is not.
    EXPECT_TRUE(drag->hasMovedDistance({100, 25}));
    EXPECT_FALSE(drag->hasMovedDistance({100, 26}));
    driver->touchUp(finger);
    OBTestPump::drain();
}

TEST_F(HXTimeoutDragGestureRecognizerTest, OwnersStretchTheWaitAndALiveTimerAtTheEndIsReported) {
    const size_t finger = driver->touchDown({100, 100});
    // Replaces the 1 second deadline set at touch-down. After 1.5 seconds the old one would have
    // passed, and after 3.5 the new one has.
    drag->resetCancelTimerWithTimeout(3);
    driver->wait(1.5);
    EXPECT_EQ(drag->state(), UXGestureRecognizerStatePossible) << "the stretched wait is not over";
    driver->wait(2);
    EXPECT_EQ(drag->state(), UXGestureRecognizerStateFailed);
    driver->touchUp(finger);
    OBTestPump::drain();

    OBAssertionCapture capture;
    {
        // Never touched, so no finish or reset stops its timer. The end of the scope drops the
        // last reference and runs the destructor while the capture is listening. Only the cancel
        // timer was started, so only that one is reported.
        Ref<HXTimeoutDragGestureRecognizer> loose = HXTimeoutDragGestureRecognizer::makeWithTarget_action(nullptr, {});
        loose->resetCancelTimerWithTimeout(5);
    }
    EXPECT_TRUE(capture.contains("expected nil value for '_cancelTimer'"));
    EXPECT_FALSE(capture.contains("_recognizeTimer"));
}
