/*
 * Drives the Vanish build through its static formulas and through whole rendered frames. begun()
 * seeds the random generator, makes an effect and begins it over a solid image. The frame tests
 * then read frames back, flatten them over white and count the pixels that differ from a slide
 * drawn with or without the object. The formula tests need no begun effect. A test that begins an
 * effect also ends it with the same plug-in context.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildVanish.h"

#include "app/textbook/slideshows/animations/builds/SWBuildTesting.h"
#include "app/textbook/slideshows/animations/builds/SWBuildVanishParticleSystem.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

using namespace swbuildtesting;

namespace {

class SWBuildVanishTest : public SWBuildTest {
protected:
    // Initialised but not begun, so nothing has been set up for drawing yet.
    Ref<SWBuildVanish> make() {
        Ref<SWBuildVanish> effect = SWBuildVanish::make();
        effect->initWithAnimationContext(animation.get());
        return effect;
    }
    // Seeding comes before the effect is made, so whatever it draws from the generator repeats
    // from run to run.
    Ref<SWBuildVanish> begun(double duration = 2) {
        RVURandomSeed(11);
        Ref<SWBuildVanish> effect = make();
        begin(effect.get(), SWAnimatedBuild::BuildOut, duration, GFRectMake(400, 300, 120, 90), solidImage(120, 90));
        return effect;
    }
};

}  // namespace

TEST_F(SWBuildVanishTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWBuildVanish");
    ASSERT_TRUE(cls);
    swbuildtesting::expectBuildClassAnswers(cls, "com.orivane.Deskora.Showdeck.Vanish", 203, {2});
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWBuildAttributesDuration"].doubleValue(), 2);
    EXPECT_TRUE(obClassNamed("SWBuildVanishBlurTexture"));
    EXPECT_TRUE(obClassNamed("SWBuildVanishParticleSystem"));
    // The starting "x" must be replaced whatever it was; the two null arguments show that the name
    // can be asked for alone.
    std::string name = "x";
    SWBuildVanish::downgradeAttributes(nullptr, &name, nullptr, 2, true, 0);
    EXPECT_EQ(name, "orivane:dissolve");
}

TEST_F(SWBuildVanishTest, CountsSpeedSharesAndTimings) {
    const GFSize slide{1024, 768};
    struct Count { GFSize object; size_t count; double share; };
    // A 256 × 192 object covers 1/16 of the slide: 10000 × (1/16)^¼ = 5000 particles and a share
    // of 1 − 0.75 × ¼ = 0.8125. The 4096-wide object would cover four slides; its area share is
    // held at 1, so it answers like a full slide.
    for (const Count& k : {Count{{1024, 768}, 10000, 0.25}, Count{{256, 192}, 5000, 0.8125},
                           Count{{4096, 768}, 10000, 0.25}, Count{{0, 100}, 0, 1}}) {
        EXPECT_EQ(SWBuildVanish::particleCountForObject(k.object, slide), k.count) << k.object.width;
        // Without particles there is no system to make, so an empty object is judged by its count
        // alone.
        if (!k.count) continue;
        Ref<SWBuildVanishParticleSystem> s =
            SWBuildVanishParticleSystem::makeWithNumberOfParticles(k.count, k.object, slide, 2, 0, nullptr);
        ASSERT_TRUE(s);
        EXPECT_LE(s->particleCount(), RVDGLParticleSystem::maximumParticleCount);
        EXPECT_DOUBLE_EQ(s->randomSpeedShare(), k.share) << k.object.width;
    }
    EXPECT_EQ(SWBuildVanish::particleCountForObject({100, 100}, {0, 0}), 0u);
    // Duration 2: the flare until p = 0.1, particles from p = 0.05, both between.
    struct When { double p; bool object, particles; double blurAt; };
    // The rows sit on the boundaries: at 0.05 the particles are already drawn, and at 0.1 the
    // object is already gone.
    for (const When& w : {When{0, true, false, 0}, When{0.025, true, false, 0.5}, When{0.05, true, true, 0},
                          When{0.075, true, true, 0}, When{0.1, false, true, 0}, When{1, false, true, 0}}) {
        EXPECT_EQ(SWBuildVanish::drawsObject(w.p, 2), w.object) << w.p;
        EXPECT_EQ(SWBuildVanish::drawsParticles(w.p, 2), w.particles) << w.p;
        EXPECT_NEAR(SWBuildVanish::blurCurvePercent(w.p, 2), w.blurAt, 1e-12) << w.p;
    }
    // Zero, negative, NaN and infinite durations all fall back to 2, the default duration checked
    // above.
    for (double d : {0.0, -1.0, std::nan(""), double(INFINITY)}) EXPECT_EQ(SWBuildVanish::effectiveDuration(d), 2) << d;
}

TEST_F(SWBuildVanishTest, FramesAtZeroHalfAndOneOverAWhiteSlide) {
    Ref<SWBuildVanish> effect = begun();
    // The effect rectangle reaches 144 beyond the object on each side: 400 − 144 = 256 and 120 + 2
    // × 144 = 408.
    EXPECT_EQ(effectFrame, GFRectMake(256, 156, 408, 378));
    EXPECT_EQ(effect->levelCount(), 4u);
    ASSERT_TRUE(effect->particleSystem());
    // Dividing by 100 accepts 3400 to 3499, as fitting the count to a whole grid may shift it a
    // little.
    EXPECT_EQ(effect->particleSystem()->particleCount() / 100, 34u) << "⌊10000 × share^¼⌋ = 3423 on the grid";
    Ref<GFImage> start = overWhite(*frameAt(effect.get(), 0));
    Ref<GFImage> flare = overWhite(*frameAt(effect.get(), 0.05));
    Ref<GFImage> middle = overWhite(*frameAt(effect.get(), 0.5));
    Ref<GFImage> end = overWhite(*frameAt(effect.get(), 1));
    writePNG(*start, "swbuildvanish-out-0");
    writePNG(*flare, "swbuildvanish-out-5");
    writePNG(*middle, "swbuildvanish-out-50");
    writePNG(*end, "swbuildvanish-out-100");
    Ref<GFImage> with = slideWithObject(*solidImage(120, 90)), without = slideWithout();
    EXPECT_EQ(differingPixels(*start, *with), 0u);
    EXPECT_EQ(differingPixels(*end, *without), 0u);
    // The particles are random, so these are lower bounds; only the first and last frames must
    // match a slide exactly.
    EXPECT_GT(differingPixels(*middle, *without), 200u) << "particles in flight";
    EXPECT_GT(differingPixels(*middle, *with), 1000u);
    EXPECT_GT(differingPixels(*flare, *with), 200u);
    OBAssertionCapture quiet;
    effect->animationDidEndWithContext(plugin.get());
    EXPECT_TRUE(quiet.reports().empty());
}

TEST_F(SWBuildVanishTest, OneSeedGivesTheSameFramesAndTheWarmUpFrameChangesNothing) {
    Ref<SWBuildVanish> first = begun();
    Ref<GFImage> a = frameAt(first.get(), 0.3);
    first->animationDidEndWithContext(plugin.get());
    Ref<SWBuildVanish> second = begun();
    // The extra warm-up frame at another percent is the only difference between the two runs, so
    // unequal bytes would mean that it left some state behind.
    frameAt(second.get(), 0.5, true);
    Ref<GFImage> b = frameAt(second.get(), 0.3);
    EXPECT_TRUE(sameBytes(*a, *b));
    second->animationDidEndWithContext(plugin.get());
}

TEST_F(SWBuildVanishTest, ASecondSetUpIsReported) {
    Ref<SWBuildVanish> effect = begun();
    OBAssertionCapture capture;
    effect->animationWillBeginWithContext(plugin.get());
    EXPECT_TRUE(capture.contains("_blurTextures is not nil! Probably leaking textures or something!"));
    EXPECT_TRUE(capture.contains("_dataBuffers is not nil!"));
    // The second set-up must report both leftovers and still end with the same number of levels.
    EXPECT_EQ(effect->levelCount(), 4u);
    effect->animationDidEndWithContext(plugin.get());
}
