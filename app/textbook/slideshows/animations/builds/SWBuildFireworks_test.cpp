/*
 * Tests the Fireworks build at three levels: its class answers by name, its counting and timing
 * functions on plain numbers, and the pixels of frames it renders. Most tests run through a
 * fixture that seeds the random source, begins the build over an object on the slide and later
 * ends it. Expected ranges are read from the same parameter file as the effect's constants, while
 * pixel checks compare against the bare slide with or without the object. Frames build on earlier
 * ones through the trails, so the order in which a test asks for them matters.
 */
#include "app/textbook/slideshows/animations/builds/SWBuildFireworks.h"

#include "app/textbook/slideshows/animations/SWAnimParameterGroup.h"
#include "app/textbook/slideshows/animations/builds/SWBuildFireworksSystem.h"
#include "app/textbook/slideshows/animations/builds/SWParticleBuildTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/gl/RVDCapabilities.h"
#include "platform/frameworks/rvreading/gl/RVDGLFrameBuffer.h"
#include "platform/frameworks/rvutility/RVUMath.h"
#include "platform/gl/GLFunctions.h"

#include <cmath>
#include <limits>

namespace {

class SWBuildFireworksTest : public swbuildtest::Stage {
protected:
    // Reads a constant from the "Fireworks" parameter file, so the expectations follow the file
    // when its values are tuned.
    static double constant(const char* name) {
        return SWAnimParameterGroup::parameterGroupForFile(SWAnimParameterGroup::pathForParameterFile("Fireworks"))
            ->valueForConstant(name);
    }
    // The shows drawn for: this machine's renderer (bloom) or one of the older class (none).
    void drawFor(bool olderRenderer) {
        // A null last argument leaves the context to this machine's own capabilities. The
        // temporary made for the older class lives until the whole call has returned.
        animation = SWAnimationContext::makeWithShowSize(
            {1024, 768}, 1, show.get(), true, olderRenderer ? RVDCapabilities::makeWithLimits(true, 2048, 8).get() : nullptr);
    }
    // The seed is set before the build is made and begun, because the fireworks get their random
    // values while it begins. Calls with the default seed therefore give the same fireworks, which
    // the repeat test relies on.
    void begun(double duration = 3, GFRect frame = GFRectMake(380, 300, 240, 160), uint64_t seed = 5) {
        RVURandomSeed(seed);
        fireworks = SWBuildFireworks::make();
        begin(fireworks.get(), SWAnimatedBuild::BuildIn, 0, duration, frame);
    }
    // The renderer's warm-up: a frame at 0.5 into a throw-away 32 × 32 frame buffer, then its own put back.
    void warmUp() {
        // The viewport and the bound framebuffer are both read before the small buffer is bound,
        // so that later frames draw to the same target at the same size.
        GLint viewport[4] = {0, 0, 0, 0};
        context->gl().glGetIntegerv(GL_VIEWPORT, viewport);
        Ref<RVDGLFrameBuffer> small = RVDGLFrameBuffer::makeWithSize({32, 32});
        // In a helper, a failed ASSERT leaves the helper only; the test that called it goes on.
        ASSERT_TRUE(small);
        const GLuint remembered = RVDGLFrameBuffer::currentGLFramebuffer();
        small->bindFramebuffer();
        plugin->setPercent(0.5);
        // The flag is up for this one render only. The percent stays at 0.5 until the next frame
        // sets its own.
        plugin->setIsWarmingUp(true);
        fireworks->renderFrameWithContext(plugin.get());
        plugin->setIsWarmingUp(false);
        small->unbindFramebufferAndBindGLFramebuffer(remembered);
        context->gl().glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    Ref<SWBuildFireworks> fireworks;
};

}  // namespace

TEST_F(SWBuildFireworksTest, ClassAnswersByName) {
    OBClass* cls = obClassNamed("SWBuildFireworks");
    ASSERT_TRUE(cls);
    swbuildtesting::expectBuildClassAnswers(cls, "com.orivane.Deskora.Showdeck.SWFireworks", 203, {1});
    EXPECT_EQ(obSendBoxed(cls, obSel("directionType")).longLongValue(), 8);
    const OBValue duration = obSendBoxed(cls, obSel("defaultAttributes"))["SWBuildAttributesDuration"];
    // The default duration must be stored as an integer 3, not as 3.0, so the kind of number is
    // checked as well as its value.
    EXPECT_TRUE(duration.isInteger());
    EXPECT_EQ(duration.longLongValue(), 3);
    EXPECT_TRUE(obSendBoxed(cls, obSel("requiresSingleTexturePerStage")).boolValue());
    EXPECT_TRUE(obConformsToProtocol(cls->makeInstance().get(), "SWFrameBuildAnimator"));
    std::string name = "com.orivane.Deskora.Showdeck.SWFireworks";
    // The same string goes through both calls. With the fifth argument false the name has to
    // survive untouched; with true it is replaced in place.
    SWBuildFireworks::downgradeAttributes(nullptr, &name, nullptr, 1, false, 0);
    EXPECT_EQ(name, "com.orivane.Deskora.Showdeck.SWFireworks");
    SWBuildFireworks::downgradeAttributes(nullptr, &name, nullptr, 1, true, 0);
    EXPECT_EQ(name, "orivane:dissolve");
    OBClass* system = obClassNamed("SWBuildFireworksSystem");
    ASSERT_TRUE(system);
    EXPECT_TRUE(obSendBoxed(system, obSel("willOverrideStartingPoints")).boolValue());
    EXPECT_TRUE(obSendBoxed(system, obSel("willOverrideColors")).boolValue());
}

TEST_F(SWBuildFireworksTest, CountsLifeSpansAndTimings) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Sparks per firework: the file's count, held so two fireworks fit in the kit's 200,000.
    struct Sparks { double asked; size_t sparks; };
    // Fractions are dropped, negative and NaN counts give 0, and huge or infinite ones stop at
    // 200,000 / 2 = 100,000.
    for (const Sparks& k : {Sparks{400, 400}, Sparks{400.9, 400}, Sparks{0, 0}, Sparks{-3, 0}, Sparks{nan, 0},
                            Sparks{1e9, 100000}, Sparks{inf, 100000}})
        EXPECT_EQ(SWBuildFireworks::sparkCount(k.asked), k.sparks) << k.asked;
    // Fireworks: ⌊duration × count⌋, at least 2, no more sparks in all than the kit holds; a bad duration counts
    // as the shortest.
    struct Count { double duration, perSecond; size_t sparks, fireworks; };
    // 0.5 s at 3 per second is 1.5, rounded down to 1 and raised to 2; 2.9 s at 2 gives 5.8, so 5.
    // A duration of 1e9 is kept and meets the cap, 200,000 / 400 = 500. The rows with 50 per
    // second and a bad duration expect 5, which fits a shortest duration of 0.1 s.
    for (const Count& k : {Count{0.5, 3, 400, 2}, Count{3, 2, 400, 6}, Count{2.9, 2, 400, 5}, Count{1e9, 2, 400, 500},
                           Count{1e9, 2, 100000, 2}, Count{3, nan, 400, 2}, Count{0, 2, 400, 2}, Count{nan, 50, 400, 5},
                           Count{-1, 50, 400, 5}, Count{inf, 50, 400, 5}})
        EXPECT_EQ(SWBuildFireworks::fireworksCount(k.duration, k.perSecond, k.sparks), k.fireworks) << k.duration;
    // Windows: its seconds over the build, held within 0.001 … 0.999, never starting before 0.001 nor ending after 1.
    struct Life { double seconds, duration, share; bool first; float start, length; };
    // The first row takes 1 s of 4, a length of 0.25; the start is the share of what is left, 0.5
    // × 0.75 = 0.375. In the last row −1 s is raised to 0.001, so the start is 0.5 × 0.999 =
    // 0.4995. A first firework ignores its share and starts at 0.001.
    for (const Life& k : {Life{1, 4, 0.5, false, 0.375f, 0.25f}, Life{1, 4, 0.5, true, 0.001f, 0.25f},
                          Life{1, 4, 0, false, 0.001f, 0.25f}, Life{1.6, 1, 0.5, false, 0.001f, 0.999f},
                          Life{1, 0, 0.7, false, 0.001f, 0.999f}, Life{nan, 3, 0.2, false, 0.001f, 0.999f},
                          Life{-1, 3, 0.5, false, 0.4995f, 0.001f}}) {
        const std::array<float, 2> span = SWBuildFireworks::lifeSpanForFirework(k.seconds, k.duration, k.share, k.first);
        EXPECT_FLOAT_EQ(span[0], k.start) << k.seconds << " " << k.duration;
        EXPECT_FLOAT_EQ(span[1], k.length) << k.seconds << " " << k.duration;
        // The sum gets a little slack because both values were rounded to float.
        EXPECT_LE(double(span[0]) + double(span[1]), 1.0 + 1e-6);
    }
    // Drawn while 0 < q ≤ 1: not at its exact start, still at its exact end; any q while warming up.
    struct Draw { double q; bool warm, drawn; };
    // NaN fails both comparisons, so it counts as not drawn. The last two rows lie outside the
    // window and are drawn only because of the warm-up flag.
    for (const Draw& k : {Draw{0, false, false}, Draw{1e-6, false, true}, Draw{1, false, true}, Draw{1.0001, false, false},
                          Draw{-0.5, false, false}, Draw{nan, false, false}, Draw{-0.5, true, true}, Draw{3, true, true}})
        EXPECT_EQ(SWBuildFireworks::drawsFirework(k.q, k.warm), k.drawn) << k.q << " " << k.warm;

    // The trails: fading from the file's least to its most, and, with bloom, seen until their end.
    Ref<SWBuildFireworks> f = SWBuildFireworks::make();
    // The trail functions need only the context set up here; no build is begun and nothing is
    // drawn.
    f->initWithAnimationContext(animation.get());
    EXPECT_NEAR(f->trailsFade(0, 3), constant("TrailsFadeOutMin"), 1e-9);
    EXPECT_NEAR(f->trailsFade(1, 3), constant("TrailsFadeOutMax"), 1e-9);
    // Together with the check before it, this holds "TrailsFadeOutMax" in the file to 1.
    EXPECT_NEAR(f->trailsFade(1, 3), 1, 1e-9) << "gone by the end";
    // "FireworkDurationMax" at least the duration: held at 0.999, so the trails show fully until then.
    ASSERT_GE(constant("FireworkDurationMax"), 1);
    for (double p : {0.0, 0.5, 0.999}) EXPECT_NEAR(f->trailsOpacity(p, 1), 1, 1e-9) << p;
    EXPECT_NEAR(f->trailsOpacity(1, 1), 0, 1e-6);
    EXPECT_NEAR(f->trailsOpacity(1, 3), 0, 1e-6);
    EXPECT_NEAR(f->trailsOpacity(0, 0), 1, 1e-9) << "a duration of 0 counts as the shortest";

    struct Below { double object, slide, m; };
    // 76.8 lies on the boundary: it is not less than a tenth of 768, but both branches give the
    // same height there.
    for (const Below& k : {Below{50, 768, 50}, Below{76.8, 768, 76.8}, Below{200, 768, 76.8}})
        EXPECT_DOUBLE_EQ(SWBuildFireworksSystem::lowestStartingHeight(k.object, k.slide), k.m) << k.object;
}

TEST_F(SWBuildFireworksTest, TheFireworksLaunchAcrossTheObjectOneAfterAnother) {
    const GFRect object = GFRectMake(380, 300, 240, 160);
    begun(3, object);
    EXPECT_EQ(effectFrame, GFRectMake(0, 0, 1024, 768)) << "over the whole slide";
    const auto& all = fireworks->fireworksSystems();
    // The rest of the test indexes into this list, so a wrong count stops it here. The cast drops
    // any fraction, as the effect's own count does.
    ASSERT_EQ(all.size(), size_t(3 * constant("FireworksCount")));
    const double S = 768, w = object.size.width, h = object.size.height;
    size_t startingFirst = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const SWBuildFireworksSystem& s = *all[i];
        EXPECT_EQ(s.particleCount(), size_t(constant("ParticleCount")));
        EXPECT_EQ(s.particlesHigh(), 1u) << "one row of sparks";
        const double x = s.startingPoint().x;
        // The first two positions are exact shares, 0 and 1, so they compare with ==. After them,
        // even indices fall in the left half and odd ones in the right.
        if (i == 0) { EXPECT_EQ(x, 0) << "the first from the left edge"; }
        else if (i == 1) { EXPECT_EQ(x, w) << "the second from the right edge"; }
        else if (i % 2 == 0) { EXPECT_TRUE(x >= 0 && x <= w / 2) << i; }
        else { EXPECT_TRUE(x >= w / 2 && x <= w) << i; }
        // The object is 160 high, more than a tenth of the slide, so heights run from −76.8 to
        // 160.
        EXPECT_TRUE(s.startingPoint().y >= -S / 10 && s.startingPoint().y <= h) << "a little below the object to its top";
        const auto [start, length] = s.lifeSpan();
        EXPECT_GE(start, 0.001f);
        EXPECT_LE(double(start) + double(length), 1 + 1e-6);
        // The exact comparison works because an early start is held at this very float. At least
        // one firework must start here, or the build would open with nothing to see.
        if (start == 0.001f) ++startingFirst;
        // The length times the 3 s build gives seconds. Comparing the value with its own clamp
        // passes only if it already lies in the file's range.
        EXPECT_NEAR(length * 3, RVUClamp(length * 3, constant("FireworkDurationMin"), constant("FireworkDurationMax")), 1e-5);
        EXPECT_TRUE(s.speedMax() >= S * constant("FireworkSizeMin") && s.speedMax() <= S * constant("FireworkSizeMax"));
        // The file gives spark sizes in hundredths of the slide's height, so 1 there means 7.68
        // here.
        EXPECT_EQ(s.randomParticleSizeMinMax(), GFSizeMake(constant("ParticleSizeMin") * S / 100, constant("ParticleSizeMax") * S / 100));
        EXPECT_FALSE(s.didDrawCenterBurst());
    }
    EXPECT_GE(startingFirst, 1u) << "one starts at once";
    // The first frame it is alive, the one that starts at once flashes over its burst point; the others wait.
    Ref<GFImage> flash = frameAt(0.005);
    for (const Ref<SWBuildFireworksSystem>& f : all) {
        EXPECT_EQ(f->didDrawCenterBurst(), f->lifeSpan()[0] == 0.001f);
        if (!f->didDrawCenterBurst()) continue;
        const GFPoint at = f->startingPoint();
        // Burst points are measured up from the object's lower edge, while image rows run down.
        // With the lower edge at 460, a burst 100 high is looked up in row 360.
        const GFPixel p = swbuildtest::at(*flash, size_t(object.origin.x + at.x), size_t(GFRectGetMaxY(object) - at.y));
        EXPECT_GT(p.alpha, 100) << "a white flash at (" << at.x << ", " << at.y << ")";
        // A saturated hue would leave one channel near 0, so the smallest channel is the one
        // tested against the alpha.
        EXPECT_GE(std::min({p.red, p.green, p.blue}), p.alpha / 2) << "white";
    }
    // However far a spark's colour strays, each channel stays within 0 … 1.
    SWBuildFireworksSystem& s = *all[0];
    // A shift of up to 50 per channel throws most samples far outside the range, so the clamp does
    // the work.
    s.setColorRandomness(50);
    for (size_t i = 0; i < 200; ++i)
        for (float c : s.colorAtIndexPoint({i, 0})) EXPECT_TRUE(c >= 0 && c <= 1) << c;
    // Speeds within the file's range; lives from the shortest share to the whole firework.
    for (size_t i = 0; i < 200; ++i) {
        const auto v = s.speedAtIndexPoint({i, 0});
        // The length of the vector gives back the speed that was drawn; the small tolerance covers
        // rounding to float.
        const double speed = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
        EXPECT_TRUE(speed >= constant("FireworkSpeedMin") - 1e-5 && speed <= constant("FireworkSpeedMax") + 1e-5) << speed;
        const auto life = s.lifeSpanAtIndexPoint({i, 0});
        EXPECT_EQ(life[0], 0);
        EXPECT_TRUE(life[1] >= float(constant("ParticleLifeSpanMinDuration")) && life[1] <= 1);
    }
    // Made before the end call, so that it catches any assertion reported while the effect is torn
    // down.
    OBAssertionCapture quiet;
    endEffect();
    EXPECT_TRUE(quiet.reports().empty());
    EXPECT_EQ(fireworks->fireworksSystems().size(), all.size()) << "the fireworks stay until the effect goes";
}

TEST_F(SWBuildFireworksTest, FramesAtZeroHalfAndOneWithBloomAndWithout) {
    // Both renderer classes go through the same checks. The context is replaced before the build
    // begins, because the choice of bloom and the size of the trail buffer follow from it.
    for (bool older : {false, true}) {
        drawFor(older);
        begun();
        EXPECT_EQ(fireworks->shouldApplyBloomEffect(), !older);
        EXPECT_EQ(fireworks->bloomEffect() != nullptr, !older);
        ASSERT_TRUE(fireworks->framebuffer());
        EXPECT_EQ(fireworks->framebuffer()->size(), older ? GFSizeMake(512, 384) : GFSizeMake(1024, 768))
            << "the trails at half size without bloom";
        warmUp();
        Ref<GFImage> start = frameAt(0), middle = frameAt(0.5), end = frameAt(1);
        const std::string kind = older ? "older" : "bloom";
        writePNG(*middle, "fireworks-in-50-" + kind);
        // The ends are compared with no tolerance: at 0 and at 1 no pixel may differ, so the
        // effect joins the still slide without a jump.
        EXPECT_EQ(differencesFromSlide(*start, false), 0u) << kind << ": the slide without the object";
        EXPECT_EQ(differencesFromSlide(*end, true), 0u) << kind << ": the slide with the object as it is";
        EXPECT_GT(differencesFromSlide(*middle, false), 2000u) << kind;
        EXPECT_GT(differencesFromSlide(*middle, true), 2000u) << kind;
        EXPECT_GT(litOutside(*middle), 500u) << kind << ": sparks and trails around the object";
        OBAssertionCapture quiet;
        endEffect();
        EXPECT_TRUE(quiet.reports().empty()) << kind;

        // Played frame after frame, the trails build up and are gone by the end.
        begun();
        warmUp();
        Ref<GFImage> played;
        // Each of the 91 frames is rendered, though only two are examined, because the trails come
        // from the frames before. Frame 45 of 90 is percent 0.5 and must light over 2000 pixels
        // outside the object, against 500 for the single middle frame above.
        for (int i = 0; i <= 90; ++i) {
            if (i == 45) { EXPECT_GT(litOutside(*frameAt(0.5)), 2000u) << kind << ": trails of many frames"; }
            else if (i == 90) { played = frameAt(1); }
            else frameAt(i / 90.0);
        }
        EXPECT_EQ(differencesFromSlide(*played, true), 0u) << kind << ": the last frame is the object as it is";
        endEffect();
    }
}

TEST_F(SWBuildFireworksTest, OneSeedGivesTheSameFramesAndTheWarmUpFrameChangesNothing) {
    std::vector<Ref<GFImage>> frames;
    begun();
    // The second run asks for the same percents in the same order; other steps would leave other
    // trails.
    for (double p : {0.0, 0.1, 0.25, 0.5}) frames.push_back(frameAt(p));
    endEffect();

    begun();
    // The one difference between the two runs. If the warm-up drew a random number, left a trail
    // or used up a flash, the frames below would no longer match.
    warmUp();
    EXPECT_EQ(fireworks->previousPercent(), 0) << "the warm-up frame leaves no percent behind";
    for (const Ref<SWBuildFireworksSystem>& s : fireworks->fireworksSystems())
        EXPECT_FALSE(s->didDrawCenterBurst()) << "its flashes are still to come";
    size_t i = 0;
    for (double p : {0.0, 0.1, 0.25, 0.5}) {
        Ref<GFImage> again = frameAt(p);
        EXPECT_TRUE(samePixels(*again, *frames[i++])) << p;
    }
    // Each firework flashes once, on its first frame.
    for (const Ref<SWBuildFireworksSystem>& s : fireworks->fireworksSystems())
        EXPECT_EQ(s->didDrawCenterBurst(), s->lifeSpan()[0] < 0.5f) << s->lifeSpan()[0];
    // The last frame was at 0.5, and a firework is not drawn at its exact start, so those starting
    // at 0.5 or later have not flashed.
    endEffect();
}

TEST_F(SWBuildFireworksTest, BadDurationsEmptyObjectsAndTextureCounts) {
    // Zero, negative, NaN and infinite durations all have to give the shortest build with the
    // minimum of two fireworks, and still begin and end on clean slides.
    for (double duration : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        begun(duration);
        EXPECT_EQ(fireworks->fireworksSystems().size(), 2u) << duration << ": the shortest build";
        for (const Ref<SWBuildFireworksSystem>& s : fireworks->fireworksSystems())
            EXPECT_DOUBLE_EQ(s->duration(), SWBuildFireworks::shortestDuration);
        EXPECT_EQ(differencesFromSlide(*frameAt(0), false), 0u) << duration;
        EXPECT_EQ(differencesFromSlide(*frameAt(1), true), 0u) << duration;
        endEffect();
    }

    Ref<SWBuildFireworks> f = SWBuildFireworks::make();
    f->initWithAnimationContext(animation.get());
    // Zero width, a NaN origin and infinite width each have to give the zero rectangle.
    for (GFRect frame : {GFRectMake(10, 10, 0, 40), GFRectMake(std::nan(""), 10, 10, 40), GFRectMake(10, 10, INFINITY, 4)})
        EXPECT_EQ(f->frameOfEffectWithFrame_context(frame, nullptr), GFRectZero) << "nothing to draw: the renderer ends";

    OBAssertionCapture capture;
    SWAnimationPluginContext::Textures two = {RVDTexturedRectangle::makeWithImage(swbuildtest::objectImage(8, 8)),
                                              RVDTexturedRectangle::makeWithImage(swbuildtest::objectImage(8, 8))};
    // Only the second texture gets a frame, as it is the one the effect should pick.
    two[1]->setFrame(GFRectMake(0, 0, 8, 8));
    Ref<SWAnimationPluginContext> c = SWAnimationPluginContext::make();
    c->setTextures(&two);
    f->frameOfEffectWithFrame_context(GFRectMake(10, 10, 8, 8), c.get());
    f->animationWillBeginWithContext(c.get());
    EXPECT_TRUE(capture.contains("Effect expects one texture. Passed (2) textures."));
    // A nonzero GL name shows that this texture was uploaded, so the effect reported the wrong
    // count and carried on.
    EXPECT_NE(two[1]->singleTextureName(), 0u) << "the last texture is used";
    EXPECT_EQ(f->fireworksSystems().size(), 2u);
    f->animationDidEndWithContext(c.get());
}

TEST_F(SWBuildFireworksTest, ASecondBeginAfterTheEndMakesEverythingAgain) {
    begun();
    frameAt(0.3);
    // Holding a reference keeps the old firework alive, so a new one cannot land at the same
    // address and the pointer comparison below means something.
    const Ref<SWBuildFireworksSystem> before = fireworks->fireworksSystems().front();
    endEffect();
    EXPECT_FALSE(fireworks->framebuffer());
    // This begin goes straight to the effect and not through the fixture, so the test binds the
    // target itself.
    target->bindFramebuffer();
    fireworks->animationWillBeginWithContext(plugin.get());
    ASSERT_TRUE(fireworks->framebuffer());
    EXPECT_NE(fireworks->fireworksSystems().front().get(), before.get()) << "a new set of fireworks";
    // The first run stopped at 0.3; none of that may carry over into the second.
    EXPECT_EQ(fireworks->previousPercent(), 0);
    EXPECT_EQ(differencesFromSlide(*frameAt(0), false), 0u);
    EXPECT_EQ(differencesFromSlide(*frameAt(1), true), 0u);
    endEffect();
}
