/*
 * Checks the tracker with real view animations on a clock the test moves, then with completions
 * called by hand to control their order and result.
 */
#include "app/mediacore/imaging/VXAnimationTracker.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

namespace {
class VXAnimationTrackerTest : public UXToolkitTest {};
}  // namespace

// Real view animations of 0.2 and 0.5 s on the manual clock: the tracker ends with the longer one, once.
TEST_F(VXAnimationTrackerTest, EndsOnceWhenTheLastAnimationEnds) {
    Ref<UXView> a = UXView::make({{0, 0}, {10, 10}}), b = UXView::make({{0, 0}, {10, 10}});
    int ends = 0;
    bool allFinished = false;
    Ref<VXAnimationTracker> tracker = VXAnimationTracker::animationTrackerWithCompletion([&](bool finished) {
        ++ends;
        allFinished = finished;
    });
    for (auto [view, duration] : {std::pair{a, 0.2}, std::pair{b, 0.5}})
        tracker->addAnimationWithBlock([view, duration](VXAnimationTracker::Completion done) {
            UXView::animateWithDuration_delay_options_animations_completion(duration, 0, 0, [view] { view->setAlpha(0); }, done);
        });
    EXPECT_EQ(tracker->runningAnimations(), 2);
    const double start = OBClock::shared().now();
    // 0.3 s lies between the two durations: the 0.2 s animation has ended, the 0.5 s one has not.
    OBTestPump::runFor(0.3);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(tracker->runningAnimations(), 1);
    // Runs to 0.6 s after the start, however far the first run really moved the clock.
    OBTestPump::runFor(start + 0.6 - OBClock::shared().now());
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(allFinished);
    EXPECT_TRUE(tracker->hasFinished());
}

TEST_F(VXAnimationTrackerTest, OneUnfinishedAnimationMakesTheEndUnfinishedAndRepeatsCountOnce) {
    bool result = true;
    int ends = 0;
    Ref<VXAnimationTracker> tracker = VXAnimationTracker::animationTrackerWithCompletion([&](bool finished) {
        ++ends;
        result = finished;
    });
    // The blocks store their completions instead of calling them, so both animations count as
    // running until the test ends them.
    VXAnimationTracker::Completion first, second;
    tracker->addAnimationWithBlock([&](VXAnimationTracker::Completion done) { first = done; });
    tracker->addAnimationWithBlock([&](VXAnimationTracker::Completion done) { second = done; });
    first(false);
    first(true);  // a second call of the same completion does not count as the other animation's end
    EXPECT_EQ(ends, 0);
    second(true);
    EXPECT_EQ(ends, 1);
    // The first call's false sticks: neither its ignored repeat with true nor the second
    // animation's true can turn the result back.
    EXPECT_FALSE(result);
}
