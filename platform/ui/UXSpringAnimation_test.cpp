/*
 * Checks the spring against its closed-form solution, then on a layer, where the presentation
 * value must follow springProgress and not the timing function.
 */
#include "platform/ui/UXSpringAnimation.h"

#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <cmath>

namespace {
class UXSpringAnimationTest : public UXToolkitTest {};
}  // namespace

TEST_F(UXSpringAnimationTest, FollowsTheDampedSpringAndSettles) {
    Ref<UXSpringAnimation> spring = UXSpringAnimation::animationWithKeyPath("position.x");
    spring->setMass(1);
    spring->setStiffness(100);
    spring->setDamping(10);  // ratio ½: ω0 = 10, ωd = 5√3
    double wd = 5 * std::sqrt(3.0);
    for (double t : {0.0, 0.1, 0.3, 0.7}) {
        // The underdamped solution written out for zero velocity, where the sine's factor is 5 /
        // wd.
        double expected = 1 - std::exp(-5 * t) * (std::cos(wd * t) + 5 / wd * std::sin(wd * t));
        EXPECT_NEAR(spring->springProgress(t), expected, 1e-12) << t;
    }
    EXPECT_GT(spring->springProgress(0.4), 1);  // it overshoots
    double settle = spring->settlingDuration();
    // The swing's amplitude is 2/√3 · e^(−5t), which falls to a thousandth at about 1.41 s.
    EXPECT_LE(settle, std::log(1000 * 2 / std::sqrt(3.0)) / 5);  // inside the envelope's bound
    // The settling time is the last frame still outside the limit, so the check after it starts
    // one frame later.
    EXPECT_GE(std::fabs(1 - spring->springProgress(settle)), 1e-3);
    for (double t = settle + 1.0 / 60; t < settle + 1; t += 1.0 / 60) EXPECT_LT(std::fabs(1 - spring->springProgress(t)), 1e-3);

    struct Case { double damping; double velocity; };
    // Damping 20 gives a ratio of exactly 1 and reaches the critical branch; 30 gives 1.5.
    for (Case c : {Case{20, 0}, Case{30, 0}, Case{20, 5}}) {  // critical, over, critical with a push
        spring->setDamping(c.damping);
        spring->setInitialVelocity(c.velocity);
        EXPECT_NEAR(spring->springProgress(0), 0, 1e-12);
        double h = 1e-6;
        // Progress over a tiny step is the starting slope, which has to equal the initial
        // velocity.
        EXPECT_NEAR(spring->springProgress(h) / h, c.velocity, 1e-3);
        EXPECT_NEAR(spring->springProgress(5), 1, 1e-6);
    }
}

TEST_F(UXSpringAnimationTest, ASpringWithoutMassSettlesAtOnce) {
    Ref<UXLayer> layer = UXLayer::make();
    Ref<UXSpringAnimation> spring = UXSpringAnimation::animationWithKeyPath("opacity");
    spring->setFromValue(OBValue(0.0));
    spring->setToValue(OBValue(0.5));
    spring->setMass(0);
    EXPECT_DOUBLE_EQ(spring->settlingDuration(), 0);
    // Set by hand because the settling time is 0. A quarter of the way through, a linear run would
    // show 0.125; the spring already shows 0.5.
    spring->setDuration(1);
    layer->addAnimation_forKey(spring.get(), "s");
    OBTestPump::runFor(0.25);
    EXPECT_FLOAT_EQ(layer->presentationLayer()->opacity(), 0.5f);
    spring->setMass(NAN);
    EXPECT_DOUBLE_EQ(spring->springProgress(0.1), 1);
}

TEST_F(UXSpringAnimationTest, RunsOnTheLayerByItsOwnCurve) {
    Ref<UXLayer> layer = UXLayer::make();
    Ref<UXSpringAnimation> spring = UXSpringAnimation::animationWithKeyPath("position.x");
    spring->setFromValue(OBValue(0.0));
    spring->setToValue(OBValue(100.0));
    spring->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseIn));  // not used
    // The default spring needs over a second to settle, so the sample at 0.3 s falls inside the
    // run. There the position is about 112.4, past the end value of 100.
    spring->setDuration(spring->settlingDuration());
    layer->addAnimation_forKey(spring.get(), "s");
    OBTestPump::runFor(0.3);
    EXPECT_NEAR(layer->presentationLayer()->position().x, 100 * spring->springProgress(0.3), 1e-6);
}
