/*
 * Tests the shimmer build together with the effect and the two particle systems it drives. The
 * first tests check plain figures: counts, caps, timings and the grown rectangle. The others begin
 * a build on the fixture's stage and look at the glints or at whole frames. Pieces and glints are
 * placed at random, so tests that compare frames seed the generator before begin, and tests of
 * single values check ranges over many draws.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildShimmer.h"

#include "app/textbook/slideshows/animations/builds/SWParticleBuildTesting.h"
#include "app/textbook/slideshows/animations/builds/SWShimmerEffect.h"
#include "app/textbook/slideshows/animations/builds/SWShimmerObjectSystem.h"
#include "app/textbook/slideshows/animations/builds/SWShimmerParticleSystem.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDGLDataBuffer.h"

#include <cmath>
#include <limits>

namespace {

class SWBuildShimmerTest : public swbuildtest::Stage {
protected:
    Ref<SWBuildShimmer> shimmer;
};

}  // namespace

TEST_F(SWBuildShimmerTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWBuildShimmer");
    ASSERT_TRUE(cls);
    swbuildtesting::expectBuildClassAnswers(cls, "com.orivane.Deskora.Showdeck.QLVShimmer", 203, {1, 2});
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).longLongValue(), 8);
    EXPECT_DOUBLE_EQ(obSendBoxed(cls, obSel("defaultAttributes"))["SWBuildAttributesDuration"].doubleValue(), 1.5);
    EXPECT_TRUE(obSendBoxed(cls, obSel("requiresSingleTexturePerStage")).boolValue());
    // The effect and its systems are registered classes of their own, so they are looked up by
    // name as well.
    EXPECT_TRUE(obClassNamed("SWShimmerEffect")->conformsTo(obProtocolNamed("SWAnimationOpenGLEffect")));
    for (const char* name : {"SWShimmerSystem", "SWShimmerObjectSystem", "SWShimmerParticleSystem"}) EXPECT_TRUE(obClassNamed(name)) << name;
    EXPECT_TRUE(obSendBoxed(obClassNamed("SWShimmerParticleSystem"), obSel("willOverrideColors")).boolValue());
}

TEST_F(SWBuildShimmerTest, CountsCapsAndTimings) {
    const GFRect slide = GFRectMake(0, 0, 1000, 1000), dest = GFRectMake(0, 0, 500, 500);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Count { GFSize texture; size_t pieces; };
    // In this table the count is 2000 times the texture's share of the slide's area: 100 by 1000
    // on 1000 by 1000 gives 200. The texture of 2000 by 2000 would give 8000 and is cut to 3276. A
    // size that is zero, not a number or infinite gives no pieces.
    for (const Count& k : {Count{{100, 1000}, 200}, Count{{100, 100}, 20}, Count{{1000, 1000}, 2000},
                           Count{{2000, 2000}, 3276}, Count{{0, 100}, 0}, Count{{nan, 100}, 0}, Count{{INFINITY, 10}, 0}})
        EXPECT_EQ(SWShimmerSystem::pieceCount(dest, slide, k.texture), k.pieces) << k.texture.width;
    EXPECT_EQ(SWShimmerSystem::pieceCount(GFRectZero, slide, {10, 10}), 0u);
    struct Glints { size_t pieces, visible, glints; };
    // Glints are the visible pieces plus one for every 40 pieces asked for, with at least two
    // extras: 196 + 200 / 40 = 201, and 70 + 2 = 72 for 79 pieces. The last row shows the cap, as
    // 3276 + 81 would pass it.
    for (const Glints& k : {Glints{200, 196, 201}, Glints{20, 20, 22}, Glints{79, 70, 72}, Glints{80, 80, 82},
                            Glints{3276, 3276, 3276}})
        EXPECT_EQ(SWShimmerSystem::glintCount(k.pieces, k.visible), k.glints);

    // Build in at 1 and build out at 0: still, whole and unturned.
    for (auto [type, percent] : {std::pair{1, 1.0}, std::pair{2, 0.0}}) {
        EXPECT_EQ(SWShimmerEffect::systemPercent(type, percent), 0);
        EXPECT_EQ(SWShimmerEffect::objectOpacity(type, percent), 1);
    }
    // A build in runs the system backwards, so its first frame has the pieces fully scattered.
    EXPECT_EQ(SWShimmerEffect::systemPercent(1, 0), 1);
    EXPECT_TRUE(GFAffineTransformIsIdentity(SWShimmerSystem::rotationAtPercent(0, false)));
    EXPECT_DOUBLE_EQ(SWShimmerObjectSystem::opacityFactor(0), 1);
    EXPECT_NEAR(SWShimmerObjectSystem::opacityFactor(0.2), 0.192, 1e-6);
    // The factor reaches zero at about 0.268, and the value at 0.5 shows that it stays there
    // rather than turning negative.
    EXPECT_NEAR(SWShimmerObjectSystem::opacityFactor(2 - std::sqrt(3.0)), 0, 1e-6);
    EXPECT_EQ(SWShimmerObjectSystem::opacityFactor(0.5), 0);
    // Pieces have not started moving after the first eleventh of the time, yet still complete
    // their motion at 1.
    EXPECT_EQ(SWShimmerObjectSystem::piecePercent(1.0 / 11), 0);
    EXPECT_NEAR(SWShimmerObjectSystem::piecePercent(1), 1, 1e-12);
    // Glints vanish at either end of the effect.
    EXPECT_NEAR(SWShimmerParticleSystem::particleScalePercent(0), 0, 1e-12);
    EXPECT_NEAR(SWShimmerParticleSystem::particleScalePercent(1), 0, 1e-12);
    EXPECT_GT(SWShimmerParticleSystem::particleScalePercent(0.25), 0.5);
}

TEST_F(SWBuildShimmerTest, GlintsRideTheirPiecesAndExtrasAreWhiteStillAndEndInTime) {
    shimmer = SWBuildShimmer::make();
    begin(shimmer.get(), SWAnimatedBuild::BuildOut, 0, 0.5, GFRectMake(400, 300, 160, 120));
    SWShimmerEffect* effect = shimmer->effect();
    ASSERT_TRUE(effect && effect->objectSystem() && effect->particleSystem());
    SWShimmerObjectSystem& pieces = *effect->objectSystem();
    SWShimmerParticleSystem& glints = *effect->particleSystem();
    EXPECT_LE(pieces.particleCount(), SWShimmerSystem::maximumCount);
    // Glints beyond the visible pieces have no piece to ride on; these are the extras tested
    // further down.
    const size_t extra = glints.particleCount() - pieces.visibleParticleCount();
    // The count is asked for with the same rectangle, slide and texture size as the effect had, so
    // the expected number of extras follows from the rule for 40 pieces.
    const size_t asked = SWShimmerSystem::pieceCount(shimmer->frameRect(), animation->slideRect(), {160, 120});
    EXPECT_EQ(extra, asked < 80 ? 2u : asked / 40);
    // Thirty vertices are five quads of two triangles, six vertices each.
    EXPECT_EQ(glints.dataBuffer()->vertexCount(), glints.particleCount() * 30) << "five quads a glint";
    // The speed limit grows with the square root of the object's area: the root of 160 * 120 is
    // about 138.6, and 0.075 of it about 10.4.
    EXPECT_DOUBLE_EQ(glints.speedMax(), std::sqrt(160.0 * 120) * 0.075);

    RVURandomSeed(9);
    // Glint 0 rides on a piece, so it must start at the position stored for that piece's first
    // vertex and live for the whole effect, from 0 for a length of 1.
    const GFPoint corner = pieces.dataBuffer()->GLPoint2DForAttribute_atIndex(glints.objectDataBufferAttributePosition(), 0);
    EXPECT_EQ(glints.startingPointAtIndexPoint({0, 0}), corner);
    EXPECT_EQ(glints.lifeSpanAtIndexPoint({0, 0}), (std::array<float, 2>{0, 1}));
    // The extras come after the riding glints and there are at least two of them, so the last
    // index is surely one.
    const size_t last = glints.particleCount() - 1;
    // Each call draws new random values, so the limits are tried 200 times.
    for (size_t i = 0; i < 200; ++i) {
        const RVDParticleIndexPoint p{last, 0};
        EXPECT_EQ(glints.speedAtIndexPoint(p), (std::array<float, 3>{0, 0, 0}));
        EXPECT_EQ(glints.colorAtIndexPoint(p), (std::array<float, 4>{1, 1, 1, 1}));
        const auto life = glints.lifeSpanAtIndexPoint(p);
        // life holds a start and a length. Their sum stays below 1, so an extra glint has gone out
        // before the effect ends; the small allowance is for float rounding.
        EXPECT_LE(life[0] + life[1], 0.99f + 1e-6f);
        EXPECT_GE(life[0], 0);
        EXPECT_LE(life[1], 0.9f);
        const GFPoint s = glints.startingPointAtIndexPoint(p);
        // Maps the point so that the ellipse inscribed in the object of 160 by 120 becomes the
        // unit circle: the centre (80, 60) gives 0 and the right edge (160, 60) gives 1.
        const double ex = (s.x - 80) / 80, ey = (s.y - 60) / 60;
        EXPECT_LE(ex * ex + ey * ey, 1 + 1e-9);
        const float scale = glints.scaleAtIndexPoint(p);
        EXPECT_GE(scale, 1);
        EXPECT_LE(scale, 25);
    }
    // The fractions are taken along the rectangle's sides: 10 + 0.5 * 8 = 14 and 20 + 0.25 * 4 =
    // 21.
    const auto hull = SWShimmerParticleSystem::p_hullPoint_inVertexRect(0.5f, 0.25f, GFRectMake(10, 20, 8, 4));
    EXPECT_EQ(hull, (std::array<float, 2>{14, 21}));
    OBAssertionCapture capture;
    // The qualified name calls the base class's version directly, past the override, to reach the
    // report it makes when a subclass has not supplied the drawing.
    static_cast<SWShimmerSystem&>(pieces).SWShimmerSystem::drawGLSLWithPercent_opacity_rotation_clockwise(0, 1, 0, true);
    EXPECT_TRUE(capture.contains("Call me on the subclass, genius!"));
    endEffect();
}

TEST_F(SWBuildShimmerTest, TheEffectRectangleGrowsByAThirdOfTheSlideAtLeast) {
    shimmer = SWBuildShimmer::make();
    shimmer->initWithAnimationContext(animation.get());
    struct Case { GFRect frame, expected; };
    // In the second case the object's longer side of 300 exceeds 256 and becomes the margin. That
    // gives x 100..1000, while y would run from 0 to 860 and is cut at the slide's 768. The third
    // has no width and gets the empty rectangle.
    for (const Case& k : {Case{{{400, 300}, {50, 20}}, {{144, 44}, {562, 532}}},
                          Case{{{400, 300}, {300, 260}}, {{100, 0}, {900, 768}}},
                          Case{{{10, 10}, {0, 40}}, GFRectZero}})
        EXPECT_EQ(shimmer->frameOfEffectWithFrame_context(k.frame, nullptr), k.expected);
}

TEST_F(SWBuildShimmerTest, FramesAtZeroHalfAndOneOverAWhiteSlide) {
    const GFRect object = GFRectMake(400, 300, 160, 120);
    for (int32_t type : {SWAnimatedBuild::BuildIn, SWAnimatedBuild::BuildOut}) {
        const bool in = type == SWAnimatedBuild::BuildIn;
        const std::string name = in ? "in" : "out";
        // Seeded before begin, because the systems draw their random values when they are made.
        RVURandomSeed(5);
        shimmer = SWBuildShimmer::make();
        begin(shimmer.get(), type, 0, 1.5, object);
        ASSERT_TRUE(shimmer->effect() && shimmer->effect()->particleSystem()) << name;
        // The frames fetched next are held to exact comparisons, so a trace left by the warm-up
        // would show there.
        frameAt(0.5, true);  // the warm-up frame changes nothing
        Ref<GFImage> start = frameAt(0), middle = frameAt(0.5), end = frameAt(1);
        writePNG(*middle, "shimmer-" + name);
        // The second argument says whether the slide is compared with the object on it. A build in
        // starts without it and a build out with it, hence !in here and in for the last frame.
        EXPECT_EQ(differencesFromSlide(*start, !in), 0u) << name;
        EXPECT_EQ(differencesFromSlide(*end, in), 0u) << name;
        // The scattered middle frame must differ from both the full and the empty slide; the two
        // limits only show that something is drawn, not how much.
        EXPECT_GT(differencesFromSlide(*middle, true), 500u) << name;
        EXPECT_GT(differencesFromSlide(*middle, false), 50u) << name;

        // The same seed is set again before a second effect is made, so both draw the same
        // sequence of random values and the frames can be compared pixel by pixel.
        RVURandomSeed(5);
        Ref<SWBuildShimmer> again = SWBuildShimmer::make();
        begin(again.get(), type, 0, 1.5, object);
        EXPECT_TRUE(samePixels(*frameAt(0.5), *middle)) << name << ": one seed, the same frames";
        OBAssertionCapture quiet;
        endEffect();
        // The build begun last is the one endEffect ends, so it is this effect that must have been
        // let go.
        EXPECT_FALSE(again->effect());
        EXPECT_TRUE(quiet.reports().empty());
    }
}

TEST_F(SWBuildShimmerTest, NoAreaDrawsNothingAndATextureCountButOneIsReported) {
    shimmer = SWBuildShimmer::make();
    // Combines a rectangle without width and a duration that is not a number; the build must still
    // run through and leave the slide as it was.
    begin(shimmer.get(), SWAnimatedBuild::BuildIn, 0, std::numeric_limits<double>::quiet_NaN(), GFRectMake(10, 10, 0, 40));
    EXPECT_EQ(effectFrame, GFRectZero);
    EXPECT_EQ(differencesFromSlide(*frameAt(0.5), false), 0u);

    OBAssertionCapture capture;
    shimmer = SWBuildShimmer::make();
    shimmer->initWithAnimationContext(animation.get());
    // Only the second texture gets a frame, as it is the one the build takes.
    SWAnimationPluginContext::Textures two = {RVDTexturedRectangle::makeWithImage(swbuildtest::objectImage(8, 8)),
                                              RVDTexturedRectangle::makeWithImage(swbuildtest::objectImage(8, 8))};
    two[1]->setFrame(GFRectMake(0, 0, 8, 8));
    Ref<SWAnimationPluginContext> c = SWAnimationPluginContext::make();
    c->setTextures(&two);
    shimmer->frameOfEffectWithFrame_context(GFRectMake(10, 10, 8, 8), c.get());
    shimmer->animationWillBeginWithContext(c.get());
    EXPECT_TRUE(capture.contains("Effect expects one texture. Passed (2) textures."));
    // The effect is made even though it will find nothing to draw; what it lacks are the two
    // systems.
    ASSERT_TRUE(shimmer->effect());
    // The context carries no build record, so a duration of 0 is passed on, and the effect raises
    // it to its shortest.
    EXPECT_DOUBLE_EQ(shimmer->effect()->duration(), SWShimmerSystem::shortestDuration);
    // Under a 2000th of the slide there is not one piece: nothing to draw, and no glints made.
    EXPECT_FALSE(shimmer->effect()->objectSystem());
    EXPECT_FALSE(shimmer->effect()->particleSystem());
}
