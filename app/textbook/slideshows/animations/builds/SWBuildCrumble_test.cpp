/*
 * Checks the Crumble build from its arithmetic up to rendered pixels: particle counts, break-away
 * order, effect and shadow rectangles, and frames at chosen moments. Tests of the piece system
 * call it directly with no shader, while the frame tests run the whole effect on the stage that
 * the fixture inherits. Random values are made repeatable by seeding before the effect is made,
 * and expected amounts are read from the same parameter group by constant name, so tuning a
 * constant there does not break them.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildCrumble.h"

#include "app/textbook/slideshows/animations/SWAnimParameterGroup.h"
#include "app/textbook/slideshows/animations/builds/SWBuildCrumbleSystem.h"
#include "app/textbook/slideshows/animations/builds/SWBuildSmokeSystem.h"
#include "app/textbook/slideshows/animations/builds/SWParticleBuildTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvreading/gl/RVDGLVoronoiTriangleData.h"
#include "platform/gl/GLFunctions.h"

#include <cmath>
#include <limits>

namespace {

// Adds to the stage a reader for the Crumble constants, a maker of stand-alone piece systems and
// the effect under test, held as a member so that it outlives the helper calls that draw it.
class SWBuildCrumbleTest : public swbuildtest::Stage {
protected:
    static double constant(const char* name) {
        return SWAnimParameterGroup::parameterGroupForFile(SWAnimParameterGroup::pathForParameterFile("Crumble"))
            ->valueForConstant(name);
    }
    // The setters run before anything asks for the cell records, as they must to have an effect.
    // The direction is passed on as given, without the swap that a build out applies.
    Ref<SWBuildCrumbleSystem> pieces(uint64_t direction, double delay, double randomness, GFSize object = {160, 120}) {
        Ref<SWBuildCrumbleSystem> s = SWBuildCrumbleSystem::make(200, object, {1024, 768}, 2.5, direction, nullptr, 0.3);
        EXPECT_TRUE(s);
        // A function that returns a value cannot use ASSERT_TRUE, so a failed make is recorded
        // above and the null is handed on.
        if (!s) return s;
        s->setLifeSpanDelay(delay);
        s->setLifeSpanRandomness(randomness);
        s->setSpeedMaxLimiter(2);
        return s;
    }
    Ref<SWBuildCrumble> crumble;
};

}  // namespace

// Asks through the runtime by class and selector name, which also proves that the registration is
// in place, not just the C++ methods.
TEST_F(SWBuildCrumbleTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWBuildCrumble");
    ASSERT_TRUE(cls);
    swbuildtesting::expectBuildClassAnswers(cls, "com.orivane.Deskora.Showdeck.Crumble", 203, {2});
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWBuildAttributesDuration"].doubleValue(), 2.5);
    EXPECT_TRUE(obSendBoxed(cls, obSel("requiresSingleTexturePerStage")).boolValue());
    EXPECT_TRUE(obConformsToProtocol(cls->makeInstance().get(), "SWFrameBuildAnimator"));
    std::string name = "com.orivane.Deskora.Showdeck.Crumble";
    // The unused arguments are null. The name stays as it is unless the target is the classic
    // format, where it becomes the dissolve build.
    SWBuildCrumble::downgradeAttributes(nullptr, &name, nullptr, 2, false, 0);
    EXPECT_EQ(name, "com.orivane.Deskora.Showdeck.Crumble");
    SWBuildCrumble::downgradeAttributes(nullptr, &name, nullptr, 2, true, 0);
    EXPECT_EQ(name, "orivane:dissolve");
    EXPECT_TRUE(obSendBoxed(obClassNamed("SWBuildCrumbleSystem"), obSel("willOverrideGeometry")).boolValue());
    EXPECT_EQ(obSendBoxed(obClassNamed("SWBuildCrumbleSystem"), obSel("numberOfVerticesPerParticle")).longLongValue(), 3);
    EXPECT_TRUE(obSendBoxed(obClassNamed("SWBuildSmokeSystem"), obSel("willOverrideStartingPoints")).boolValue());
}

TEST_F(SWBuildCrumbleTest, CountsFollowTheFourthRootOfTheObjectsShare) {
    const GFSize slide{1024, 768};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Share { GFSize object; double f; };
    // The 256 by 192 object covers 1/16 of the slide, and the fourth root of 1/16 is 0.5. The
    // 1e300 sides overflow to infinity when multiplied and must still count as a full share; a
    // zero, NaN or negative side counts as none.
    for (const Share& k : {Share{slide, 1}, Share{{256, 192}, 0.5}, Share{{4096, 3072}, 1}, Share{{1e300, 1e300}, 1},
                           Share{{0, 10}, 0}, Share{{nan, 10}, 0}, Share{{-5, 10}, 0}})
        EXPECT_DOUBLE_EQ(SWBuildCrumble::objectShare(k.object, slide), k.f) << k.object.width;

    // A slide-sized object gets every seed point and puff, one a sixteenth of the area half of each.
    struct Count { GFRect frame; double f; };
    for (const Count& k : {Count{{{0, 0}, {1024, 768}}, 1}, Count{{{400, 300}, {256, 192}}, 0.5}}) {
        // Seeding ahead of make and begin fixes the seed points, so both rounds can be repeated
        // exactly.
        RVURandomSeed(5);
        crumble = SWBuildCrumble::make();
        begin(crumble.get(), SWAnimatedBuild::BuildOut, 11, 2.5, k.frame);
        ASSERT_TRUE(crumble->shatterSystem() && crumble->smokeSystem());
        EXPECT_EQ(crumble->smokeSystem()->particleCount(), size_t(k.f * constant("Smoke Particles Count")));
        // The seed points' cells, that share of them cut in two.
        const double points = double(size_t(k.f * constant("Crumble Points")));
        // The tolerance of 1 allows for the rounding of the number of cells that are split.
        EXPECT_NEAR(double(crumble->shatterSystem()->voronoiTriangleData()->cells().size()),
                    points * (1 + constant("Crumble Cells Split")), 1);
        // Particles are triangles, so their number follows the triangle count and not the cell
        // count.
        EXPECT_EQ(crumble->shatterSystem()->particleCount(), crumble->shatterSystem()->voronoiTriangleData()->triangleCount());
        // The slide's height is the measure for both frames, so puff size and piece speed must not
        // shrink with the object; only the counts do.
        const double S = 768;
        EXPECT_DOUBLE_EQ(crumble->smokeSystem()->particleSize().width, S * constant("Smoke Scale Begin"));
        EXPECT_DOUBLE_EQ(crumble->shatterSystem()->speedMax(), S * constant("Crumble Speed Max"));
        // The constant is in degrees, the system holds radians.
        EXPECT_DOUBLE_EQ(crumble->shatterSystem()->rotationMax(), constant("Rotation Max") * M_PI / 180);
        endEffect();
    }
    // Past the Voronoi data's limit, the seed points are held to it; none for no points.
    Ref<SWBuildCrumbleSystem> many = SWBuildCrumbleSystem::make(1000000, {1024, 768}, {1024, 768}, 2.5, 12, nullptr, 0);
    // With a split share of 0 no cell is cut in two, so the number of cells equals the number of
    // seed points and shows the cap directly.
    ASSERT_TRUE(many);
    EXPECT_EQ(many->voronoiTriangleData()->cells().size(), RVDGLVoronoiTriangleData::maximumPointCount);
    // The capped points must also yield few enough triangles for one particle system.
    EXPECT_LE(many->particleCount(), RVDGLParticleSystem::maximumParticleCount);
    EXPECT_FALSE(SWBuildCrumbleSystem::make(0, {100, 100}, {1024, 768}, 2.5, 12, nullptr, 0));
}

// Covers the two static rules by numbers first, then the records of real systems, then what an
// unknown direction reports.
TEST_F(SWBuildCrumbleTest, OrdersAndLifeSpans) {
    struct Order { uint64_t direction; double x, v; };
    for (const Order& k : {Order{12, 40, 0.25}, Order{11, 40, 0.75}, Order{12, 0, 0}, Order{11, 160, 0}})
        EXPECT_DOUBLE_EQ(SWBuildCrumbleSystem::orderForDirection(k.direction, k.x, 160, "m", 1, nullptr), k.v);
    // Delay 0.6, no randomness: each lives 0.4 and starts at v × 0.6, capped at 0.4 from v = ⅔ on.
    struct Life { double v, delay, start, length; };
    // A NaN delay counts as 0, so the piece lives the whole build; a delay of 3 is held to 1,
    // which leaves a length of 0.
    for (const Life& k : {Life{0.5, 0.6, 0.3, 0.4}, Life{2.0 / 3, 0.6, 0.4, 0.4}, Life{1, 0.6, 0.4, 0.4},
                          Life{0, 0.6, 0, 0.4}, Life{0.5, std::nan(""), 0, 1}, Life{0.5, 3, 0, 0}})
        EXPECT_EQ(SWBuildCrumbleSystem::lifeSpanForOrder(k.v, k.delay, 0), (std::array<float, 2>{float(k.start), float(k.length)}))
            << k.v << " " << k.delay;

    // Stored 11 (after the opposite rule: 12) goes from the left; every triangle of a cell shares its record.
    for (uint64_t direction : {uint64_t(12), uint64_t(11), uint64_t(91)}) {
        // Without randomness the start depends on the cell's position alone for 11 and 12, so the
        // outermost cells can be compared.
        Ref<SWBuildCrumbleSystem> s = pieces(direction, 0.6, 0);
        const auto& cells = s->cellParameters();
        const auto& data = s->voronoiTriangleData()->cells();
        size_t leftmost = 0, rightmost = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (data[i].centerPoint.x < data[leftmost].centerPoint.x) leftmost = i;
            if (data[i].centerPoint.x > data[rightmost].centerPoint.x) rightmost = i;
            EXPECT_FLOAT_EQ(cells[i].lifeSpan[1], 0.4f);
            EXPECT_LE(cells[i].speed[2], 0) << "every piece moves away";
            // 60 is half the helper's default object height of 120.
            EXPECT_EQ(cells[i].speed[1] > 0, data[i].centerPoint.y > 60) << "above the middle up, else down";
        }
        // Direction 91 has no comparison, since its order is random.
        if (direction == 12) { EXPECT_LT(cells[leftmost].lifeSpan[0], cells[rightmost].lifeSpan[0]); }
        if (direction == 11) { EXPECT_GT(cells[leftmost].lifeSpan[0], cells[rightmost].lifeSpan[0]); }
        // Reads through the per-triangle accessor, to prove that it leads to the record of the
        // triangle's own cell.
        for (size_t t = 0; t < s->particleCount(); ++t) {
            const size_t cell = s->voronoiTriangleData()->cellIndexFromTriangleIndex(t);
            ASSERT_EQ(s->lifeSpanAtIndexPoint({t, 0})[0], cells[cell].lifeSpan[0]);
        }
    }
    OBAssertionCapture capture;
    pieces(0, 0.6, 0)->cellParameters();
    EXPECT_TRUE(capture.reports().empty()) << "no direction at all plays at random, unreported";
    // The jitter of 0.1 could push a start below 0 or past 0.4, so this also checks the clamp at
    // both ends.
    Ref<SWBuildCrumbleSystem> odd = pieces(44, 0.6, 0.1);
    for (const auto& c : odd->cellParameters()) EXPECT_TRUE(c.lifeSpan[0] >= 0 && c.lifeSpan[0] <= 0.4f);
    ASSERT_EQ(capture.reports().size(), 1u) << "reported once, then played at random";
    EXPECT_TRUE(capture.contains("Invalid direction!"));
}

// The first case traces the rule: a 100 by 50 object at (400, 300) gains its own width on both
// sides (300 to 600) and its own height above (250), and reaches down to the slide's bottom at
// 768, hence a height of 518.
TEST_F(SWBuildCrumbleTest, TheEffectRectangleReachesTheSlidesBottomAndTheShadowIsAQuarter) {
    crumble = SWBuildCrumble::make();
    crumble->initWithAnimationContext(animation.get());
    struct Case { GFRect frame, expected; };
    // The second object would overshoot the slide on every side and is cut to it; zero width or a
    // NaN origin gives the zero rectangle.
    for (const Case& k : {Case{{{400, 300}, {100, 50}}, {{300, 250}, {300, 518}}},
                          Case{{{0.5, 10}, {1000, 700}}, {{0, 0}, {1024, 768}}}, Case{{{10, 10}, {0, 40}}, GFRectZero},
                          Case{{{std::nan(""), 10}, {10, 40}}, GFRectZero}})
        EXPECT_EQ(crumble->frameOfEffectWithFrame_context(k.frame, nullptr), k.expected);
    // 101 / 4 = 25.25 goes down to 25 and 50 / 4 = 12.5 goes up to 13.
    EXPECT_EQ(SWBuildCrumble::shadowSize({101, 50}), (GFSize{25, 13}));
    EXPECT_EQ(SWBuildCrumble::shadowSize({1024, 768}), (GFSize{256, 192}));
}

// Runs each direction at the start, middle and end. The two ends must match the slide exactly,
// because any leftover pixel would show as a jump when the build starts or stops.
TEST_F(SWBuildCrumbleTest, FramesAtZeroHalfAndOneOverAWhiteSlide) {
    const GFRect object = GFRectMake(400, 200, 160, 120);
    for (uint64_t direction : {uint64_t(11), uint64_t(12), uint64_t(91)}) {
        RVURandomSeed(5);
        crumble = SWBuildCrumble::make();
        begin(crumble.get(), SWAnimatedBuild::BuildOut, direction, 2.5, object);
        ASSERT_TRUE(crumble->shatterSystem() && crumble->smokeSystem());
        // A build out swaps 11 and 12; 91 has no opposite and stays.
        EXPECT_EQ(crumble->shatterSystem()->direction(), direction == 11 ? 12u : direction == 12 ? 11u : 91u);
        ASSERT_TRUE(crumble->shadowFramebuffer());
        EXPECT_EQ(crumble->shadowFramebuffer()->size(), SWBuildCrumble::shadowSize(effectFrame.size));
        // A warm-up frame into a view of another size leaves later frames at their own viewport.
        target->bindFramebuffer();
        context->gl().glViewport(0, 0, 8, 8);
        plugin->setPercent(0.5);
        plugin->setIsWarmingUp(true);
        crumble->renderFrameWithContext(plugin.get());
        plugin->setIsWarmingUp(false);
        Ref<GFImage> start = frameAt(0), middle = frameAt(0.5), end = frameAt(1);
        writePNG(*middle, "crumble-" + std::to_string(direction));
        EXPECT_EQ(differencesFromSlide(*start, true), 0u) << direction << ": the slide with the object";
        EXPECT_EQ(differencesFromSlide(*end, false), 0u) << direction << ": the slide without it";
        EXPECT_GT(differencesFromSlide(*middle, true), 1000u);
        EXPECT_GT(differencesFromSlide(*middle, false), 1000u);
        EXPECT_GT(litOutside(*middle), 100u) << "pieces, shadow and smoke off the object";
        if (direction != 91) {
            // Stored 11 plays 12 after the opposite rule: the left side breaks first, the right is still whole.
            const size_t y = size_t(object.origin.y + 60 - effectFrame.origin.y);
            // The samples lie 6 points inside the object's left and right edges, at half its
            // height, and subtracting the effect's origin turns slide positions into image
            // positions.
            const size_t leftX = size_t(object.origin.x + 6 - effectFrame.origin.x);
            const size_t rightX = size_t(GFRectGetMaxX(object) - 6 - effectFrame.origin.x);
            auto whole = [&](size_t x) {
                // At 15% of the build the first side has begun to break while the last still shows
                // the plain green object.
                return swbuildtest::overWhite(swbuildtest::at(*frameAt(0.15), x, y)).isNear(swbuildtest::green, 4);
            };
            EXPECT_EQ(whole(rightX), direction == 11) << direction;
            EXPECT_EQ(whole(leftX), direction == 12) << direction;
        }

        // The same seed is set again before make, so the second effect draws the same random
        // values in the same order.
        RVURandomSeed(5);
        Ref<SWBuildCrumble> again = SWBuildCrumble::make();
        begin(again.get(), SWAnimatedBuild::BuildOut, direction, 2.5, object);
        EXPECT_TRUE(samePixels(*frameAt(0.5), *middle)) << "one seed, the same frame";
        // Captures just the ending, which must raise no report.
        OBAssertionCapture quiet;
        endEffect();
        EXPECT_TRUE(quiet.reports().empty());
    }
}

// Also covers a context that holds two textures where one is expected.
TEST_F(SWBuildCrumbleTest, NoAreaDrawsNothingAndABadDurationCountsAsTheShortest) {
    crumble = SWBuildCrumble::make();
    begin(crumble.get(), SWAnimatedBuild::BuildOut, 11, 2.5, GFRectMake(10, 10, 0, 40));
    // No system is made for an object without area, and the frame is the slide without the object.
    EXPECT_FALSE(crumble->shatterSystem());
    EXPECT_EQ(differencesFromSlide(*frameAt(0.5), false), 0u);

    // Zero, negative, NaN and infinite durations must all come out as the shortest one, and the
    // build must still finish with nothing left on the slide.
    for (double duration : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        crumble = SWBuildCrumble::make();
        begin(crumble.get(), SWAnimatedBuild::BuildOut, 11, duration, GFRectMake(400, 300, 64, 48));
        ASSERT_TRUE(crumble->shatterSystem()) << duration;
        EXPECT_DOUBLE_EQ(crumble->shatterSystem()->duration(), SWBuildCrumble::shortestDuration);
        EXPECT_EQ(differencesFromSlide(*frameAt(1), false), 0u) << duration;
    }

    OBAssertionCapture capture;
    crumble = SWBuildCrumble::make();
    // Sets the effect up by hand instead of through the stage, to pass in two textures.
    crumble->initWithAnimationContext(animation.get());
    SWAnimationPluginContext::Textures two = {RVDTexturedRectangle::makeWithImage(swbuildtest::objectImage(8, 8)),
                                              RVDTexturedRectangle::makeWithImage(swbuildtest::objectImage(8, 8))};
    // Just the last texture gets a frame, as it is the one the effect should take.
    two[1]->setFrame(GFRectMake(0, 0, 8, 8));
    Ref<SWAnimationPluginContext> c = SWAnimationPluginContext::make();
    c->setTextures(&two);
    // The effect rectangle is worked out before the animation begins, which relies on it.
    crumble->frameOfEffectWithFrame_context(GFRectMake(10, 10, 8, 8), c.get());
    crumble->animationWillBeginWithContext(c.get());
    EXPECT_TRUE(capture.contains("Effect expects one texture. Passed (2) textures."));
    // A non-zero name shows that a GL texture was made for it.
    EXPECT_NE(two[1]->singleTextureName(), 0u) << "the last texture is used";
    EXPECT_TRUE(crumble->shatterSystem());
}
