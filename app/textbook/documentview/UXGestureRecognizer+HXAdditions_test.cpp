/*
 * Sends "cancel" to a long-press recognizer in each kind of state and checks where it ends up. The
 * possible and began states are reached with real touches, the finished ones by setting the state
 * directly.
 */
#include "app/textbook/documentview/UXGestureRecognizer+HXAdditions.h"

#include "app/textbook/documentview/HXGestureRecognizerTesting.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"

using namespace hxgesturetest;

namespace {

class UXGestureRecognizerHXAdditionsTest : public GestureTest {};

}  // namespace

TEST_F(UXGestureRecognizerHXAdditionsTest, CancelFailsAPossibleOneCancelsARunningOneAndLeavesAFinishedOne) {
    Ref<UXLongPressGestureRecognizer> press = attach<UXLongPressGestureRecognizer>();
    // The 0.2 s hold decides both touches: the first cancel is sent with no wait, so the press is
    // still possible, and the second comes after 0.3 s, when it has begun.
    press->setMinimumPressDuration(0.2);
    // Possible → failed.
    size_t finger = driver->touchDown({100, 100});
    hx_sendCancel(press.get());
    EXPECT_EQ(press->state(), UXGestureRecognizerStateFailed);
    // The finger is lifted and pending work drained so that the recognizer can begin again with
    // the second touch.
    driver->touchUp(finger);
    OBTestPump::drain();
    // Began → cancelled.
    finger = driver->touchDown({100, 100});
    driver->wait(0.3);
    ASSERT_EQ(press->state(), UXGestureRecognizerStateBegan);
    hx_sendCancel(press.get());
    EXPECT_EQ(press->state(), UXGestureRecognizerStateCancelled);
    driver->touchUp(finger);
    OBTestPump::drain();
    // Finished states stay as they are.
    for (UXGestureRecognizerState finished : {UXGestureRecognizerStateEnded, UXGestureRecognizerStateFailed,
                                              UXGestureRecognizerStateCancelled}) {
        press->setStateDirectly(finished);
        hx_sendCancel(press.get());
        EXPECT_EQ(press->state(), finished);
    }
    press->setStateDirectly(UXGestureRecognizerStatePossible);
}
