/*
 * Drives the short tap with simulated fingers and checks which holds end in a tap and whether
 * resets reach a delegate. The fixture registers a counting delegate with the runtime, since the
 * recognizer finds its delegate's method by protocol and selector.
 */
#include "app/textbook/documentview/HXShortTapGestureRecognizer.h"

#include "app/textbook/documentview/HXGestureRecognizerTesting.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"

using namespace hxgesturetest;

namespace {

class TResets : public OBObject, public UXGestureRecognizerDelegate {
public:
    // Counted from zero for each delegate made.
    int resets = 0;
    void didReset(UXGestureRecognizer*) { ++resets; }
};

class HXShortTapGestureRecognizerTest : public GestureTest {
protected:
    void SetUp() override {
        GestureTest::SetUp();
        // The registry is shared by the whole process while SetUp runs for each test, so the
        // static initialiser registers the class just once.
        static bool once = [] {
            OBRegistry::shared().def<TResets, OBObject>("THXShortTapResets").adopts("RVDGestureDelegate").exposed("didReset:", &TResets::didReset);
            return true;
        }();
        (void)once;
    }
};

}  // namespace

TEST_F(HXShortTapGestureRecognizerTest, ATapEndsInATapOnlyWhenItsFingerLiftsWithinAThirdOfASecond) {
    // The holds lie on both sides of the 0.3 second limit: at 0.29 the lift stops the timer first,
    // at 0.31 the timer has already failed the tap.
    struct Case {
        double held;
        bool recognised;
    } cases[] = {{0.05, true}, {0.29, true}, {0.31, false}, {1.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        Ref<HXShortTapGestureRecognizer> tap = attach<HXShortTapGestureRecognizer>();
        // The recorded states are shared by the cases, so an earlier tap's end must not count for
        // this one.
        actions->states.clear();
        hold({100, 100}, c.held);
        OBTestPump::drain();
        EXPECT_EQ(actions->saw(UXGestureRecognizerStateEnded), c.recognised);
        EXPECT_FALSE(tap->isTiming()) << "no timer outlives the touch";
        view->removeGestureRecognizer(tap.get());
    }
}

TEST_F(HXShortTapGestureRecognizerTest, ItsResetIsReportedToADelegateOfTheEnginesGestureProtocol) {
    Ref<HXShortTapGestureRecognizer> tap = attach<HXShortTapGestureRecognizer>();
    Ref<TResets> delegate = adopt(new TResets());
    tap->setDelegate(delegate.get());
    driver->tap({50, 50});
    OBTestPump::drain();
    EXPECT_TRUE(actions->saw(UXGestureRecognizerStateEnded));
    // Only a lower bound: the test does not fix how often the toolkit resets a recognizer for one
    // tap.
    EXPECT_GE(delegate->resets, 1);
}
