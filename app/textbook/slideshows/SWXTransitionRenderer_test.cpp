/*
 * Runs slide transitions against a test show and checks what is really on screen by reading pixels
 * back from the layers. The fixture makes a renderer with its effect and end target; a test then
 * starts it, lets time pass with the test pump or draws a frame by hand, and compares the logged
 * percents, the top layer and the number of ends. The log and the end target outlive a single run,
 * so loops that play several transitions reset them or make new ones. The end arrives on a later
 * turn, so the pump has to run before it can be counted.
 */
#include "app/textbook/slideshows/SWXTransitionRenderer.h"

#include "app/textbook/slideshows/CASWXSession.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "app/textbook/slideshows/SWXGLTransitionRenderer.h"
#include "app/textbook/slideshows/SWXRendererTesting.h"
#include "app/textbook/slideshows/animations/SWAnimationContext.h"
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

// Counts the ends it is sent.
class TEndTarget : public OBObject {
public:
    int ends = 0;
    void ended() { ++ends; }
};

// The renderer keeps only weak references to its effect and its end target, so the fixture owns
// both for as long as a test runs.
class SWXTransitionRendererTest : public UXToolkitTest {
protected:
    void SetUp() override {
        swxrender::registerTestEffects();
        // SetUp runs before each test but the class registry is shared by the whole process, so
        // the static's initialiser registers the class a single time.
        static bool once = [] {
            OBRegistry::shared().def<TEndTarget, OBObject>("TTransitionEndTarget").exposed("ended", &TEndTarget::ended);
            return true;
        }();
        (void)once;
        // The log is shared between tests; without the reset, counts such as the number of begins
        // would carry over.
        swxrender::log().reset();
    }
    void TearDown() override {
        // The switch is global. Putting it back here also covers a test that returned early from a
        // failed ASSERT, which would otherwise leave later tests without a display.
        GLContext::setDisplayUnavailableForTesting(false);
        UXToolkitTest::TearDown();
    }
    // Makes a renderer whose end goes to the fixture's target. An incoming name other than "to"
    // replaces the layers inside the base layer with a single one using that texture name, which
    // is how a test asks for a slide that has no image. The effect is stored in the fixture, so a
    // second call replaces the effect of the first renderer.
    Ref<SWXTransitionRenderer> renderer(double duration, const std::string& incoming = "to") {
        OBValue dict = show.effectDict("transition", "com.example.test-crossfade", duration);
        if (incoming != "to") {
            OBValue base = dict["baseLayer"];
            OBValue inner = OBValue::dictionary({{"texture", OBValue(incoming)}, {"initialState", swxtest::initialState(1, 1)}});
            base.mutableDictionary().set("layers", OBValue::array({inner}));
            dict.mutableDictionary().set("baseLayer", base);
        }
        effect = show.renderedEffect(dict);
        Ref<SWXTransitionRenderer> r = SWXTransitionRenderer::makeWithEffectClass(obClassNamed("SWXTestTransition"), 0,
                                                                                  duration, effect.get(), show.session.get());
        r->registerForTransitionEndCallback_target(obSel("ended"), target.get());
        return r;
    }
    // Reads the pixel at half the width and half the height. Contents that are null or not an
    // image give a default pixel, so a colour check on them fails instead of crashing.
    static GFPixel centre(const OBObject* contents) {
        auto* image = dynamic_cast<const GFImage*>(contents);
        if (!image) return {};
        return GFPixel::read(image->bytes(), image->bytesPerRow(), image->format(), image->width() / 2, image->height() / 2);
    }
    // Needs at least one sublayer, since back() on an empty list is undefined. The pointer is not
    // owned: fetch it again after a step that may swap layers.
    UXLayer* topLayer() const { return show.showLayer->sublayers().back().get(); }
    // How many pixels of the contents are near the colour.
    static size_t near(const OBObject* contents, GFPixel colour) {
        auto* image = dynamic_cast<const GFImage*>(contents);
        size_t n = 0;
        // The null test sits in the loop condition, so contents that are no image count as 0
        // pixels.
        for (size_t y = 0; image && y < image->height(); ++y)
            for (size_t x = 0; x < image->width(); ++x) n += image->pixelAt(x, y).isNear(colour, 4);
        return n;
    }

    swxrender::Show show;
    Ref<SWXZinjoEffect> effect;
    Ref<TEndTarget> target = make<TEndTarget>();
};

// With the fixture's renderer() red is the outgoing slide and blue the incoming one; the last test
// of the file has them the other way round.
const GFPixel red{255, 0, 0, 255}, blue{0, 0, 255, 255};

}  // namespace

TEST_F(SWXTransitionRendererTest, TheFirstFrameIsDrawnAtZeroAtOnceTheDelayHoldsZeroAndTheEndComesAfterTheDraw) {
    Ref<SWXTransitionRenderer> r = renderer(1);
    r->animateWithDelay(0.5);
    auto& log = swxrender::log();
    ASSERT_EQ(log.percents.size(), 1u) << "drawn synchronously";
    EXPECT_EQ(log.percents[0], 0);
    EXPECT_EQ(log.begins, 1);
    EXPECT_TRUE(log.texturesSetUp);
    ASSERT_TRUE(r->glLayer());
    EXPECT_EQ(topLayer(), r->glLayer()) << "the opaque layer covers the show";
    EXPECT_TRUE(r->glLayer()->isOpaque());
    EXPECT_EQ(r->glLayer()->frame(), show.showLayer->bounds());
    EXPECT_TRUE(centre(r->glLayer()->contents().get()).isNear(red, 4));

    // 0.45 seconds is still inside the 0.5 second delay, so frames drawn by now must be at 0.
    OBTestPump::runFor(0.45);
    for (double p : log.percents) EXPECT_EQ(p, 0) << "a delay holds 0";
    // About 0.95 seconds have now passed, 0.45 of them after the delay. With a duration of 1 that
    // is a percent near 0.45, and the bounds 0.3 and 0.6 leave room for uneven timing.
    OBTestPump::runFor(0.5);
    ASSERT_FALSE(r->animationRanToCompletion());
    const double middle = log.percents.back();
    EXPECT_GT(middle, 0.3);
    EXPECT_LT(middle, 0.6);
    // Partway through a crossfade the pixel must hold some of both slides, so neither channel may
    // be close to 0.
    const GFPixel mixed = centre(r->glLayer()->contents().get());
    EXPECT_GT(mixed.blue, 60);
    EXPECT_GT(mixed.red, 60);

    // Drive the last frame by hand: the end is sent only once the draw has returned.
    r->glLayer()->stopAnimation();
    // Keeps the layer alive after the renderer lets go of it, so that its superlayer can still be
    // asked for below.
    Ref<RVDGLLayer> gl(r->glLayer());
    // The frame is drawn by calling the renderer directly and not through the layer, so the GL
    // context has to be made current first.
    gl->setCurrentContext();
    // Two seconds from now lies past the delay and the duration together, so the percent is held
    // at 1 and this is the last frame.
    r->drawFrameAtLayerTime(UXCurrentMediaTime() + 2);
    EXPECT_EQ(log.percents.back(), 1);
    EXPECT_EQ(log.ends, 1);
    // The effect has been told of its end, but the target's message is still queued until the pump
    // drains.
    EXPECT_EQ(target->ends, 0);
    OBTestPump::drain();
    EXPECT_EQ(target->ends, 1);
    for (size_t i = 1; i < log.percents.size(); ++i) EXPECT_GE(log.percents[i], log.percents[i - 1]);
    EXPECT_EQ(gl->superlayer(), nullptr);
    EXPECT_TRUE(centre(topLayer()->contents().get()).isNear(blue, 4)) << "the incoming slide in the GL layer's place";
    EXPECT_EQ(topLayer()->frame(), show.showLayer->bounds());
    // Destroying a renderer that has finished must not end the effect a second time.
    r = nullptr;
    EXPECT_EQ(log.ends, 1);
}

TEST_F(SWXTransitionRendererTest, OnTheClockItRunsToOneAndEndsOnce) {
    Ref<SWXTransitionRenderer> r = renderer(0.5);
    r->animateWithDelay(0);
    // Twice the duration, so both the last frame and the queued end fall inside the run.
    OBTestPump::runFor(1);
    auto& log = swxrender::log();
    EXPECT_EQ(log.percents.back(), 1);
    // A second frame at 1 would mean the layer kept drawing after the transition had finished.
    EXPECT_EQ(std::count(log.percents.begin(), log.percents.end(), 1.0), 1);
    EXPECT_EQ(log.ends, 1);
    EXPECT_EQ(target->ends, 1);
    EXPECT_TRUE(centre(topLayer()->contents().get()).isNear(blue, 4));
    EXPECT_EQ(log.order.front(), "begin");
}

TEST_F(SWXTransitionRendererTest, TornDownEarlyTheOutgoingSlideStaysAndNoEndIsSent) {
    Ref<SWXTransitionRenderer> r = renderer(2);
    r->animateWithDelay(0);
    // 0.3 of 2 seconds: well under way but far from done, so the teardown really interrupts it.
    OBTestPump::runFor(0.3);
    r->teardown();
    OBTestPump::runFor(0.3);
    auto& log = swxrender::log();
    EXPECT_EQ(log.ends, 1) << "the effect frees its GL objects";
    EXPECT_EQ(target->ends, 0);
    EXPECT_TRUE(centre(topLayer()->contents().get()).isNear(red, 4));
    // The red on top must come from an ordinary slide layer, not from a GL layer left behind with
    // an early frame in it.
    EXPECT_EQ(dynamic_cast<RVDGLLayer*>(topLayer()), nullptr);
    // The count taken after the teardown must stay the same while time passes, which shows that
    // the layer no longer asks for frames.
    const size_t frames = log.percents.size();
    OBTestPump::runFor(0.3);
    EXPECT_EQ(log.percents.size(), frames);
}

TEST_F(SWXTransitionRendererTest, ADurationThatIsNoPositiveNumberCompletesOnTheFirstFrameAfterTheStart) {
    // These values cannot serve as a plain divisor: zero and NaN give no usable fraction, a
    // negative one runs backwards, and any finite time over infinity stays 0, so such a transition
    // would never end.
    for (double duration : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        swxrender::log().reset();
        target->ends = 0;
        Ref<SWXTransitionRenderer> r = renderer(duration);
        r->animateWithDelay(0);
        OBTestPump::runFor(0.1);
        // The exact list matters: the synchronous frame at 0, then one at 1, with nothing between
        // or after.
        EXPECT_EQ(swxrender::log().percents, (std::vector<double>{0, 1})) << duration;
        EXPECT_EQ(target->ends, 1) << duration;
    }
}

TEST_F(SWXTransitionRendererTest, ATransitionThatCannotDrawEndsAtOnceWithTheIncomingSlideAndTheEndOnALaterTurn) {
    struct Case {
        const char* what;
        bool noDisplay;
        const char* incoming;
        const char* shown;  // "to", or "" when no slide layer can be put in place
    };
    // Without a display the slide images still exist, so the incoming one can be shown. With a
    // missing image there is nothing to put in place, yet the end must still be sent or the show
    // would wait forever.
    for (const Case& k : {Case{"no EGL", true, "to", "to"}, Case{"a missing slide image", false, "missing", ""}}) {
        swxrender::log().reset();
        target->ends = 0;
        // Set before the renderer is made, so that it holds for its whole life.
        GLContext::setDisplayUnavailableForTesting(k.noDisplay);
        Ref<SWXTransitionRenderer> r = renderer(1, k.incoming);
        // Taken before the start, to show that a transition without an incoming image leaves the
        // layers as they were.
        const size_t before = show.showLayer->sublayers().size();
        r->animateWithDelay(0);
        EXPECT_TRUE(swxrender::log().percents.empty()) << k.what;
        EXPECT_EQ(target->ends, 0) << k.what;
        OBTestPump::drain();
        EXPECT_EQ(target->ends, 1) << k.what;
        if (*k.shown) EXPECT_TRUE(centre(topLayer()->contents().get()).isNear(blue, 4)) << k.what;
        else EXPECT_EQ(show.showLayer->sublayers().size(), before) << k.what;
        EXPECT_EQ(dynamic_cast<RVDGLLayer*>(topLayer()), nullptr) << k.what;
        // Runs on after the end has arrived to catch a second one.
        OBTestPump::runFor(0.2);
        EXPECT_EQ(target->ends, 1) << k.what;
        GLContext::setDisplayUnavailableForTesting(false);
    }
}

TEST_F(SWXTransitionRendererTest, TheLegacyRendererDrawsOverTheDocumentsShowSizeAndEndsWhenItHasNoSlides) {
    // The document has a size and a slide count but no bundle, so the renderer starts with a known
    // show size and no slide images to draw.
    Ref<SWXDocument> document = SWXDocument::makeWithSWXBundle_swxDictionary(
        nullptr, OBValue::dictionary({{"slideCount", OBValue(1)}, {"showWidth", OBValue(640)}, {"showHeight", OBValue(480)}}));
    Ref<UXLayer> layer = UXLayer::make();
    layer->setBounds(GFRectMake(0, 0, 640, 480));
    Ref<CASWXSession> session = CASWXSession::makeWithSWXDocument_showLayer(document.get(), layer.get());
    Ref<SWXGLTransitionRenderer> r =
        SWXGLTransitionRenderer::makeWithEffectClass(obClassNamed("SWXTestTransition"), 3, 1, session.get());
    EXPECT_EQ(r->animationContext()->unscaledSlideRect().size, document->showSize());
    EXPECT_EQ(r->direction(), 3u);
    r->registerForTransitionEndCallback_target(obSel("ended"), target.get());
    r->animateWithDelay(0);
    // Even when nothing can be drawn, the end must not arrive inside animateWithDelay, where the
    // caller may not be ready for it.
    EXPECT_EQ(target->ends, 0);
    OBTestPump::drain();
    EXPECT_EQ(target->ends, 1) << "no show waits on slides it cannot draw";
    EXPECT_TRUE(swxrender::log().percents.empty());
    EXPECT_TRUE(obRespondsToSelector(r.get(), obSel("shouldDrawFrameAtLayerTime:")));
    EXPECT_TRUE(obIsKindOfClass(r.get(), obClassNamed("SWXTransitionRenderer")));
}

TEST_F(SWXTransitionRendererTest, ConfettiDrawsRedToBlueThroughTheRendererAndTheNewerPlayerPlaysItToTheEnd) {
    // A full slide is 320 by 240, or 76800 pixels. Comparing whole counts shows that the first and
    // last frames hold one slide with no stray pieces.
    const size_t all = 320 * 240;
    for (uint64_t direction : {122u, 121u}) {
        effect = show.renderedEffect(show.effectDict("transition", "com.orivane.Deskora.Showdeck.QLVConfetti", 1));
        Ref<SWXTransitionRenderer> r = SWXTransitionRenderer::makeWithEffectClass(
            obClassNamed("SWTransitionConfetti"), direction, 1, effect.get(), show.session.get());
        r->registerForTransitionEndCallback_target(obSel("ended"), target.get());
        target->ends = 0;
        r->animateWithDelay(0);
        ASSERT_TRUE(r->glLayer()) << direction;
        Ref<RVDGLLayer> gl(r->glLayer());
        // With the layer's clock stopped, the frames below come only at the times asked for, and
        // the result does not depend on how fast the test runs.
        gl->stopAnimation();
        EXPECT_EQ(near(gl->contents().get(), red), all) << direction << ": the outgoing slide";
        // Halfway through the 1 second duration. Fewer than 38400 pixels may still be red, and
        // between 7680 and 69120 must be blue: the incoming slide shows through but pieces still
        // cover part of it.
        gl->displayAtLayerTime(r->startTime() + 0.5);
        const size_t reds = near(gl->contents().get(), red), blues = near(gl->contents().get(), blue);
        EXPECT_LT(reds, all / 2) << direction << ": pieces flying apart";
        EXPECT_LT(blues, all * 9 / 10) << direction << ": the incoming slide under them";
        EXPECT_GT(blues, all / 10) << direction;
        gl->displayAtLayerTime(r->startTime() + 2);
        OBTestPump::drain();
        EXPECT_EQ(target->ends, 1) << direction;
        EXPECT_EQ(near(topLayer()->contents().get(), blue), all) << direction << ": the incoming slide";
    }

    // The same effect once more, now started through the effect itself, so that the player picks
    // the class and makes the renderer.
    Ref<SWXZinjoEffect> played = show.renderedEffect(show.effectDict("transition", "com.orivane.Deskora.Showdeck.QLVConfetti", 0.4));
    int ends = 0;
    played->setAnimationEndHandler([&ends] { ++ends; });
    played->animateWithSession(show.session.get());
    EXPECT_NE(dynamic_cast<RVDGLLayer*>(topLayer()), nullptr) << "drawn in GL, not by its layer fallback";
    OBTestPump::runFor(0.8);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(dynamic_cast<RVDGLLayer*>(topLayer()), nullptr);
}

// The sheet transitions through the newer player's renderer, with motion blur where the renderer is not of the
// older class and without: the start is the red outgoing slide, the end the blue incoming one in the GL layer's
// place, the middle neither; each ends once.
TEST_F(SWXTransitionRendererTest, TheSheetTransitionsTurnTheOutgoingSlideIntoTheIncomingOne) {
    // The share of pixels near the colour, from 0 to 1. Contents that are no image, or have no
    // width, give 0, which also avoids dividing by zero.
    auto share = [](const OBObject* contents, GFPixel colour) {
        auto* image = dynamic_cast<const GFImage*>(contents);
        if (!image || !image->width()) return 0.0;
        size_t near = 0;
        for (size_t y = 0; y < image->height(); ++y)
            for (size_t x = 0; x < image->width(); ++x) near += image->pixelAt(x, y).isNear(colour, 6) ? 1 : 0;
        return double(near) / double(image->width() * image->height());
    };
    struct Case { const char* className; uint64_t direction; };
    for (const Case& k : {Case{"SWTransitionFlop", 11}, Case{"SWTransitionFlop", 13}, Case{"SWTransitionTwist", 11},
                          Case{"SWTransitionTwist", 12}, Case{"SWTransitionPageFlip", 12}, Case{"SWTransitionPageFlip", 14}}) {
        OBClass* cls = obClassNamed(k.className);
        ASSERT_TRUE(cls) << k.className;
        // The class is asked for its own animation name, so the effect's dictionary names the same
        // animation as the class given to the renderer.
        const std::string name = obSendBoxed(cls, obSel("animationName")).stringValue();
        effect = show.renderedEffect(show.effectDict("transition", name, 1));
        // A new target for each case, so its count starts at 0 and a late end from an earlier case
        // cannot be taken for this one's.
        Ref<TEndTarget> ends = make<TEndTarget>();
        Ref<SWXTransitionRenderer> r =
            SWXTransitionRenderer::makeWithEffectClass(cls, k.direction, 1, effect.get(), show.session.get());
        r->registerForTransitionEndCallback_target(obSel("ended"), ends.get());
        r->animateWithDelay(0);
        ASSERT_TRUE(r->glLayer()) << k.className;
        Ref<RVDGLLayer> gl(r->glLayer());
        // 0.995 lets 384 of 76800 pixels differ, enough for edges but not for a wrong slide.
        EXPECT_GE(share(gl->contents().get(), red), 0.995) << k.className << " " << k.direction << ": the start";
        // Halfway: started half the duration ago, drawn (and read back) by the layer at once.
        gl->stopAnimation();
        r->addAnimationsAtTime_relativeToCurrentMediaTime(-0.5, true);
        // The clock is stopped, so moving the start time changes nothing on screen until the layer
        // is told to display.
        gl->displayAtCurrentLayerTime();
        EXPECT_LT(share(gl->contents().get(), red), 0.9) << k.className << " " << k.direction << ": the middle";
        EXPECT_LT(share(gl->contents().get(), blue), 0.9) << k.className << " " << k.direction;
        gl->setCurrentContext();
        r->drawFrameAtLayerTime(UXCurrentMediaTime() + 2);
        OBTestPump::drain();
        EXPECT_EQ(ends->ends, 1) << k.className;
        EXPECT_EQ(gl->superlayer(), nullptr);
        EXPECT_GE(share(topLayer()->contents().get(), blue), 0.995) << k.className << " " << k.direction << ": the end";
        // The renderer goes before the effect it refers to, and both go before the next case
        // builds its own.
        r = nullptr;
        effect = nullptr;
    }
}

// The player reverses the effect's texture names, so here "to" is the outgoing slide and "from" the incoming one.
TEST_F(SWXTransitionRendererTest, TheNewerPlayersTransitionsPlayThroughTheRendererToTheIncomingSlideAndEndOnce) {
    struct Case { const char* name; uint64_t direction; };
    for (const Case& k : {Case{"com.orivane.Deskora.Showdeck.QLVColorPlanes", 13}, Case{"orivane:droplet", 0},
                          Case{"orivane:wipe-iris", 42}, Case{"orivane:wipe", 24}}) {
        OBValue dict = show.effectDict("transition", k.name, 0.4);
        // Here the direction travels in the effect's attributes, as the player reads it, instead
        // of being passed to a renderer by the test.
        dict.mutableDictionary().set("attributes", OBValue::dictionary({{"direction", OBValue(k.direction)}}));
        Ref<SWXZinjoEffect> e = show.renderedEffect(dict);
        int ends = 0;
        // Set before the start, so that no end can be missed. The handler refers to the local
        // count, which outlives the effect because it is declared after it is not needed: the run
        // below finishes within this case.
        e->setAnimationEndHandler([&ends] { ++ends; });
        e->animateWithSession(show.session.get());
        EXPECT_TRUE(dynamic_cast<RVDGLLayer*>(topLayer())) << k.name << ": drawn in GL, not by its layer fallback";
        EXPECT_TRUE(centre(topLayer()->contents().get()).isNear(blue, 4)) << k.name << ": the outgoing slide first";
        // 0.7 seconds for a duration of 0.4 leaves time for the last frame and the queued end.
        OBTestPump::runFor(0.7);
        EXPECT_EQ(ends, 1) << k.name;
        EXPECT_EQ(dynamic_cast<RVDGLLayer*>(topLayer()), nullptr) << k.name;
        EXPECT_TRUE(centre(topLayer()->contents().get()).isNear(red, 4)) << k.name << ": the incoming slide at the end";
    }
}
