/*
 * Tests the Anvil build from its arithmetic up to its pixels. Timing, opacity and speck counts are
 * called as static functions, the smoke and speck systems are made without a shader and asked for
 * single particles, and whole frames are compared with the slide with and without the object.
 * Tests that drive the effect directly make it, give it the animation context and ask for its
 * effect rectangle before anything that depends on the object's place. Expected numbers are for a
 * 1024 × 768 slide and, in most cases, an object of 160 × 120 and a duration of 1.5.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildAnvil.h"

#include "app/textbook/slideshows/animations/builds/SWBuildAnvilSmokeSystem.h"
#include "app/textbook/slideshows/animations/builds/SWBuildAnvilSpecksSystem.h"
#include "app/textbook/slideshows/animations/builds/SWParticleBuildTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUMath.h"

#include <cmath>
#include <limits>

namespace {

// Adds the effect to the shared stage, which supplies the animation context, the slide and the
// frame helpers used below.
class SWBuildAnvilTest : public swbuildtest::Stage {
protected:
    // Stays null in the tests that need just the class, the static functions or the particle
    // systems.
    Ref<SWBuildAnvil> anvil;
};

}  // namespace

TEST_F(SWBuildAnvilTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWBuildAnvil");
    ASSERT_TRUE(cls);
    swbuildtesting::expectBuildClassAnswers(cls, "com.orivane.Deskora.Showdeck.QEVAnvil", 203, {1});
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).longLongValue(), 8);
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWBuildAttributesDuration"].doubleValue(), 1.5);
    EXPECT_TRUE(obSendBoxed(cls, obSel("requiresSingleTexturePerStage")).boolValue());
    // The two systems inherit their answer about starting points from the base class, so asking
    // all three by name also checks that the inheritance is registered.
    for (const char* name : {"SWBuildAnvilSystem", "SWBuildAnvilSmokeSystem", "SWBuildAnvilSpecksSystem"}) {
        ASSERT_TRUE(obClassNamed(name)) << name;
        EXPECT_TRUE(obSendBoxed(obClassNamed(name), obSel("willOverrideStartingPoints")).boolValue()) << name;
        EXPECT_FALSE(obSendBoxed(obClassNamed(name), obSel("useVisibilities")).boolValue()) << name;
    }
}

TEST_F(SWBuildAnvilTest, SmashShakeAndSmokeTimings) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double duration, smash, shake; };
    // The cases fit a smash of 0.4 of the duration but at most 0.2, and a shake of half the
    // duration but at most 0.25: 0.3 gives 0.12 and 0.15. Zero, NaN and −3 count as the shortest
    // duration, 0.1, which gives 0.04 and 0.05.
    for (const Case& k : {Case{1.5, 0.2, 0.25}, Case{0.3, 0.12, 0.15}, Case{10, 0.2, 0.25}, Case{0, 0.04, 0.05},
                          Case{nan, 0.04, 0.05}, Case{-3, 0.04, 0.05}}) {
        EXPECT_DOUBLE_EQ(SWBuildAnvil::smashDuration(k.duration), k.smash) << k.duration;
        EXPECT_DOUBLE_EQ(SWBuildAnvil::shakeDuration(k.duration), k.shake) << k.duration;
    }
    // Duration 1.5: lands at p ≈ 0.133, smoke from there to the end.
    EXPECT_EQ(SWBuildAnvil::smokeProgress(0.13, 1.5), 0);
    EXPECT_DOUBLE_EQ(SWBuildAnvil::smokeProgress(1, 1.5), 1);
    // At half of 1.5 the time is 0.75; less the 0.2 of the fall, 0.55 of the remaining 1.3 has
    // passed, about 0.42.
    EXPECT_NEAR(SWBuildAnvil::smokeProgress(0.5, 1.5), 0.55 / 1.3, 1e-12);
    EXPECT_EQ(SWBuildAnvil::smokeOpacity(0), 0);
    EXPECT_EQ(SWBuildAnvil::smokeOpacity(1), 0) << "the smoke fades to nothing";
    EXPECT_DOUBLE_EQ(SWBuildAnvil::smokeOpacity(0.5), 0.75);
    EXPECT_EQ(SWBuildAnvil::specksOpacity(0), 1);
    EXPECT_NEAR(SWBuildAnvil::specksOpacity(0.5), 0, 1e-12) << "the specks are gone by half the smoke";

    anvil = SWBuildAnvil::make();
    anvil->initWithAnimationContext(animation.get());
    const GFRect object = GFRectMake(400, 300, 160, 120);
    anvil->frameOfEffectWithFrame_context(object, nullptr);
    const GFRect bounds = GFRectMake(0, 0, 160, 120);
    // At 0 the object is lifted entirely above the slide; landed by the smash; shaken, then at rest.
    EXPECT_DOUBLE_EQ(anvil->p_objectTranslationAtPercent_duration_objectSmashDuration_objectFrame(0, 1.5, 0.2, bounds).y,
                     120 + 300 + 5);
    // Percent is a share of the whole duration, so the landing is at 0.2 ÷ 1.5. The object must be
    // exactly in place there, before the shake moves it.
    const GFPoint landed =
        anvil->p_objectTranslationAtPercent_duration_objectSmashDuration_objectFrame(0.2 / 1.5, 1.5, 0.2, bounds);
    EXPECT_EQ(landed, GFPointZero);
    // A moment 0.0001 after landing, so the shake is still almost at its first point. The bounds
    // are shares of the slide, not of the object: 768 × 0.025 = 19.2 up and at most 1024 × 0.01 =
    // 10.24 sideways.
    const GFPoint shaking =
        anvil->p_objectTranslationAtPercent_duration_objectSmashDuration_objectFrame(0.2001 / 1.5, 1.5, 0.2, bounds);
    EXPECT_NEAR(shaking.y, 768 * 0.025, 0.2) << "the first shake is the largest, upwards";
    EXPECT_LE(std::abs(shaking.x), 1024 * 0.01);
    // Smash and shake together last 0.2 + 0.25 = 0.45, which is 0.3 of 1.5; 0.31 is just past
    // that.
    EXPECT_EQ(anvil->p_objectTranslationAtPercent_duration_objectSmashDuration_objectFrame(0.31, 1.5, 0.2, bounds),
              GFPointZero)
        << "still after p = 0.3";
    // The points are fractions of the slide's size. The sideways bound shrinks with the square of
    // what is left: point 5 may reach 0.01 × 0.25 = 0.0025, and point 10 must be zero so that the
    // object ends at rest.
    const auto& points = anvil->p_cameraShakePoints();
    EXPECT_EQ(points[10], GFPointZero);
    for (size_t k = 0; k < points.size(); ++k) EXPECT_LE(std::abs(points[k].x), 0.01 * (1 - k / 10.0) * (1 - k / 10.0) + 1e-12);
}

TEST_F(SWBuildAnvilTest, SmokeAndSpecksAlongTheLowerEdge) {
    const GFSize slide{1024, 768};
    struct Specks { GFSize object; size_t count; };
    // An object of a quarter of the slide's area gives 50 − 35 × 0.25 = 41.25, so 41. One larger
    // than the slide is held at a share of 1 and gets 15, while a single pixel already brings 50
    // down to 49, because the count is rounded down.
    for (const Specks& k : {Specks{slide, 15}, Specks{{2048, 1536}, 15}, Specks{{1, 1}, 49}, Specks{{0, 0}, 50},
                            Specks{{512, 384}, 41}})
        EXPECT_EQ(SWBuildAnvilSystem::speckCountForObject(k.object, slide), k.count) << k.object.width;

    Ref<SWBuildAnvilSmokeSystem> smoke = SWBuildAnvilSmokeSystem::make({64, 64}, {160, 120}, slide, 1.5, nullptr);
    Ref<SWBuildAnvilSpecksSystem> specks = SWBuildAnvilSpecksSystem::make({16, 16}, {160, 120}, slide, 1.5, nullptr);
    ASSERT_TRUE(smoke && specks);
    EXPECT_EQ(smoke->particleCount(), 300u);
    EXPECT_EQ(specks->particleCount(), 49u);
    // The object's share of the width is 0.15625, so the mix is about 1.172 and G about 26.79.
    // Both systems must use this one scale, each with its own factor for the top speed.
    const double G = RVUMix(1.25, 0.75, 160.0 / 1024) * 160 / 7;
    EXPECT_DOUBLE_EQ(smoke->p_anvilGlobalScale(), G);
    EXPECT_DOUBLE_EQ(smoke->speedMax(), G * 6.25);
    EXPECT_DOUBLE_EQ(specks->speedMax(), G * 52.5);
    EXPECT_DOUBLE_EQ(smoke->rotationMax(), 1.5 * M_PI);
    // Particle 150 of 300 has g = 0, the middle of the row at x = 80. Taking half the particle's
    // side of 16 from both coordinates gives 72 and −8, which centres it on the edge.
    EXPECT_EQ(smoke->startingPointAtIndexPoint({150, 0}), GFPointMake(72, -8));
    EXPECT_EQ(specks->startingPointAtIndexPoint({0, 0}), GFPointMake(8, 8));
    // A stride of 37 samples nine particles along the whole row and misses index 150, where g is 0
    // and the direction has no sign to check. Speeds are shares of speedMax, hence the bound of
    // 5.6 ÷ 6.25.
    for (size_t i = 0; i < 300; i += 37) {
        const auto v = smoke->speedAtIndexPoint({i, 0});
        EXPECT_LE(std::abs(v[0]), 5.6 / 6.25 + 1e-6);
        EXPECT_EQ(v[0] < 0, i < 150) << "outwards from the middle";
        const auto life = smoke->lifeSpanAtIndexPoint({i, 0});
        EXPECT_EQ(life[0], 0);
        EXPECT_GE(life[1], 1.5f * 0.15f);
        EXPECT_LE(life[1], 1.5f);
    }
    // Every third speck is small, short-lived and slow, rising.
    for (size_t i = 0; i < 6; ++i) {
        // Indices 1 and 4 are the small ones among these six, so both kinds are checked more than
        // once.
        const bool small = i % 3 == 1;
        const auto life = specks->lifeSpanAtIndexPoint({i, 0});
        const float scale = specks->scaleAtIndexPoint({i, 0});
        const auto v = specks->speedAtIndexPoint({i, 0});
        EXPECT_EQ(life[1] <= 0.5f, small) << i;
        EXPECT_EQ(scale <= float(5 * G * 0.0625), small) << i;
        EXPECT_EQ(v[2], small ? 1.0f : 0.2f) << i;
        if (small) {
            EXPECT_GT(v[1], 0);
        }
    }
    EXPECT_FALSE(SWBuildAnvilSmokeSystem::make({64, 64}, {0, 120}, slide, 1.5, nullptr)) << "no width: no smoke";
    // Unlike a missing width, an infinite duration does not refuse the system: it is replaced by
    // the shortest duration.
    Ref<SWBuildAnvilSmokeSystem> forever = SWBuildAnvilSmokeSystem::make({64, 64}, {160, 120}, slide, INFINITY, nullptr);
    ASSERT_TRUE(forever);
    EXPECT_DOUBLE_EQ(forever->duration(), SWBuildAnvilSystem::shortestDuration);
}

TEST_F(SWBuildAnvilTest, TheEffectRectangleReachesTheSlidesTop) {
    anvil = SWBuildAnvil::make();
    anvil->initWithAnimationContext(animation.get());
    struct Case { GFRect frame, expected; };
    // The cases fit a side margin of the object's width but at least 128, and half that margin
    // below. Width 160 gives x = 400 − 160 = 240, width 480 and height 300 + 120 + 80 = 500; width
    // 50 gives 272, 306 and 300 + 20 + 64 = 384. The result is cut to the slide, and an object
    // without width yields the zero rectangle.
    for (const Case& k : {Case{{{400, 300}, {160, 120}}, {{240, 0}, {480, 500}}},
                          Case{{{400, 300}, {50, 20}}, {{272, 0}, {306, 384}}},
                          Case{{{0.5, 10}, {1000, 700}}, {{0, 0}, {1024, 768}}}, Case{{{10, 10}, {0, 40}}, GFRectZero}})
        EXPECT_EQ(anvil->frameOfEffectWithFrame_context(k.frame, nullptr), k.expected);
}

TEST_F(SWBuildAnvilTest, FramesAtZeroHalfAndOneOverAWhiteSlide) {
    const GFRect object = GFRectMake(400, 300, 160, 120);
    anvil = SWBuildAnvil::make();
    begin(anvil.get(), SWAnimatedBuild::BuildIn, 0, 1.5, object);
    ASSERT_TRUE(anvil->smokeSystem() && anvil->specksSystem());
    frameAt(0.5, true);  // the warm-up frame changes nothing
    Ref<GFImage> start = frameAt(0), middle = frameAt(0.5), end = frameAt(1);
    writePNG(*middle, "anvil-50");
    EXPECT_EQ(differencesFromSlide(*start, false), 0u) << "the slide without the object: it is above the slide";
    EXPECT_EQ(differencesFromSlide(*end, true), 0u) << "the slide with the object, no smoke";
    EXPECT_GT(differencesFromSlide(*middle, false), 1000u);
    EXPECT_GT(differencesFromSlide(*middle, true), 100u);
    EXPECT_GT(litOutside(*middle), 100u) << "smoke about the object's lower edge";
    // 0.07 of 1.5 is 0.105, about halfway through the fall of 0.2, so the picture must differ from
    // both still slides.
    Ref<GFImage> falling = frameAt(0.07);
    EXPECT_GT(differencesFromSlide(*falling, false), 100u);
    EXPECT_GT(differencesFromSlide(*falling, true), 1000u) << "on its way down";

    // The particles take random values when they are set up, so the seed has to be set before the
    // second effect begins for its frame to match.
    RVURandomSeed(5);
    Ref<SWBuildAnvil> again = SWBuildAnvil::make();
    begin(again.get(), SWAnimatedBuild::BuildIn, 0, 1.5, object);
    EXPECT_TRUE(samePixels(*frameAt(0.5), *middle)) << "one seed, the same frames";
    EXPECT_TRUE(samePixels(*frameAt(0.2), *frameAt(0.2)));
    // Catches reports from here on, so that ending the effect is shown to raise none.
    OBAssertionCapture quiet;
    endEffect();
    EXPECT_TRUE(quiet.reports().empty());
}

TEST_F(SWBuildAnvilTest, ATextureCountButOneIsReported) {
    OBAssertionCapture capture;
    anvil = SWBuildAnvil::make();
    anvil->initWithAnimationContext(animation.get());
    SWAnimationPluginContext::Textures two = {RVDTexturedRectangle::makeWithImage(swbuildtest::objectImage(8, 8)),
                                              RVDTexturedRectangle::makeWithImage(swbuildtest::objectImage(8, 8))};
    // The second rectangle alone gets a frame, because the set-up goes on with the last texture
    // after reporting the count.
    two[1]->setFrame(GFRectMake(0, 0, 8, 8));
    Ref<SWAnimationPluginContext> c = SWAnimationPluginContext::make();
    c->setTextures(&two);
    anvil->frameOfEffectWithFrame_context(GFRectMake(10, 10, 8, 8), c.get());
    anvil->animationWillBeginWithContext(c.get());
    EXPECT_TRUE(capture.contains("Effect expects one texture. Passed (2) textures."));
    EXPECT_EQ(capture.reports().size(), 1u) << "the images and shaders load";
    // A nonzero name shows that the second texture was uploaded, so the report did not stop the
    // set-up.
    EXPECT_NE(two[1]->singleTextureName(), 0u);
    EXPECT_TRUE(anvil->smokeSystem());
}
