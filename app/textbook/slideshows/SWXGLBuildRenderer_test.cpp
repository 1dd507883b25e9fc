/*
 * Plays builds through the GL build renderer in a small test show and checks the order of the
 * effect's hooks, the percents drawn, the final state of the object's layer, and when and how
 * often the end arrives. The earlier tests make a renderer with the fixture's helper and drive it
 * by hand with a test effect. The later ones start from SWXZinjoEffect::animateWithSession with
 * the names of real effects and look only at layers and the end handler. The test effects write to
 * one shared log, so it is reset before each run whose counts matter.
 */
#include "app/textbook/slideshows/SWXGLBuildRenderer.h"

#include "app/textbook/slideshows/SWXRendererTesting.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"
#include "platform/gl/GLContext.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Counts the ends it is sent and keeps the renderer each came with.
class TBuildEndTarget : public OBObject {
public:
    // Goes on counting across renderers, since the fixture keeps one target for the whole test;
    // loops set it back to 0 for each case.
    int ends = 0;
    // Compared by address only; it does not keep the renderer alive.
    OBObject* from = nullptr;
    void ended(OBObject* renderer) {
        ++ends;
        from = renderer;
    }
};

// Holds the show, the effect and the end target for one test. The renderer has only weak
// references to the effect, the session and the target, so they have to live here for as long as a
// build plays.
class SWXGLBuildRendererTest : public UXToolkitTest {
protected:
    void SetUp() override {
        swxrender::registerTestEffects();
        // SetUp runs for every test but the registry is shared by the process, so the static
        // initialiser defines the class the first time only.
        static bool once = [] {
            OBRegistry::shared().def<TBuildEndTarget, OBObject>("TBuildEndTarget").exposed("ended:", &TBuildEndTarget::ended);
            return true;
        }();
        (void)once;
        swxrender::log().reset();
    }
    void TearDown() override {
        // Undone here as well as in the test that sets it, because the switch is global and would
        // leave later tests without a GL display.
        GLContext::setDisplayUnavailableForTesting(false);
        UXToolkitTest::TearDown();
    }
    // Makes a renderer that is ready to play, with its build record and end callback set. Each
    // call replaces the fixture's effect, so afterwards effect->layer() is the layer of the newest
    // renderer's object.
    Ref<SWXGLBuildRenderer> renderer(int32_t type, double duration, const std::string& texture = "obj") {
        effect = show.renderedEffect(show.effectDict(type == 1 ? "buildIn" : "buildOut", "com.example.test-fade", duration, 0, texture));
        // The 99 is a decoy: the build record set below carries the real duration, and a renderer
        // that used 99 would not finish within the time the tests run.
        Ref<SWXGLBuildRenderer> r = SWXGLBuildRenderer::makeWithEffectClass(obClassNamed("SWXTestBuild"), 0, 99,
                                                                            effect.get(), show.session.get());
        SWAnimatedBuild::Parameters p;
        p.buildType = type;
        p.duration = duration;
        r->setAnimatedBuild(SWAnimatedBuild::make(p).get());
        r->registerForBuildEndCallback_target(obSel("ended:"), target.get());
        return r;
    }
    // Reads the middle pixel of a layer's contents, or answers a default pixel when the contents
    // are not an image.
    static GFPixel centre(const OBObject* contents) {
        auto* image = dynamic_cast<const GFImage*>(contents);
        if (!image) return {};
        return GFPixel::read(image->bytes(), image->bytesPerRow(), image->format(), image->width() / 2, image->height() / 2);
    }
    // Finds a GL layer of any renderer, so it also catches one left behind by an earlier run in
    // the same test.
    bool glLayerInShow() const {
        for (const Ref<UXLayer>& l : show.showLayer->sublayers())
            if (dynamic_cast<RVDGLLayer*>(l.get())) return true;
        return false;
    }

    swxrender::Show show;
    Ref<SWXZinjoEffect> effect;
    Ref<TBuildEndTarget> target = make<TBuildEndTarget>();
};

}  // namespace

// With a delay of 1 and a duration of 1 the effect is at 0 until 1 s, near 0.5 at 1.5 s, and
// finished from 2 s on. The checks are made at about 0, 0.9, 1.5 and 2.2 s.
TEST_F(SWXGLBuildRendererTest, BeginOnceThenOneWarmUpAtHalfThenTheFirstFrameAtZeroWhileTheDelayRuns) {
    Ref<SWXGLBuildRenderer> r = renderer(SWAnimatedBuild::BuildIn, 1);
    r->animateAfterDelay(1);
    auto& log = swxrender::log();
    // All three have happened by the time animateAfterDelay returns, before the pump has run. The
    // first frame is drawn at once so that the GL layer has a picture while the hidden object
    // waits out the delay.
    EXPECT_EQ(log.order, (std::vector<std::string>{"begin", "warm-up", "frame"}));
    EXPECT_EQ(log.warmUps, (std::vector<double>{0.5}));
    EXPECT_EQ(log.percents, (std::vector<double>{0}));
    EXPECT_TRUE(log.texturesSetUp);
    EXPECT_TRUE(effect->layer()->isHidden()) << "the object's own layer is hidden at once";
    ASSERT_TRUE(r->glLayer());
    EXPECT_FALSE(r->glLayer()->isOpaque());
    EXPECT_EQ(r->glLayer()->frame(), show.objectFrame) << "the effect's rectangle";
    // The last sublayer is the topmost one, so the effect covers the rest of the show.
    EXPECT_EQ(show.showLayer->sublayers().back().get(), r->glLayer());
    const GFRect canvas = r->textures()[0]->frameOnCanvas();
    // The y is 60 + 80 = 140, the object's top plus its height, and not 60.
    EXPECT_EQ(canvas, GFRectMake(50, 60 + 80, 100, 80)) << "y at the object's lower edge";

    OBTestPump::runFor(0.9);
    // Frames may be drawn during the delay, but none of them may move past 0, and neither the
    // begin hook nor the warm-up may run again.
    for (double p : log.percents) EXPECT_EQ(p, 0);
    EXPECT_EQ(log.begins, 1);
    EXPECT_EQ(log.warmUps.size(), 1u);
    OBTestPump::runFor(0.6);
    // About 0.5 s into the effect, so the percent should be near 0.5; the limit of 0.3 leaves room
    // for late frames.
    EXPECT_GT(log.percents.back(), 0.3);
    EXPECT_GT(centre(r->glLayer()->contents().get()).green, 60) << "the object fading in";
    OBTestPump::runFor(0.7);
    // Exactly 1, although the pump ran to 2.2 s: the last percent is held at 1 and does not become
    // 1.2.
    EXPECT_EQ(log.percents.back(), 1);
    EXPECT_EQ(log.ends, 1);
    EXPECT_EQ(target->ends, 1);
    EXPECT_EQ(target->from, r.get());
    EXPECT_FALSE(effect->layer()->isHidden()) << "a build in shows the object";
    EXPECT_FALSE(glLayerInShow());
    EXPECT_FALSE(r->glLayer());
}

// Draws the last frame by hand to look at the moment between the effect's end and the message to
// the target. The gap matters because a target may drop the renderer or start the next build,
// which must not happen while the renderer is still inside its own draw.
TEST_F(SWXGLBuildRendererTest, TheEndIsSentAfterTheFrameThatReachesOneHasReturned) {
    Ref<SWXGLBuildRenderer> r = renderer(SWAnimatedBuild::BuildOut, 0.5);
    r->animateAfterDelay(0);
    // The renderer lets go of its layer when the effect ends, so this reference keeps the layer
    // alive through the draw below.
    Ref<RVDGLLayer> gl(r->glLayer());
    // Without its own timing the layer cannot draw a frame between the steps of the test.
    gl->stopAnimation();
    // The frame is not drawn from the layer's own callback here, so the GL context has to be made
    // current first.
    gl->setCurrentContext();
    // One second ahead with a duration of 0.5 lies past the end, so this single frame reaches 1.
    r->drawFrameAtLayerTime(UXCurrentMediaTime() + 1);
    EXPECT_EQ(swxrender::log().ends, 1);
    EXPECT_EQ(target->ends, 0);
    OBTestPump::drain();
    EXPECT_EQ(target->ends, 1);
    EXPECT_TRUE(effect->layer()->isHidden()) << "a build out leaves the object hidden";
}

TEST_F(SWXGLBuildRendererTest, StoppedBeforeTheEndSendsNoEndAndAfterTheEndDoesNothing) {
    Ref<SWXGLBuildRenderer> r = renderer(SWAnimatedBuild::BuildIn, 2);
    r->animateAfterDelay(0);
    OBTestPump::runFor(0.2);
    // About 0.2 s into a build of 2 s. The effect still gets its end hook and the object its final
    // state, but the target hears nothing, as the build did not run to its end.
    r->stopAnimations();
    OBTestPump::runFor(0.5);
    EXPECT_EQ(target->ends, 0);
    EXPECT_EQ(swxrender::log().ends, 1);
    EXPECT_FALSE(glLayerInShow());
    EXPECT_FALSE(effect->layer()->isHidden());

    swxrender::log().reset();
    // The target is not reset because the stopped build sent it nothing; its count goes from 0 to
    // 1 with this build.
    Ref<SWXGLBuildRenderer> finished = renderer(SWAnimatedBuild::BuildOut, 0.2);
    finished->animateAfterDelay(0);
    OBTestPump::runFor(0.5);
    ASSERT_EQ(target->ends, 1);
    // Stopping after the end must neither run the effect's end hook again nor show the object that
    // the build out has hidden.
    finished->stopAnimations();
    OBTestPump::runFor(0.2);
    EXPECT_EQ(target->ends, 1);
    EXPECT_EQ(swxrender::log().ends, 1);
    EXPECT_TRUE(effect->layer()->isHidden());

    // Played again after its end, it begins afresh.
    swxrender::log().reset();
    // The log was reset and the target was not, so a fresh run gives one begin in the log but a
    // second end at the target.
    finished->animateAfterDelay(0);
    OBTestPump::runFor(0.5);
    EXPECT_EQ(swxrender::log().begins, 1);
    EXPECT_EQ(target->ends, 2);
}

// Plain division of the elapsed time by these durations would go wrong: 0 can give infinity or
// NaN, -2 a negative percent, NaN stays NaN, and infinity gives 0 for ever, so the build would
// never end.
TEST_F(SWXGLBuildRendererTest, ADurationThatIsNoPositiveNumberCompletesOnTheFirstFrameAfterTheStart) {
    for (double duration : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        swxrender::log().reset();
        target->ends = 0;
        Ref<SWXGLBuildRenderer> r = renderer(SWAnimatedBuild::BuildIn, duration);
        r->animateAfterDelay(0);
        OBTestPump::runFor(0.1);
        // The 0 is the frame drawn by animateAfterDelay and the 1 is the next one; nothing is
        // drawn after that, though the pump runs on for the rest of the 0.1 s.
        EXPECT_EQ(swxrender::log().percents, (std::vector<double>{0, 1})) << duration;
        EXPECT_EQ(target->ends, 1) << duration;
    }
}

// Each way of failing is paired with a build type, since the final state depends on it: a build in
// has to show the object and a build out has to hide it, even though nothing was drawn.
TEST_F(SWXGLBuildRendererTest, ABuildThatCannotDrawPutsTheObjectInItsFinalStateAtOnceAndEndsOnALaterTurn) {
    struct Case {
        const char* what;
        bool noDisplay, emptyFrame;
        const char* texture;
        int32_t type;
    };
    const Case cases[] = {{"no EGL", true, false, "obj", SWAnimatedBuild::BuildIn},
                          {"no EGL, build out", true, false, "obj", SWAnimatedBuild::BuildOut},
                          {"an empty effect frame", false, true, "obj", SWAnimatedBuild::BuildIn},
                          {"no texture", false, false, "missing", SWAnimatedBuild::BuildOut}};
    for (const Case& k : cases) {
        swxrender::log().reset();
        target->ends = 0;
        // Set before the renderer is made, so that no step of its setup can get a context.
        GLContext::setDisplayUnavailableForTesting(k.noDisplay);
        swxrender::log().emptyFrame = k.emptyFrame;
        Ref<SWXGLBuildRenderer> r = renderer(k.type, 1, k.texture);
        r->animateAfterDelay(0);
        // Even with a delay of 0 the end does not arrive inside animateAfterDelay, so the caller
        // is never called back in the middle of its own call.
        EXPECT_EQ(target->ends, 0) << k.what;
        EXPECT_EQ(effect->layer()->isHidden(), k.type == SWAnimatedBuild::BuildOut) << k.what;
        EXPECT_FALSE(glLayerInShow()) << k.what;
        OBTestPump::drain();
        EXPECT_EQ(target->ends, 1) << k.what;
        // The effect was not asked for a single frame, not even the one at 0.
        EXPECT_TRUE(swxrender::log().percents.empty()) << k.what;
        GLContext::setDisplayUnavailableForTesting(false);
    }
}

// Leaves out setAnimatedBuild, which the fixture's helper would have called. The capture has to
// exist before the call so that it receives the report.
TEST_F(SWXGLBuildRendererTest, DrawingWithoutABuildRecordIsReported) {
    effect = show.renderedEffect(show.effectDict("buildIn", "com.example.test-fade", 1));
    Ref<SWXGLBuildRenderer> r =
        SWXGLBuildRenderer::makeWithEffectClass(obClassNamed("SWXTestBuild"), 0, 1, effect.get(), show.session.get());
    OBAssertionCapture capture;
    r->setupGLLayerWithFrame(GFRectMake(0, 0, 10, 10));
    EXPECT_TRUE(capture.contains("invalid nil value for 'mAnimatedBuild'"));
    EXPECT_EQ(capture.reports()[0].file, "Tamble/Classes/Widgets/Showdeck/SWXGLBuildRenderer");
}

// From here on the effect itself chooses and owns the way it is drawn. A GL layer in the show
// together with an object layer without animation keys proves that the GL renderer was picked.
TEST_F(SWXGLBuildRendererTest, TheNewerPlayersEffectPlaysFlameThroughTheRendererAndEndsOnce) {
    Ref<SWXZinjoEffect> flame =
        show.renderedEffect(show.effectDict("buildIn", "com.orivane.Deskora.Showdeck.QLVFlame", 0.4));
    int ends = 0;
    flame->setAnimationEndHandler([&ends] { ++ends; });
    flame->animateWithSession(show.session.get());
    EXPECT_TRUE(flame->layer()->isHidden());
    EXPECT_TRUE(glLayerInShow()) << "drawn by the GL renderer, not by layer animations";
    EXPECT_EQ(flame->layer()->animationKeys().size(), 0u);
    // The build takes 0.4 s; the other 0.3 s allow for late frames and give a wrong second end
    // time to show up in the count.
    OBTestPump::runFor(0.7);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(flame->layer()->isHidden());
    EXPECT_FALSE(glLayerInShow());
}

TEST_F(SWXGLBuildRendererTest, TheNewerPlayersEffectPlaysConfettiInAndOutThroughTheRendererAndEndsOnce) {
    for (const char* type : {"buildIn", "buildOut"}) {
        Ref<SWXZinjoEffect> confetti = show.renderedEffect(show.effectDict(type, "com.orivane.Deskora.Showdeck.QLVConfetti", 0.4));
        int ends = 0;
        confetti->setAnimationEndHandler([&ends] { ++ends; });
        confetti->animateWithSession(show.session.get());
        EXPECT_TRUE(glLayerInShow()) << type << ": drawn by the GL renderer, not by layer animations";
        OBTestPump::runFor(0.7);
        EXPECT_EQ(ends, 1) << type;
        EXPECT_EQ(confetti->layer()->isHidden(), std::string(type) == "buildOut") << type;
        EXPECT_FALSE(glLayerInShow()) << type;
    }
}

TEST_F(SWXGLBuildRendererTest, TheNewerPlayersIrisAndWipeBuildsPlayInAndOutAndEndOnce) {
    struct Case { const char* name; const char* type; uint64_t direction; };
    for (const Case& k : {Case{"orivane:wipe-iris", "buildIn", 42}, Case{"orivane:wipe-iris", "buildOut", 41},
                          Case{"orivane:wipe", "buildIn", 21}, Case{"orivane:wipe", "buildOut", 13}}) {
        OBValue dict = show.effectDict(k.type, k.name, 0.4);
        // effectDict takes no direction, so it is put into the attributes of the finished
        // dictionary.
        dict.mutableDictionary().set("attributes", OBValue::dictionary({{"direction", OBValue(k.direction)}}));
        Ref<SWXZinjoEffect> e = show.renderedEffect(dict);
        int ends = 0;
        e->setAnimationEndHandler([&ends] { ++ends; });
        e->animateWithSession(show.session.get());
        const std::string what = std::string(k.name) + " " + k.type;
        EXPECT_TRUE(e->layer()->isHidden()) << what;
        EXPECT_TRUE(glLayerInShow()) << what << ": drawn by the GL renderer";
        OBTestPump::runFor(0.7);
        EXPECT_EQ(ends, 1) << what;
        EXPECT_EQ(e->layer()->isHidden(), std::string(k.type) == "buildOut") << what;
        EXPECT_FALSE(glLayerInShow()) << what;
    }
}

TEST_F(SWXGLBuildRendererTest, TheNewerPlayersEffectsPlayFromDarknessBlurAndVanishToTheirEndsOnce) {
    // Says whether the object is visible once the build is over: true for the builds in, false for
    // the builds out.
    struct Case { const char* name; const char* type; bool shownAfter; };
    for (const Case& k : {Case{"com.orivane.Deskora.Showdeck.FromDarkness", "buildIn", true},
                          Case{"com.orivane.Deskora.Showdeck.FromDarkness", "buildOut", false},
                          Case{"com.orivane.Deskora.Showdeck.Blur", "buildIn", true},
                          Case{"com.orivane.Deskora.Showdeck.Blur", "buildOut", false},
                          Case{"com.orivane.Deskora.Showdeck.Vanish", "buildOut", false}}) {
        // Hides the fixture's member of the same name, so each case has its own effect, which goes
        // away at the end of the pass.
        Ref<SWXZinjoEffect> effect = show.renderedEffect(show.effectDict(k.type, k.name, 0.4));
        int ends = 0;
        effect->setAnimationEndHandler([&ends] { ++ends; });
        effect->animateWithSession(show.session.get());
        EXPECT_TRUE(glLayerInShow()) << k.name << " " << k.type << ": drawn by the GL renderer";
        EXPECT_EQ(effect->layer()->animationKeys().size(), 0u) << k.name;
        OBTestPump::runFor(0.7);
        EXPECT_EQ(ends, 1) << k.name << " " << k.type;
        EXPECT_EQ(!effect->layer()->isHidden(), k.shownAfter) << k.name << " " << k.type;
        EXPECT_FALSE(glLayerInShow()) << k.name;
    }
}

TEST_F(SWXGLBuildRendererTest, TheNewerPlayersEffectPlaysDiffuseAnvilSparkleShimmerCrumbleAndFireworksToTheirEndsOnce) {
    struct Case { const char* type; const char* name; };
    for (const Case& k : {Case{"buildOut", "com.orivane.Deskora.Showdeck.QLVDiffuse"},
                          Case{"buildIn", "com.orivane.Deskora.Showdeck.QEVAnvil"},
                          Case{"buildIn", "com.orivane.Deskora.Showdeck.QLVSparkle"},
                          Case{"buildOut", "com.orivane.Deskora.Showdeck.QLVSparkle"},
                          Case{"buildIn", "com.orivane.Deskora.Showdeck.QLVShimmer"},
                          Case{"buildOut", "com.orivane.Deskora.Showdeck.QLVShimmer"},
                          Case{"buildOut", "com.orivane.Deskora.Showdeck.Crumble"},
                          Case{"buildIn", "com.orivane.Deskora.Showdeck.SWFireworks"}}) {
        // Made before the effect, so that reports from its setup count too, and anew for each
        // case, so that a failure names the effect that caused it.
        OBAssertionCapture quiet;
        Ref<SWXZinjoEffect> effect = show.renderedEffect(show.effectDict(k.type, k.name, 0.4));
        int ends = 0;
        effect->setAnimationEndHandler([&ends] { ++ends; });
        effect->animateWithSession(show.session.get());
        EXPECT_TRUE(glLayerInShow()) << k.name << " " << k.type << ": drawn by the GL renderer";
        OBTestPump::runFor(0.7);
        EXPECT_EQ(ends, 1) << k.name << " " << k.type;
        EXPECT_EQ(effect->layer()->isHidden(), std::string(k.type) == "buildOut") << k.name << " " << k.type;
        EXPECT_FALSE(glLayerInShow()) << k.name << " " << k.type;
        EXPECT_TRUE(quiet.reports().empty()) << k.name << " " << k.type;
    }
}
