/*
 * Holds simulated presses for set times and checks how the long press ends and that its timer is
 * gone afterwards. A second test sends the cancel by hand, once with the timer running and once
 * without.
 */
#include "app/textbook/documentview/HXTimeoutLongPressGestureRecognizer.h"

#include "app/textbook/documentview/HXGestureRecognizerTesting.h"
#include "app/textbook/documentview/UXGestureRecognizer+HXAdditions.h"

using namespace hxgesturetest;

namespace {

class HXTimeoutLongPressGestureRecognizerTest : public GestureTest {};

}  // namespace

TEST_F(HXTimeoutLongPressGestureRecognizerTest, APressGivesUpOnceTheMaximumHasPassedSinceTouchDown) {
    // The order of the three times decides. With 0.5, 1.0 and 1.5 the press begins at 0.5 and is
    // cancelled at 1.0, before the lift. With 0.5, 0.3 and 1.0 the limit comes first and the press
    // never begins.
    struct Case {
        double minimum, maximum, held;
        UXGestureRecognizerState last;
    } cases[] = {
        {0.5, 2.0, 1.0, UXGestureRecognizerStateEnded},      // lifted in time
        {0.5, 1.0, 1.5, UXGestureRecognizerStateCancelled},  // began, then given up with the finger down
        {0.5, 0.3, 1.0, UXGestureRecognizerStatePossible},   // never began: it fails, no action
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        actions->states.clear();
        Ref<HXTimeoutLongPressGestureRecognizer> press = attach<HXTimeoutLongPressGestureRecognizer>();
        press->setMinimumPressDuration(c.minimum);
        press->setMaximumPressDuration(c.maximum);
        const size_t finger = driver->touchDown({100, 100});
        EXPECT_TRUE(press->cancelTimer());
        driver->wait(c.held);
        // Checked with the finger still down, to show that the limit and not the lift ended the
        // press.
        if (c.maximum < c.held) {
            EXPECT_FALSE(press->cancelTimer()) << "the timer is gone once it fired";
            EXPECT_TRUE(press->state() == UXGestureRecognizerStateCancelled || press->state() == UXGestureRecognizerStateFailed);
        }
        driver->touchUp(finger);
        OBTestPump::drain();
        // A press that fails before it begins sends no action, so an empty record stands for
        // possible in the table.
        EXPECT_EQ(actions->states.empty() ? UXGestureRecognizerStatePossible : actions->states.back(), c.last);
        EXPECT_FALSE(press->cancelTimer());
        view->removeGestureRecognizer(press.get());
    }
}

TEST_F(HXTimeoutLongPressGestureRecognizerTest, ItsOwnCancelActsOnlyWhileItsTimerRuns) {
    Ref<HXTimeoutLongPressGestureRecognizer> press = attach<HXTimeoutLongPressGestureRecognizer>();
    press->setMinimumPressDuration(0.2);
    press->setMaximumPressDuration(5);
    const size_t finger = driver->touchDown({100, 100});
    // Past the 0.2 minimum but far from the maximum of 5, so the press has begun and its timer
    // still runs when the cancel is sent.
    driver->wait(0.3);
    ASSERT_EQ(press->state(), UXGestureRecognizerStateBegan);
    hx_sendCancel(press.get());
    EXPECT_EQ(press->state(), UXGestureRecognizerStateCancelled);
    EXPECT_FALSE(press->cancelTimer());
    driver->touchUp(finger);
    OBTestPump::drain();
    // No timer, no effect: a fresh recognizer stays possible.
    Ref<HXTimeoutLongPressGestureRecognizer> idle = HXTimeoutLongPressGestureRecognizer::makeWithTarget_action(nullptr, {});
    // This one has had no touch and so holds no timer, which makes its cancel return at once.
    hx_sendCancel(idle.get());
    EXPECT_EQ(idle->state(), UXGestureRecognizerStatePossible);
}
