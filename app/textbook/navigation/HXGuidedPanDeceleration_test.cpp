#include "HXGuidedPanDeceleration.h"

#include <gtest/gtest.h>

#include <cmath>

using D = HXGuidedPanDeceleration;

namespace {

// Runs the bouncing step in frames of ms until the speed has died out (or the frames run out).
int settle(double& position, double& velocity, double min, double max, double ms, int frames) {
    D::Boost boost;
    int n = 0;
    for (; n < frames && velocity * velocity >= D::kFinishedSquaredSpeed; ++n)
        D::bouncing(position, ms, position, min, max, D::kFactor, D::kLnFactor, &velocity, boost);
    return n;
}

}  // namespace

TEST(HXGuidedPanDeceleration, InsideTheColumnTheSpeedHalvesEvery346Milliseconds) {
    struct Case { double ms; int frames; double kept; };
    // One long step, or many short ones (the second-order factor): the same decay.
    for (const Case& c : {Case{346, 1, 0.5}, Case{1, 346, 0.5}, Case{16, 43, 0.25}, Case{692, 1, 0.25}, Case{1, 1, 0.998}}) {
        double position = 0, velocity = 2;
        D::Boost boost;
        for (int i = 0; i < c.frames; ++i)
            D::bouncing(position, c.ms, position, -1e6, 1e6, D::kFactor, D::kLnFactor, &velocity, boost);
        EXPECT_NEAR(velocity / 2, c.kept, 0.003) << c.ms << " ms x " << c.frames;
    }
    // Released at 1 point per millisecond it travels about F / (1 - F) = 499 points in all.
    double position = 0, velocity = 1;
    settle(position, velocity, -1e6, 1e6, 16, 10000);
    EXPECT_NEAR(position, 499, 5);
    EXPECT_NEAR(D::stepFactor(-0.1), 0.905, 1e-12) << "short steps: 1 + x (1 + x / 2)";
    EXPECT_DOUBLE_EQ(D::stepFactor(-1), std::exp(-1.0));
}

TEST(HXGuidedPanDeceleration, PastAnEdgeTheSpringHalvesTheOvershootEvery69Milliseconds) {
    struct Case { double ms, overshoot; };
    for (const Case& c : {Case{69, 50}, Case{138, 25}, Case{34.5, 71.3}}) {
        double position = 600, velocity = 0;  // 100 past the bottom at 500, at rest
        D::Boost boost{3, 2};
        EXPECT_TRUE(D::bouncing(position, c.ms, position, 0, 500, D::kFactor, D::kLnFactor, &velocity, boost));
        EXPECT_NEAR(position - 500, c.overshoot, 0.3) << c.ms;
        EXPECT_EQ(boost.multiplier, 1) << "a bounce resets the fast-scroll factor";
    }
    // Running past the bottom: the part of the step after the crossing is spent in the spring.
    double position = 490, velocity = 1;
    D::Boost boost;
    D::bouncing(position, 16, position, 0, 500, D::kFactor, D::kLnFactor, &velocity, boost);
    EXPECT_GT(position, 500);
    EXPECT_LT(position, 490 + 16);
    EXPECT_LT(velocity, std::pow(D::kFactor, 16)) << "the spring takes speed as well";
    const int frames = settle(position, velocity, 0, 500, 16, 1000);
    EXPECT_LT(frames, 100) << "the speed dies out within a couple of seconds";
    EXPECT_LT(position - 500, 20);
}

TEST(HXGuidedPanDeceleration, ShortColumnsHoldStillAndStandardStepsStopDeadAtTheEdges) {
    // A column shorter than the screen: one place; every step crosses it and the spring holds the text there.
    double position = 300, velocity = 0.5;
    settle(position, velocity, 300, 300, 16, 1000);
    EXPECT_NEAR(position, 300, 10);
    EXPECT_LT(velocity * velocity, D::kFinishedSquaredSpeed);

    struct Case { double start, velocity, end, speed; };
    for (const Case& c : {Case{450, 10, 500, 0}, Case{50, -10, 0, 0}, Case{100, 1, 100 + D::travelFactor(16), std::pow(D::kFactor, 16)}}) {
        double p = c.start, v = c.velocity;
        D::standard(p, 16, 0, 500, D::kFactor, D::kLnFactor, v, {});
        EXPECT_NEAR(p, c.end, 1e-3) << c.start;
        EXPECT_NEAR(v, c.speed, 1e-4) << c.start;
    }
    // Nothing to update, or a speed that is not a number inside: nothing moves.
    double p = 100;
    D::Boost boost;
    EXPECT_FALSE(D::bouncing(p, 16, p, 0, 500, D::kFactor, D::kLnFactor, nullptr, boost));
    double nan = NAN;
    EXPECT_FALSE(D::bouncing(p, 16, p, 0, 500, D::kFactor, D::kLnFactor, &nan, boost));
    EXPECT_EQ(p, 100);
}
