/*
 * Drives the long press with simulated touches and checks its state and the actions it sends. The
 * fixture gives each test a fresh window, view, target and press; the delegates differ from test
 * to test. The target writes down the state at each action, so an empty list means that the press
 * never fired.
 */
#include "app/reader/shell/navigation/FLLongPressGestureRecognizer.h"

#include "app/reader/shell/navigation/FLLongPressGestureRecognizerDelegate.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXView.h"

#include <vector>

namespace {

// Gives a settable answer and counts how often it was asked, so a test can tell a refusal from a
// question never put.
class TPressDelegate : public OBObject, public FLLongPressGestureRecognizerDelegate {
public:
    TPressDelegate() = default;
    bool answer = true;
    int asked = 0;
    bool flLongPressGestureCanTransitionToRecognizedState(FLLongPressGestureRecognizer*) override {
        ++asked;
        return answer;
    }
};

// A delegate of the toolkit's protocol alone is never asked.
class TPlainDelegate : public OBObject, public UXGestureRecognizerDelegate {
public:
    TPlainDelegate() = default;
};

class TPressTarget : public OBObject {
public:
    TPressTarget() = default;
    std::vector<UXGestureRecognizerState> states;
    // The state is copied at the moment of the action, because the recognizer moves on afterwards.
    void pressed(UXGestureRecognizer* r) { states.push_back(r->state()); }
};

void registerClasses() {
    // The fixture calls this for each test, and the static initialiser keeps the registration to
    // one run.
    static bool once = [] {
        OBRegistry::shared()
            .def<TPressDelegate, OBObject>("TPressDelegate")
            .adopts("FLLongPressGestureRecognizerDelegate")
            .exposed("flLongPressGestureCanTransitionToRecognizedState:", &TPressDelegate::flLongPressGestureCanTransitionToRecognizedState);
        OBRegistry::shared().def<TPlainDelegate, OBObject>("TPlainDelegate").adopts("UXGestureRecognizerDelegate");
        OBRegistry::shared().def<TPressTarget, OBObject>("TPressTarget").exposed("pressed:", &TPressTarget::pressed);
        return true;
    }();
    (void)once;
}

class FLLongPressGestureRecognizerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The classes are registered before the target is made and before its selector is put to
        // use.
        registerClasses();
        window = makeVisibleWindow({320, 480});
        view = UXView::make({{0, 0}, {320, 480}});
        window->addSubview(view.get());
        target = make<TPressTarget>();
        press = FLLongPressGestureRecognizer::makeWithTarget_action(target.get(), OB_SEL("pressed:"));
        view->addGestureRecognizer(press.get());
    }
    Ref<UXWindow> window;
    Ref<UXView> view;
    Ref<TPressTarget> target;
    Ref<FLLongPressGestureRecognizer> press;
};

TEST_F(FLLongPressGestureRecognizerTest, ADelegateSayingNoFailsItAsTheTouchGoesDown) {
    Ref<TPressDelegate> delegate = make<TPressDelegate>();
    delegate->answer = false;
    press->setDelegate(delegate.get());
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    size_t finger = driver->touchDown({100, 100});
    EXPECT_EQ(delegate->asked, 1);
    // The failure shows straight after the touch goes down, before any time has passed. The long
    // wait that follows proves that holding on cannot revive it.
    EXPECT_EQ(press->state(), UXGestureRecognizerStateFailed);
    driver->wait(1.0);
    driver->touchUp(finger);
    EXPECT_TRUE(target->states.empty());
}

TEST_F(FLLongPressGestureRecognizerTest, RecognizesWhenAllowedOrNotAsked) {
    Ref<TPressDelegate> yes = make<TPressDelegate>();
    Ref<TPlainDelegate> plain = make<TPlainDelegate>();
    // Three ways to be allowed: a delegate that says yes, one that is never asked, and none at
    // all. Each round clears the list first, so its states are its own.
    for (OBObject* delegate : {static_cast<OBObject*>(yes.get()), static_cast<OBObject*>(plain.get()), static_cast<OBObject*>(nullptr)}) {
        target->states.clear();
        press->setDelegate(delegate);
        Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
        size_t finger = driver->touchDown({100, 100});
        EXPECT_EQ(press->state(), UXGestureRecognizerStatePossible);
        // The press keeps its default minimum duration here. The hold outlasts it, which gives
        // Began, and lifting the finger gives Ended.
        driver->wait(0.6);
        driver->touchUp(finger);
        OBTestPump::drain();
        EXPECT_EQ(target->states, (std::vector<UXGestureRecognizerState>{UXGestureRecognizerStateBegan, UXGestureRecognizerStateEnded}));
    }
    // Three rounds ran but only the first had this delegate, so a single touch asks a single time.
    EXPECT_EQ(yes->asked, 1);
}

TEST_F(FLLongPressGestureRecognizerTest, APressWaitingForATapToFailMayMoveAndBeginsAsTheTapGivesWay) {
    Ref<UXTapGestureRecognizer> tap = UXTapGestureRecognizer::make();
    view->addGestureRecognizer(tap.get());
    press->setMinimumPressDuration(0.05);
    // Holds the press back while the tap could still succeed. This is what creates the wait the
    // test needs.
    press->requireGestureRecognizerToFail(tap.get());
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());
    size_t finger = driver->touchDown({300, 200});
    // Twice the minimum duration of 0.05, so the press has earned its recognition and only the tap
    // stands in its way.
    driver->wait(0.1);
    EXPECT_EQ(press->state(), UXGestureRecognizerStatePossible) << "held long enough, waiting for the tap";
    // A move of 60 points is too far for a tap, which fails and so frees the press. The press
    // itself ignores the move because it is already pending.
    driver->touchMove(finger, {240, 200});
    EXPECT_EQ(tap->state(), UXGestureRecognizerStateFailed);
    driver->touchMove(finger, {180, 200});
    driver->touchUp(finger);
    OBTestPump::drain();
    ASSERT_FALSE(target->states.empty());
    // Only the ends of the list are checked, as the moves between may add changes of their own.
    EXPECT_EQ(target->states.front(), UXGestureRecognizerStateBegan);
    EXPECT_EQ(target->states.back(), UXGestureRecognizerStateEnded);
    // Moved before its duration, it still fails as the toolkit's press does.
    target->states.clear();
    finger = driver->touchDown({300, 200});
    // The same 60 points, but with no wait before them: nothing is pending yet, so the superclass
    // sees the move and fails the press.
    driver->touchMove(finger, {240, 200});
    EXPECT_EQ(press->state(), UXGestureRecognizerStateFailed);
    driver->touchUp(finger);
    EXPECT_TRUE(target->states.empty());
}

}  // namespace
