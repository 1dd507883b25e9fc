/*
 * Checks the Sparkle build from its numbers up to its pixels. The first tests call the counting,
 * timing, placing and clipping functions directly and compare them with worked values. The later
 * ones run whole builds on the stage inherited from swbuildtest, compare frames with the plain
 * slide and look at strips of the object on both sides of the edge. Sparkles are random, so the
 * pixel test seeds the generator before each begin.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildSparkle.h"

#include "app/textbook/slideshows/animations/builds/SWBuildSparkleSystem.h"
#include "app/textbook/slideshows/animations/builds/SWParticleBuildTesting.h"
#include "app/textbook/slideshows/animations/builds/SWSparkleEffect.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

#include <cmath>
#include <limits>

namespace {

// Shares one setting between the tests: 64 × 64 particles, a 160 × 120 object and a 1024 × 768
// slide. The numbers 32, 160, 120 and 768 in the expectations below come from it.
class SWBuildSparkleTest : public swbuildtest::Stage {
protected:
    Ref<SWBuildSparkleSystem> system(uint64_t direction, double duration, size_t count = 100) {
        Ref<SWBuildSparkleSystem> s =
            SWBuildSparkleSystem::makeWithParticleSize({64, 64}, count, {160, 120}, {1024, 768}, duration, direction, nullptr);
        EXPECT_TRUE(s);
        return s;
    }
    // Held by the fixture so that the build lives on through the frames drawn after begin, which
    // is handed a plain pointer.
    Ref<SWBuildSparkle> sparkle;
};

}  // namespace

TEST_F(SWBuildSparkleTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWBuildSparkle");
    // Fatal, because the class is used straight away below.
    ASSERT_TRUE(cls);
    swbuildtesting::expectBuildClassAnswers(cls, "com.orivane.Deskora.Showdeck.QLVSparkle", 203, {1, 2});
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWBuildAttributesDuration"].doubleValue(), 2);
    EXPECT_TRUE(obSendBoxed(cls, obSel("requiresSingleTexturePerStage")).boolValue());
    ASSERT_TRUE(obClassNamed("SWSparkleEffect"));
    EXPECT_TRUE(obClassNamed("SWSparkleEffect")->conformsTo(obProtocolNamed("SWAnimationOpenGLEffect")));
    OBClass* system = obClassNamed("SWBuildSparkleSystem");
    ASSERT_TRUE(system);
    EXPECT_TRUE(obSendBoxed(system, obSel("willOverrideStartingPoints")).boolValue());
    EXPECT_FALSE(obSendBoxed(system, obSel("useVisibilities")).boolValue());
}

TEST_F(SWBuildSparkleTest, CountsLivesAndTheEdge) {
    const GFRect slide = GFRectMake(0, 0, 1024, 768);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Count { GFRect effect; double duration; size_t count; };
    // A rectangle wider than the slide counts as full coverage, so 2048 gives 750 a second.
    // Durations of 0, NaN, −2 and infinity all fall back to the shortest, 0.1 seconds, hence 75;
    // 1e9 seconds is finite and runs into the cap of 200000.
    for (const Count& k : {Count{{{0, 0}, {512, 384}}, 2, 2250}, Count{slide, 2, 1500}, Count{{{0, 0}, {2048, 768}}, 1, 750},
                           Count{{{0, 0}, {1, 1}}, 1, 1499}, Count{slide, 0, 75}, Count{slide, nan, 75},
                           Count{slide, -2, 75}, Count{slide, 1e9, 200000}, Count{slide, INFINITY, 75}})
        EXPECT_EQ(SWBuildSparkleSystem::sparkleCount(k.effect, slide, k.duration), k.count)
            << k.effect.size.width << " " << k.duration;

    // Half a second is below the 0.75 floor, so the life is 0.667 ÷ 0.75, about 0.889 of the
    // build.
    EXPECT_DOUBLE_EQ(SWBuildSparkleSystem::sparkleLife(0.5), 0.667 / 0.75);
    EXPECT_DOUBLE_EQ(SWBuildSparkleSystem::sparkleLife(2), 0.3335);
    // Half a second: the sparkles start during the first 11 % of the build.
    Ref<SWBuildSparkleSystem> s = system(11, 0.5);
    EXPECT_NEAR(s->lifeSpanAtIndexPoint({99, 0})[0], 0.99 * (1 - 0.667 / 0.75), 1e-6);
    EXPECT_FLOAT_EQ(s->lifeSpanAtIndexPoint({0, 0})[1], float(0.667 / 0.75));

    struct Edge { double percent, duration, edge; };
    // The expected values fit percent ÷ (1 − life) less a lag of 0.2 ÷ duration, held between 0
    // and 1. At 2 seconds the lag is 0.1, so half of the starting time gives 0.4. At 0.5 seconds
    // the lag is 0.4: 0.04 gives 0.36 and is held at 0, while 0.05 gives 0.45 and leaves about
    // 0.05. The lag is twice the largest jitter, which keeps the edge behind new sparkles.
    for (const Edge& k : {Edge{0, 2, 0}, Edge{1, 2, 1}, Edge{(1 + 0.1) * (1 - 0.3335), 2, 1},
                          Edge{0.5 * (1 - 0.3335), 2, 0.4}, Edge{0.04, 0.5, 0}, Edge{0.05, 0.5, 0.05 / (1 - 0.667 / 0.75) - 0.4}, Edge{1, 0, 1}, Edge{1, nan, 1}})
        EXPECT_NEAR(SWSparkleEffect::edgeAtPercent(k.percent, k.duration), k.edge, 1e-9) << k.percent << " " << k.duration;
}

TEST_F(SWBuildSparkleTest, SparkleStartsFollowTheDirectionAndUnknownOnesPlaceLikeEleven) {
    // 13 starts at the top (t = 1) and ends at the bottom; 14 the reverse; 11 at the left; 12 at the right.
    struct Case { uint64_t direction; bool vertical; double first, last; };
    for (const Case& k : {Case{13, true, 1, 0}, Case{14, true, 0, 1}, Case{11, false, 0, 1}, Case{12, false, 1, 0},
                          Case{0, false, 0, 1}, Case{77, false, 0, 1}}) {
        Ref<SWBuildSparkleSystem> s = system(k.direction, 2, 1000);
        // The same 0.1 ÷ duration that startingPointAtIndexPoint uses, for the 2 seconds passed to
        // system above.
        const double jitter = 0.1 / 2;
        for (size_t i : {size_t(0), size_t(999)}) {
            const GFPoint p = s->startingPointAtIndexPoint({i, 0});
            // Adding 32 undoes the half particle taken off, giving the centre as a share of the
            // object.
            const double along = k.vertical ? (p.y + 32) / 120 : (p.x + 32) / 160;
            const double across = k.vertical ? (p.x + 32) / 160 : (p.y + 32) / 120;
            // The extra 0.001 is for sparkle 999 of 1000, whose share is 0.999 and not 1.
            EXPECT_NEAR(along, i == 0 ? k.first : k.last, jitter + 1e-3) << k.direction << " sparkle " << i;
            EXPECT_GE(across, 0);
            EXPECT_LE(across, 1);
        }
        // The system stores the normalised code, so 0 and 77 read back as 11.
        EXPECT_EQ(s->direction(), SWBuildSparkleSystem::knownDirection(k.direction));
    }
    Ref<SWBuildSparkleSystem> s = system(11, 2);
    // The shorter sides of the object and of the slide.
    const double mo = 120, ms = 768;
    EXPECT_DOUBLE_EQ(s->speedMax(), mo / std::pow(mo / ms, 0.667) * 0.25 * 1.5);
    EXPECT_FLOAT_EQ(s->scaleAtIndexPoint({0, 0}), float(mo / std::pow(mo / ms, 0.25) * 0.25 / 64));
    for (size_t i = 0; i < 50; ++i) {
        const auto v = s->speedAtIndexPoint({i, 0});
        // The slack covers rounding of the three components to float.
        EXPECT_LE(v[0] * v[0] + v[1] * v[1] + v[2] * v[2], 1.0f + 1e-5f);
    }
}

// Takes the edge a quarter of the way across a 100 × 50 object. from is the corner at the object's
// border and to lies on the edge, so a build in from the left shows x 0 to 25, and a build out in
// the same direction keeps 100 back to 25. y runs up: direction 13 begins at 50 and has come down
// to 37.5. Codes 0 and 99 behave like 11.
TEST_F(SWBuildSparkleTest, TheVisiblePartForEachBuildAndDirection) {
    const GFSize size{100, 50};
    struct Case { bool in; uint64_t direction; GFPoint from, to; };
    for (const Case& k : {Case{true, 11, {0, 0}, {25, 50}}, Case{true, 12, {100, 0}, {75, 50}},
                          Case{true, 13, {0, 50}, {100, 37.5}}, Case{true, 14, {0, 0}, {100, 12.5}},
                          Case{true, 0, {0, 0}, {25, 50}}, Case{false, 11, {100, 0}, {25, 50}},
                          Case{false, 12, {0, 0}, {75, 50}}, Case{false, 13, {0, 0}, {100, 37.5}},
                          Case{false, 14, {0, 50}, {100, 12.5}}, Case{false, 99, {100, 0}, {25, 50}}}) {
        const SWSparkleEffect::Visible v = SWSparkleEffect::visiblePart(k.in, k.direction, 0.25, size);
        EXPECT_EQ(v.from, k.from) << k.in << " " << k.direction;
        EXPECT_EQ(v.to, k.to) << k.in << " " << k.direction;
        // Texture coordinates are shares of the object, so the picture is uncovered in place and
        // not stretched.
        EXPECT_EQ(v.textureTo, GFPointMake(k.to.x / 100, k.to.y / 50)) << "texture over the same part";
    }
}

TEST_F(SWBuildSparkleTest, TheEffectRectangleGrowsByAtLeast128) {
    sparkle = SWBuildSparkle::make();
    // Gives the build the slide rectangle that its frame is clipped to.
    sparkle->initWithAnimationContext(animation.get());
    struct Case { GFRect frame, expected; };
    // The margin is 128 for the small object and 160, its own width, for the second. The third
    // grows by 1000 and is cut to the whole slide; the last has no width and gives the zero
    // rectangle.
    for (const Case& k : {Case{{{400, 300}, {50, 20}}, {{272, 172}, {306, 276}}},
                          Case{{{400, 300}, {160, 120}}, {{240, 140}, {480, 440}}},
                          Case{{{0.5, 10}, {1000, 700}}, {{0, 0}, {1024, 768}}}, Case{{{10, 10}, {0, 40}}, GFRectZero}})
        EXPECT_EQ(sparkle->frameOfEffectWithFrame_context(k.frame, nullptr), k.expected);
}

TEST_F(SWBuildSparkleTest, FramesAtZeroHalfAndOneOverAWhiteSlide) {
    const GFRect object = GFRectMake(400, 300, 160, 120);
    struct Case { int32_t type; uint64_t direction; };
    for (const Case& k : {Case{SWAnimatedBuild::BuildIn, 11}, Case{SWAnimatedBuild::BuildIn, 13},
                          Case{SWAnimatedBuild::BuildOut, 12}, Case{SWAnimatedBuild::BuildOut, 0}}) {
        const bool in = k.type == SWAnimatedBuild::BuildIn;
        const std::string name = std::string(in ? "in-" : "out-") + std::to_string(k.direction);
        // Must come before begin, which sets up the sparkle system from random values.
        RVURandomSeed(5);
        sparkle = SWBuildSparkle::make();
        begin(sparkle.get(), k.type, k.direction, 2, object);
        ASSERT_TRUE(sparkle->effect() && sparkle->effect()->sparkleSystem()) << name;
        frameAt(0.5, true);  // the warm-up frame changes nothing
        Ref<GFImage> start = frameAt(0), middle = frameAt(0.5), end = frameAt(1);
        writePNG(*middle, "sparkle-" + name);
        // A build in starts from the slide without its object and a build out from the slide with
        // it; the end is the other way round. No sparkle may be left in either frame.
        EXPECT_EQ(differencesFromSlide(*start, !in), 0u) << name;
        EXPECT_EQ(differencesFromSlide(*end, in), 0u) << name;
        // Halfway the frame must match neither the slide with the object nor the one without it.
        EXPECT_GT(differencesFromSlide(*middle, true), 500u) << name;
        EXPECT_GT(differencesFromSlide(*middle, false), 500u) << name;
        EXPECT_GT(litOutside(*middle), 50u) << name << ": sparkles off the object";
        // The part the edge has passed: shown for a build in, hidden for a build out; the rest the reverse.
        auto greenShare = [&](double x0, double x1, double y0, double y1) {
            // Samples the given part of the object, in shares of its sides, at steps of 0.02 and
            // returns the portion that looks green.
            size_t green = 0, all = 0;
            for (double fy = y0; fy < y1; fy += 0.02)
                for (double fx = x0; fx < x1; fx += 0.02, ++all) {
                    // The image covers the effect's frame and not the slide, so that frame's
                    // origin is taken off.
                    const size_t x = size_t(object.origin.x + fx * object.size.width - effectFrame.origin.x);
                    const size_t y = size_t(object.origin.y + fy * object.size.height - effectFrame.origin.y);
                    // The object, perhaps under a sparkle: greener than it is red.
                    const GFPixel p = swbuildtest::overWhite(swbuildtest::at(*middle, x, y));
                    // White and grey have equal red and green and fail this test, so bare slide is
                    // not counted.
                    green += int(p.green) > int(p.red) + 40;
                }
            return double(green) / double(all);
        };
        const bool vertical = k.direction == 13, fromRight = k.direction == 12;
        // At half of 2 seconds the edge stands at 0.5 ÷ 0.6665 − 0.1, about 0.65, and the newest
        // sparkles start near 0.75, give or take 0.05. The outer 15 % strips therefore lie clear
        // of both. Image y runs down, so for direction 13 the strip already passed is the one from
        // 0 to 0.15.
        const double passed = vertical ? greenShare(0, 1, 0, 0.15) : fromRight ? greenShare(0.85, 1, 0, 1) : greenShare(0, 0.15, 0, 1);
        const double ahead = vertical ? greenShare(0, 1, 0.85, 1) : fromRight ? greenShare(0, 0.15, 0, 1) : greenShare(0.85, 1, 0, 1);
        EXPECT_EQ(passed > 0.5, in) << name << ": passed by the edge, " << passed;
        EXPECT_EQ(ahead > 0.5, !in) << name << ": not reached yet, " << ahead;
        // The hidden strip is held to a tighter limit than one half, since even a sparkle over it
        // must not look like the object.
        EXPECT_LT(in ? ahead : passed, 0.02) << name;

        // Setting the seed again before a second begin repeats the same random draws, so the two
        // middle frames can be compared pixel by pixel.
        RVURandomSeed(5);
        Ref<SWBuildSparkle> again = SWBuildSparkle::make();
        begin(again.get(), k.type, k.direction, 2, object);
        EXPECT_TRUE(samePixels(*frameAt(0.5), *middle)) << name << ": one seed, the same frames";
        // Set up before ending, so that reports raised while the effect is torn down are caught.
        OBAssertionCapture quiet;
        endEffect();
        EXPECT_FALSE(again->effect());
        EXPECT_TRUE(quiet.reports().empty());
        // Starts at 1 so that a query that writes nothing cannot pass for blending being off.
        GLint blend = 1;
        context->gl().glGetIntegerv(GL_BLEND, &blend);
        EXPECT_EQ(blend, 0) << "blending left off";
    }
}

TEST_F(SWBuildSparkleTest, AnObjectWithoutAreaDrawsNothingAndATextureCountButOneIsReported) {
    sparkle = SWBuildSparkle::make();
    begin(sparkle.get(), SWAnimatedBuild::BuildIn, 11, 2, GFRectMake(10, 10, 0, 40));
    // With no width the build's frame is the zero rectangle, and the next check expects the bare
    // slide even halfway through.
    EXPECT_EQ(effectFrame, GFRectZero);
    EXPECT_EQ(differencesFromSlide(*frameAt(0.5), false), 0u);

    OBAssertionCapture capture;
    sparkle = SWBuildSparkle::make();
    sparkle->initWithAnimationContext(animation.get());
    SWAnimationPluginContext::Textures two = {RVDTexturedRectangle::makeWithImage(swbuildtest::objectImage(8, 8)),
                                              RVDTexturedRectangle::makeWithImage(swbuildtest::objectImage(8, 8))};
    // Just the second texture is given a frame, as the build takes the last one.
    two[1]->setFrame(GFRectMake(0, 0, 8, 8));
    Ref<SWAnimationPluginContext> c = SWAnimationPluginContext::make();
    c->setTextures(&two);
    // Has to come before the begin call, which reads the rectangle stored here.
    sparkle->frameOfEffectWithFrame_context(GFRectMake(10, 10, 8, 8), c.get());
    sparkle->animationWillBeginWithContext(c.get());
    EXPECT_TRUE(capture.contains("Effect expects one texture. Passed (2) textures."));
    // A texture name exists for the second picture and not for the first, which shows which of the
    // two was used.
    EXPECT_NE(two[1]->singleTextureName(), 0u);
    EXPECT_EQ(two[0]->singleTextureName(), 0u);
    // The report does not stop the build: an effect with its sparkles is still made.
    ASSERT_TRUE(sparkle->effect());
    EXPECT_TRUE(sparkle->effect()->sparkleSystem());
}
