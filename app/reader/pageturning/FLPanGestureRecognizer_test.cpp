/*
 * Sends synthetic touches through a window and checks when the recogniser begins, which finger it
 * follows and what places it reports. The page fills the window, so page and window coordinates
 * agree and the points touched can be compared directly. Fingers are lifted and the pump drained
 * at the end of a drag, since the reset that forgets the tracked finger has to run before another
 * drag.
 */
#include "FLPanGestureRecognizer.h"

#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <gtest/gtest.h>

namespace {

// A recogniser over a 768-point wide window, thresholds as for a single page with its spine on the left.
class PanGestureRecognizerTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window = makeVisibleWindow({768, 1024});
    Ref<UXView> page = UXView::makeWithFrame<UXView>({{0, 0}, {768, 1024}});
    Ref<FLPanGestureRecognizer> pan = UXGestureRecognizer::makeWithTarget_action<FLPanGestureRecognizer>(nullptr, {});
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window.get());

    void SetUp() override {
        UXToolkitTest::SetUp();
        window->addSubview(page.get());
        page->addGestureRecognizer(pan.get());
        // The two thresholds differ widely so that picking the wrong side changes the outcome: 80
        // points would begin on the right but not on the left.
        pan->setLeftSideMovementThreshold(100);
        pan->setRightSideMovementThreshold(20);
    }
    // The first move past the threshold begins the gesture and further ones change it, so both
    // states count.
    bool recognizing() const {
        return pan->state() == UXGestureRecognizerStateBegan || pan->state() == UXGestureRecognizerStateChanged;
    }
};

TEST_F(PanGestureRecognizerTest, ItBeginsOnlyPastTheThresholdOfTheSideTheFingerIsOn) {
    // Fresh recognisers are used because the fixture has already changed the thresholds of its
    // own.
    EXPECT_EQ(FLPanGestureRecognizer().leftSideMovementThreshold(), 20);
    EXPECT_EQ(FLPanGestureRecognizer().rightSideMovementThreshold(), 20);
    struct Case {
        GFPoint from, to;
        bool begins;
    };
    const Case cases[] = {
        {{700, 500}, {680, 500}, false},  // 20 points on the right: not yet
        {{700, 500}, {679, 500}, true},   // 21 points
        {{700, 500}, {700, 525}, true},   // straight down past the threshold
        {{100, 500}, {180, 500}, false},  // the left half wants more than 100
        {{100, 500}, {201, 500}, true},
        {{100, 500}, {100, 599}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.x) + " to " + std::to_string(c.to.x) + "," + std::to_string(c.to.y));
        // Ten steps follow; from 700 to 679 each is 2.1 points, so only the distance from the
        // start can begin the gesture.
        const size_t finger = touch->touchDown(c.from);
        // Small steps, none past the threshold on its own.
        for (int i = 1; i <= 10; ++i)
            touch->touchMove(finger, {c.from.x + (c.to.x - c.from.x) * i / 10, c.from.y + (c.to.y - c.from.y) * i / 10});
        EXPECT_EQ(recognizing(), c.begins);
        if (c.begins) {
            EXPECT_NE(pan->trackingTouch(), nullptr);
            EXPECT_EQ(pan->startLocationInView(page.get()), c.from);
            EXPECT_EQ(pan->locationInView(page.get()), c.to);
            // The translation covers the whole drag, including the part before the gesture began:
            // -21 in the second case.
            EXPECT_EQ(pan->translationInView(page.get()), (GFPoint{c.to.x - c.from.x, c.to.y - c.from.y}));
        }
        touch->touchUp(finger);
        OBTestPump::drain();
        EXPECT_EQ(pan->trackingTouch(), nullptr) << "a reset forgets the finger";
    }
}

TEST_F(PanGestureRecognizerTest, ItFollowsTheFingerThatWentFarthestAndNoOther) {
    // Both fingers are in the right half, beyond x 384, so the 20-point threshold applies to each.
    const size_t first = touch->touchDown({600, 300}), second = touch->touchDown({650, 700});
    touch->touchMove(second, {640, 700});  // 10 points: below the threshold
    touch->touchMove(first, {570, 300});   // 30 points: this one is followed
    ASSERT_TRUE(recognizing());
    ASSERT_NE(pan->trackingTouch(), nullptr);
    EXPECT_EQ(pan->startLocationInView(page.get()), (GFPoint{600, 300}));
    EXPECT_EQ(pan->numberOfTouches(), 1u) << "the other finger is let go";
    // This finger has now gone 350 points, far past the threshold, but the choice is not made
    // again.
    touch->touchMove(second, {300, 700});
    EXPECT_EQ(pan->locationInView(page.get()), (GFPoint{570, 300})) << "the other finger moves nothing";
    // A finger put down now is not seen either.
    const size_t third = touch->touchDown({200, 200});
    touch->touchMove(third, {100, 100});
    EXPECT_EQ(pan->numberOfTouches(), 1u);
    touch->touchMove(first, {500, 320});
    EXPECT_EQ(pan->locationInView(page.get()), (GFPoint{500, 320}));
    // Measured from the first finger's start: 500 - 600 = -100 and 320 - 300 = 20.
    EXPECT_EQ(pan->translationInView(page.get()), (GFPoint{-100, 20}));
    pan->cancelRecognizing();
    EXPECT_EQ(pan->state(), UXGestureRecognizerStateCancelled);
    for (size_t f : {first, second, third}) touch->touchUp(f);
    OBTestPump::drain();
    EXPECT_EQ(pan->trackingTouch(), nullptr);
}

}  // namespace
