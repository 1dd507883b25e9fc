/*
 * Checks the Diffuse build at two levels: the numbers of its particle system, computed without a
 * shader, and the frames the whole effect draws on the test stage. The numeric tests create
 * systems directly and compare counts, life spans and speeds with values worked out by hand. The
 * drawing tests begin an effect, draw frames at chosen moments and compare pixels with the slide
 * with and without the object. Tests that compare random frames must seed the generator before the
 * effect begins, as the pieces draw their random values from it.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildDiffuse.h"

#include "app/textbook/slideshows/animations/builds/SWBuildDiffuseSystem.h"
#include "app/textbook/slideshows/animations/builds/SWParticleBuildTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

#include <cmath>
#include <limits>

namespace {

// Adds a ready-made particle system and a holder for the effect to the shared stage. The system is
// built on a 1024 × 768 slide with the same piece count rule the tests check, and its null shader
// is enough because only numbers are read from it. The effect is kept in a member because begin()
// receives just a raw pointer.
class SWBuildDiffuseTest : public swbuildtest::Stage {
protected:
    Ref<SWBuildDiffuseSystem> system(uint64_t direction, double duration, GFSize object = {160, 120}) {
        Ref<SWBuildDiffuseSystem> s = SWBuildDiffuseSystem::makeWithNumberOfParticles(
            SWBuildDiffuseSystem::pieceCountForObject(object, {1024, 768}), object, {1024, 768}, duration, direction,
            nullptr);
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(s);
        return s;
    }
    Ref<SWBuildDiffuse> diffuse;
};

}  // namespace

TEST_F(SWBuildDiffuseTest, ClassAnswersByName) {
    // Everything here goes through the runtime by name, so a missing or misspelt registration
    // fails even though the C++ methods exist.
    OBClass* cls = obClassNamed("SWBuildDiffuse");
    ASSERT_TRUE(cls);
    swbuildtesting::expectBuildClassAnswers(cls, "com.orivane.Deskora.Showdeck.QLVDiffuse", 203, {2});
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).longLongValue(), 8);
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWBuildAttributesDuration"].doubleValue(), 2);
    EXPECT_TRUE(obSendBoxed(cls, obSel("requiresSingleTexturePerStage")).boolValue());
    EXPECT_TRUE(obConformsToProtocol(cls->makeInstance().get(), "SWFrameBuildAnimator"));
    ASSERT_TRUE(obClassNamed("SWBuildDiffuseSystem"));
    EXPECT_DOUBLE_EQ(obSendBoxed(obClassNamed("SWBuildDiffuseSystem"), obSel("rotationMax")).doubleValue(), 8 * M_PI);
}

TEST_F(SWBuildDiffuseTest, PieceCountsLifeSpansAndDirections) {
    const GFSize slide{1024, 768};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Count { GFSize object; size_t count; };
    // The 1 × 1 object covers 1/786432 of the slide, whose fourth root is about 1/29.8, so 4000
    // pieces shrink to 134. The larger objects hold at the maximum, and a zero or NaN side gives
    // no pieces.
    for (const Count& k : {Count{slide, 4000}, Count{{256, 192}, 2000}, Count{{4096, 3072}, 4000},
                           Count{{1e300, 1e300}, 4000}, Count{{0, 10}, 0}, Count{{nan, 10}, 0}, Count{{1, 1}, 134}})
        EXPECT_EQ(SWBuildDiffuseSystem::pieceCountForObject(k.object, slide), k.count) << k.object.width;
    // The 4000 × 10 strip is the hard case for the grid: it has few rows, so rounding the row
    // count changes the total most.
    for (GFSize object : {slide, GFSize{256, 192}, GFSize{4000, 10}}) {
        const size_t n = SWBuildDiffuseSystem::pieceCountForObject(object, slide);
        Ref<SWBuildDiffuseSystem> s = system(12, 2, object);
        ASSERT_TRUE(s);
        EXPECT_LE(s->particleCount(), n) << "whole rows, never more pieces than asked";
        EXPECT_GE(double(s->particleCount()), 0.98 * double(n));
    }

    struct Life { double duration, life; };
    // Infinity is treated like NaN and falls back to the shortest duration, not to a very long
    // one: 0.8 / 0.1 is 8, held at 0.9. At 10 seconds the quotient 0.08 is raised to 0.1.
    for (const Life& k : {Life{2, 0.4}, Life{0.5, 0.9}, Life{10, 0.1}, Life{0, 0.9}, Life{-1, 0.9}, Life{nan, 0.9},
                          Life{INFINITY, 0.9}})
        EXPECT_DOUBLE_EQ(SWBuildDiffuseSystem::lifeForDuration(k.duration), k.life) << k.duration;
    Ref<SWBuildDiffuseSystem> zero = system(12, 0);
    EXPECT_TRUE(std::isfinite(zero->speedMax())) << "no duration counts as the shortest";
    EXPECT_DOUBLE_EQ(system(12, 4)->speedMax(), 120 * 1.5 / 2);

    // Stored 11 (a build out to the left): the right-most column first, drifting left; else the reverse.
    for (uint64_t stored : {uint64_t(11), uint64_t(12), uint64_t(0)}) {
        // Code 0 stands in for every code other than 11; all of them run from left to right.
        Ref<SWBuildDiffuseSystem> s = system(stored, 2);
        const size_t last = s->particlesWide() - 1;
        const auto left = s->lifeSpanAtIndexPoint({0, 0}), right = s->lifeSpanAtIndexPoint({last, 0});
        EXPECT_FLOAT_EQ(left[1], 0.4f);
        if (stored == 11) {
            EXPECT_LT(right[0], left[0]);
            EXPECT_FLOAT_EQ(left[0], 0.6f) << "the left-most column last, ending with the build";
        } else {
            EXPECT_FLOAT_EQ(left[0], 0);
            EXPECT_GT(right[0], left[0]);
        }
        const size_t middle = s->particlesHigh() / 2;
        double drift = 0;
        // The test needs no particular seed: in the middle row the sideways bias of 10 exceeds the
        // largest random part, 8.8, so each single draw already has the expected sign.
        for (size_t i = 0; i < 50; ++i) drift += s->speedAtIndexPoint({i % s->particlesWide(), middle})[0];
        EXPECT_EQ(drift < 0, stored == 11) << stored;
    }
    EXPECT_EQ(SWBuildDiffuse::oppositeDirection(12), 11u);
    // 115 is the second code of its pair, so this covers the reverse lookup; 7 belongs to no pair
    // and comes back unchanged.
    EXPECT_EQ(SWBuildDiffuse::oppositeDirection(115), 114u);
    EXPECT_EQ(SWBuildDiffuse::oppositeDirection(7), 7u);
}

TEST_F(SWBuildDiffuseTest, TheMiddleRowSpreadsMostAndTheOuterRowsRiseOrFall) {
    Ref<SWBuildDiffuseSystem> s = system(12, 2);
    // Without the random part, the middle row (y′ = 0) goes straight sideways; the outer rows steeply.
    double middleY = 0, topY = 0, bottomY = 0;
    const size_t rows = s->particlesHigh();
    for (size_t i = 0; i < 200; ++i) {
        // Speeds are normalised to length 1 in single precision, hence the small allowance for
        // rounding.
        for (float v : s->speedAtIndexPoint({i % s->particlesWide(), 0})) EXPECT_LE(std::abs(v), 1.0f + 1e-6f);
        // Each call draws new random values, so the 200 samples differ even where a column
        // repeats. The bias alone gives −10 / √125, about −0.89, which leaves room for the spread.
        bottomY += s->speedAtIndexPoint({i % s->particlesWide(), 0})[1];
        topY += s->speedAtIndexPoint({i % s->particlesWide(), rows - 1})[1];
        middleY += s->speedAtIndexPoint({i % s->particlesWide(), rows / 2})[1];
    }
    EXPECT_LT(bottomY / 200, -0.7) << "y′ = −1: a bias of −10 against 5 sideways";
    EXPECT_GT(topY / 200, 0.7);
    EXPECT_LT(std::abs(middleY / 200), 0.15) << "no vertical bias in the middle row";
    const auto r = s->rotationAtIndexPoint({0, 0});
    EXPECT_EQ(r[2], 0);
}

TEST_F(SWBuildDiffuseTest, TheEffectRectangleGrowsByTwiceTheLargerSide) {
    diffuse = SWBuildDiffuse::make();
    diffuse->initWithAnimationContext(animation.get());
    struct Case { GFRect frame, expected; };
    // A larger side of 100 adds 200 on every side: 400 − 200 = 200 and 100 + 400 = 500 across. The
    // second case would pass the slide's edges and is cut to the slide; a frame without area or
    // with NaN gives the zero rectangle.
    for (const Case& k : {Case{{{400, 300}, {100, 50}}, {{200, 100}, {500, 450}}},
                          Case{{{0.5, 10}, {1000, 700}}, {{0, 0}, {1024, 768}}}, Case{{{10, 10}, {0, 40}}, GFRectZero},
                          Case{{{std::nan(""), 10}, {10, 40}}, GFRectZero}})
        EXPECT_EQ(diffuse->frameOfEffectWithFrame_context(k.frame, nullptr), k.expected);
}

TEST_F(SWBuildDiffuseTest, FramesAtZeroHalfAndOneOverAWhiteSlideBothDirections) {
    const GFRect object = GFRectMake(400, 300, 160, 120);
    for (uint64_t direction : {uint64_t(11), uint64_t(12)}) {
        // Seeding must come before begin(), or the comparison with the second effect further down
        // would not hold.
        RVURandomSeed(5);
        diffuse = SWBuildDiffuse::make();
        begin(diffuse.get(), SWAnimatedBuild::BuildOut, direction, 2, object);
        ASSERT_TRUE(diffuse->diffuseSystem());
        EXPECT_EQ(diffuse->diffuseSystem()->direction(), direction == 11 ? 12u : 11u) << "stored the other way";
        frameAt(0.5, true);  // the warm-up frame changes nothing
        Ref<GFImage> start = frameAt(0), middle = frameAt(0.5), end = frameAt(1);
        writePNG(*middle, "diffuse-" + std::to_string(direction));
        // The start must match the untouched object exactly, so that the switch from the still
        // slide to the pieces does not show.
        EXPECT_EQ(differencesFromSlide(*start, true), 0u) << direction << ": the slide with the object";
        EXPECT_EQ(differencesFromSlide(*end, false), 0u) << direction << ": the slide without it";
        EXPECT_GT(differencesFromSlide(*middle, true), 1000u);
        EXPECT_GT(differencesFromSlide(*middle, false), 1000u);
        EXPECT_GT(litOutside(*middle), 100u) << "pieces flown off the object";
        // The columns the edge has not reached yet are still whole: the trailing side for the direction.
        const size_t y = size_t(object.origin.y + 60 - effectFrame.origin.y);
        // The image covers only the effect rectangle, so slide coordinates are shifted by its
        // origin. With a life of 0.4, the column 4 points from the starting edge has finished by
        // about 0.42, while the one 4 points from the far edge starts at about 0.58; at half time
        // one is gone and the other whole.
        const size_t leftX = size_t(object.origin.x + 4 - effectFrame.origin.x);
        const size_t rightX = size_t(GFRectGetMaxX(object) - 4 - effectFrame.origin.x);
        const bool leftWhole = swbuildtest::overWhite(swbuildtest::at(*middle, leftX, y)).isNear(swbuildtest::green, 4);
        const bool rightWhole = swbuildtest::overWhite(swbuildtest::at(*middle, rightX, y)).isNear(swbuildtest::green, 4);
        EXPECT_EQ(rightWhole, direction == 11) << "a build out with 11 starts on the left";
        EXPECT_EQ(leftWhole, direction == 12) << "and with 12 on the right";

        // One seed, the same frames.
        RVURandomSeed(5);
        // A fresh effect has to repeat the same draws in the same order, which also needs the same
        // direction, duration and object.
        Ref<SWBuildDiffuse> again = SWBuildDiffuse::make();
        begin(again.get(), SWAnimatedBuild::BuildOut, direction, 2, object);
        EXPECT_TRUE(samePixels(*frameAt(0.5), *middle));
        // The capture is set up before the teardown so that it sees any report made there.
        OBAssertionCapture quiet;
        endEffect();
        EXPECT_TRUE(quiet.reports().empty());
    }
}

TEST_F(SWBuildDiffuseTest, AnObjectWithoutAreaDrawsNothingAndATextureCountButOneIsReported) {
    diffuse = SWBuildDiffuse::make();
    begin(diffuse.get(), SWAnimatedBuild::BuildOut, 11, 2, GFRectMake(10, 10, 0, 40));
    EXPECT_FALSE(diffuse->diffuseSystem());
    // With no particle system the frame must still draw without failing and show the bare slide.
    EXPECT_EQ(differencesFromSlide(*frameAt(0.5), false), 0u);

    OBAssertionCapture capture;
    diffuse = SWBuildDiffuse::make();
    diffuse->initWithAnimationContext(animation.get());
    SWAnimationPluginContext::Textures two = {RVDTexturedRectangle::makeWithImage(swbuildtest::objectImage(8, 8)),
                                              RVDTexturedRectangle::makeWithImage(swbuildtest::objectImage(8, 8))};
    two[1]->setFrame(GFRectMake(0, 0, 8, 8));
    Ref<SWAnimationPluginContext> c = SWAnimationPluginContext::make();
    c->setTextures(&two);
    diffuse->frameOfEffectWithFrame_context(GFRectMake(10, 10, 8, 8), c.get());
    diffuse->animationWillBeginWithContext(c.get());
    EXPECT_TRUE(capture.contains("Effect expects one texture. Passed (2) textures."));
    // After the report the effect goes on with the last texture: that one has a GL name, and the
    // first was never uploaded.
    EXPECT_NE(two[1]->singleTextureName(), 0u);
    EXPECT_EQ(two[0]->singleTextureName(), 0u);
    EXPECT_TRUE(diffuse->diffuseSystem());
}
