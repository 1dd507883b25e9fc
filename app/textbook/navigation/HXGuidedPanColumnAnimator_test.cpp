/*
 * Drives the column slide by hand and checks its path, its refusals and its lifetime. The first
 * test calls tick() directly with made-up frame times; the last one plays real animation objects
 * by feeding them media times a sixtieth of a second apart. Weak references then show whether
 * animator and animation have been freed.
 */
#include "HXGuidedPanColumnAnimator.h"

#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Ref<RVDContentLocation> at(double y, double scale = 1) {
    return RVDContentLocation::contentLocationWithUnscaledPoint_viewScale({100, y}, scale);
}

// No controller is passed, so velocities go in unconverted, and the target scale is 2 throughout.
Ref<HXGuidedPanColumnAnimator> animator(GFPoint velocity, RVDContentLocation* from, double min = 0, double max = 2000) {
    return HXGuidedPanColumnAnimator::makeWithLocation_velocity_min_max_targetViewScale_controller(from, velocity, {100, min},
                                                                                                   {100, max}, 2, nullptr);
}

using HXGuidedPanColumnAnimatorTest = UXToolkitTest;

}  // namespace

TEST_F(HXGuidedPanColumnAnimatorTest, TheFirstFrameStaysAtTheReleaseAndTheScaleEasesToTheColumns) {
    Ref<HXGuidedPanColumnAnimator> a = animator({30, -500}, at(400, 1).get());
    ASSERT_TRUE(a->animation());
    EXPECT_DOUBLE_EQ(a->unscaledVelocity().y, 0.5) << "a finger moving up moves the centre down, per millisecond";
    Ref<RVDContentLocation> first = a->tick(0, 0, 2);
    EXPECT_DOUBLE_EQ(first->unscaledPoint().y, 400);
    EXPECT_DOUBLE_EQ(first->viewScale(), 1);
    // 1 + (2 - 1) * 0.8; the frame just returned still carried the old scale.
    EXPECT_DOUBLE_EQ(a->currentViewScale(), 1.8);
    Ref<RVDContentLocation> second = a->tick(0.016, 0.016, 2);
    EXPECT_NEAR(second->unscaledPoint().y, 400 + 0.5 * HXGuidedPanDeceleration::travelFactor(16), 1e-9);
    EXPECT_DOUBLE_EQ(second->unscaledPoint().x, 100);
    EXPECT_DOUBLE_EQ(second->viewScale(), 1.8);
    EXPECT_NEAR(a->currentViewScale(), 1.96, 1e-12);
    EXPECT_EQ(a->unscaledVelocity().x, 0);

    a = animator({0, -5000}, at(400, 1).get());
    a->setVerticalBounceEnabled(false);
    // 600 steps of 16 ms make 9.6 seconds, starting at 5 units per millisecond with the edge 1600
    // units away.
    for (int i = 0; i < 600; ++i) a->tick(0.016 + i * 0.016, 0.016, 2);
    EXPECT_DOUBLE_EQ(a->unscaledPosition().y, 2000) << "without bouncing it stops dead at the edge";
    EXPECT_EQ(a->unscaledVelocity().y, 0);
}

TEST_F(HXGuidedPanColumnAnimatorTest, GesturesThatAreNotFiniteMakeNoAnimation) {
    // Either axis can spoil the gesture, even x, which the slide itself does not use.
    for (GFPoint velocity : {GFPoint{0, NAN}, GFPoint{INFINITY, 100}, GFPoint{0, -INFINITY}})
        EXPECT_FALSE(animator(velocity, at(400).get())->animation()) << velocity.x << "," << velocity.y;
    EXPECT_FALSE(animator({0, 100}, nullptr)->animation());
    // Here the gesture is finite and only the lower limit is NaN.
    EXPECT_FALSE(animator({0, 100}, at(400).get(), NAN, 2000)->animation());
}

TEST_F(HXGuidedPanColumnAnimatorTest, TheSlideEndsWhenTheSpeedDiesOutOrAfterTenSecondsAndLeavesNoCycle) {
    Weak<HXGuidedPanColumnAnimator> weakAnimator;
    Weak<RVDContinuousContentPathAnimation> weakAnimation;
    {
        // A speed no column stops within ten seconds.
        Ref<HXGuidedPanColumnAnimator> a = animator({0, -1e15}, at(400).get(), 0, 1e16);
        Ref<RVDContinuousContentPathAnimation> animation = a->animation();
        ASSERT_TRUE(animation);
        EXPECT_EQ(a->animation(), animation) << "asked again while it lives";
        weakAnimator = Weak<HXGuidedPanColumnAnimator>(a.get());
        weakAnimation = Weak<RVDContinuousContentPathAnimation>(animation.get());
        int frames = 0, ended = 0;
        animation->startWithApply_completion([&](RVDContentLocation*) { ++frames; }, [&] { ++ended; });
        const double start = UXCurrentMediaTime();
        // 700 frames would run to about 11.7 seconds, past the ten-second bound, so the completion
        // is what ends the loop.
        for (int i = 1; i <= 700 && !ended; ++i) animation->tickAtMediaTime(start + i / 60.0);
        EXPECT_EQ(ended, 1);
        EXPECT_NEAR(frames, 600, 2) << "ten seconds of frames";
        // Still fast, so it was the time bound and not the speed test that ended the slide.
        EXPECT_GT(a->unscaledVelocity().y * a->unscaledVelocity().y, HXGuidedPanDeceleration::kFinishedSquaredSpeed);
        EXPECT_FALSE(a->animation()) << "finished, it lets its animation go";
    }
    // Checked after the block has released its strong references; a cycle would keep both objects
    // alive.
    EXPECT_FALSE(weakAnimation.lock());
    EXPECT_FALSE(weakAnimator.lock()) << "the animation's blocks held the animator, and nothing held them both";

    // An ordinary release stops well within the bound; an animation the engine drops early takes its animator along.
    Ref<HXGuidedPanColumnAnimator> a = animator({0, -800}, at(400).get());
    Ref<RVDContinuousContentPathAnimation> animation = a->animation();
    int ended = 0;
    animation->startWithApply_completion([](RVDContentLocation*) {}, [&] { ++ended; });
    const double start = UXCurrentMediaTime();
    int i = 1;
    for (; i <= 600 && !ended; ++i) animation->tickAtMediaTime(start + i / 60.0);
    EXPECT_EQ(ended, 1);
    // Fewer than 300 frames at 60 a second is under five seconds, half the bound.
    EXPECT_LT(i, 300);
    weakAnimator = Weak<HXGuidedPanColumnAnimator>(a.get());
    Ref<HXGuidedPanColumnAnimator> dropped = animator({0, -800}, at(400).get());
    Weak<HXGuidedPanColumnAnimator> weakDropped(dropped.get());
    { Ref<RVDContinuousContentPathAnimation> unplayed = dropped->animation(); }
    // The unplayed animation died at the end of the block above and gave up its hold on the
    // animator, so this is the last strong reference.
    dropped = nullptr;
    EXPECT_FALSE(weakDropped.lock());
}
