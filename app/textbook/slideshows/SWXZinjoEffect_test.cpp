/*
 * Plays effects built from small dictionaries against a written one-slide show and checks the
 * layers, animations and end reports they leave. Most tests take the same path: make an effect,
 * render it into the swappable layer table, animate it, then run the test pump forward and count
 * how often the end handler ran. The fixture owns the document, session, show layer and table that
 * the effects work on. The value and file-form tests call the effect's parsing helpers directly,
 * and the last test uses a separate show that draws through the GL renderers.
 */
#include "app/textbook/slideshows/SWXZinjoEffect.h"

#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/SWXRendererTesting.h"
#include "app/textbook/slideshows/SWXSession.h"
#include "app/textbook/slideshows/SWXZinjoAnimationRegistry.h"
#include "app/textbook/slideshows/SWXZinjoDocument.h"
#include "app/textbook/slideshows/SWXZinjoEvent.h"
#include "app/textbook/slideshows/SWXZinjoShowTesting.h"
#include "app/textbook/slideshows/SWXZinjoSlide.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBBundle.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

using namespace swxtest;

namespace {

// A layer object with an identifier and the given animation objects.
OBValue animatedLayer(const std::string& id, OBArray animations) {
    return OBValue::dictionary({{"objectID", OBValue(id)}, {"initialState", initialState(100, 100)},
                                {"animations", OBValue(std::move(animations))}});
}

// The name is one that plays as layer animations, so tests can look for groups on the layer. The
// fixed duration of 1 does not set when an effect ends: a transition begun at 0.5 with a
// one-second fade delayed by 0.2 ends at 1.7. A null base layer makes an effect without layer
// animations of its own.
OBValue effectWith(const std::string& type, double beginTime, OBValue baseLayer, OBArray children = {}) {
    return OBValue::dictionary({{"name", OBValue("com.example.fade")}, {"type", OBValue(type)}, {"beginTime", number(beginTime)},
                                {"duration", number(1)}, {"baseLayer", baseLayer}, {"effects", OBValue(std::move(children))}});
}

class SWXZinjoEffectTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // Chosen before the document and session exist, so no movie of the show meets the real
        // engine. The switch is static and outlives the test, which is why TearDown sets it back.
        OBPlaybackEngine::setUsesFakeEngine(true);
        // One slide named "one" with one event built from an empty list, and a movie entry "clip".
        // The movie tests refer to the clip by that key, not by its file name.
        bundle = OBBundle::bundleWithPath(writeShow(folder, {{"one", {event({})}, {{"clip", "clip.ogg"}}}}));
        document = SWXZinjoDocument::makeWithSWXBundle_swxDictionary(bundle.get(), SWXJSONObjectAtPath(bundle->bundlePath() + "/header.json"));
        showLayer = UXLayer::make();
        session = SWXSession::makeWithSWXDocument_showLayer(document.get(), showLayer.get());
        table = SWXZinjoSwappableLayers::make();
    }
    void TearDown() override {
        // The base class goes first, while the fake engine is still selected. The remembered
        // descriptions are static too and would otherwise reach the next test.
        UXToolkitTest::TearDown();
        OBFakePlaybackEngine::forgetDescriptions();
        OBPlaybackEngine::setUsesFakeEngine(false);
    }
    // Renders and starts the effect; answers how often its end handler ran.
    std::shared_ptr<int> start(SWXZinjoEffect* effect) {
        // The counter is shared with the handler because the handler can run long after this
        // function has returned, whenever the pump reaches the end of the last motion.
        auto ends = std::make_shared<int>(0);
        // Set before animating: an effect without motion reports its end inside
        // animateWithSession, and a handler set later would miss it.
        effect->setAnimationEndHandler([ends] { ++*ends; });
        effect->renderEffectWithSession_withSwappableLayersDict(session.get(), table.get());
        effect->animateWithSession(session.get());
        return ends;
    }

    // Members are destroyed in reverse order, so the folder outlives the bundle and the document
    // that read from it. The effect refers to its session only weakly, so the session has to be
    // kept alive here.
    SWXTestFolder folder;
    Ref<OBBundle> bundle;
    Ref<SWXZinjoDocument> document;
    Ref<UXLayer> showLayer;
    Ref<SWXSession> session;
    Ref<SWXZinjoSwappableLayers> table;
};

}  // namespace

TEST_F(SWXZinjoEffectTest, AnEffectWithoutMotionEndsWithinItsStart) {
    // Five ways to have nothing to wait for: a layer without animations, a transition without a
    // base layer, an audio start without a sound, a movie stop for an object that has no movie,
    // and a null dictionary. An end that never came would leave whoever waits on the handler
    // stuck.
    const OBValue effects[] = {
        effectWith("buildIn", 0, animatedLayer("1", {})),
        effectWith("transition", 0, OBValue()),
        OBValue::dictionary({{"name", OBValue("orivane:audio-start")}, {"type", OBValue("buildIn")}}),
        OBValue::dictionary({{"name", OBValue("orivane:movie-start")}, {"type", OBValue("buildOut")}, {"objectID", OBValue("1")}}),
        OBValue(),
    };
    for (const OBValue& e : effects) {
        Ref<SWXZinjoEffect> effect = SWXZinjoEffect::makeWithEffectDict(e);
        std::shared_ptr<int> ends = start(effect.get());
        EXPECT_EQ(*ends, 1) << e.description();
        EXPECT_EQ(effect->animationsStarted(), 0u);
    }
}

TEST_F(SWXZinjoEffectTest, LayersAreSwappedInByIdentifierWithTheirStartState) {
    UXLayer* parent = showLayer.get();
    Ref<UXLayer> old = UXLayer::make();
    parent->addSublayer(old.get());
    // The old layer must be both in the table and in the tree: the table finds it by identifier,
    // and its parent gives the place where the new layer goes.
    table->setLayer_forObjectID(old.get(), "7");
    OBValue state = OBValue::dictionary({{"width", number(40)}, {"height", number(20)}, {"opacity", number(0.5)},
                                         {"opacityMultiplier", number(0.5)},
                                         {"backgroundColor", OBValue::array({number(0), number(0), number(1), number(1)})}});
    // No initial state at all: the child must still be made, entered in the table and hung under
    // its parent.
    OBValue inner = OBValue::dictionary({{"objectID", OBValue("8")}});
    OBValue base = OBValue::dictionary({{"objectID", OBValue("7")}, {"texture", OBValue("page")}, {"initialState", state},
                                        {"layers", OBValue::array({inner})}});
    Ref<SWXZinjoEffect> effect = SWXZinjoEffect::makeWithEffectDict(effectWith("buildIn", 0, base));
    effect->renderEffectWithSession_withSwappableLayersDict(session.get(), table.get());
    UXLayer* swapped = table->layerForObjectID("7");
    ASSERT_NE(swapped, old.get());
    ASSERT_EQ(parent->sublayers().size(), 1u);
    EXPECT_EQ(parent->sublayers().front().get(), swapped) << "the new layer stands where the old one stood";
    EXPECT_EQ(swapped->name(), "7");
    // Opacity and multiplier are combined into one layer value: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(swapped->opacity(), 0.25f);
    EXPECT_EQ(swapped->bounds().size, (GFSize{40, 20}));
    EXPECT_TRUE(GFAffineTransformIsIdentity(swapped->affineTransform())) << "a missing transform is the identity";
    EXPECT_EQ(swapped->contentsRect(), (GFRect{{0, 0}, {1, 1}}));
    ASSERT_TRUE(swapped->backgroundColor());
    EXPECT_TRUE(swapped->contents()) << "the page picture";
    EXPECT_EQ(effect->textures(), std::vector<std::string>{"page"});
    EXPECT_EQ(effect->baseLayer(), swapped);
    ASSERT_EQ(swapped->sublayers().size(), 1u);
    EXPECT_EQ(swapped->sublayers().front().get(), table->layerForObjectID("8"));
}

TEST_F(SWXZinjoEffectTest, AnimationsStartAfterTheirBeginTimeAndOneKeyCountsOnce) {
    // A transition adds its own begin time to its animations; a build does not.
    const struct { const char* type; double groupDuration, begin; } cases[] = {{"transition", 1.7, 0.7}, {"buildIn", 1.2, 0.2}};
    for (const auto& c : cases) {
        // The second fade takes the key "opacity" from the first. Both belong to this effect, so
        // the stop of the replaced group is not counted and the end waits for the second one.
        Ref<SWXZinjoEffect> effect =
            SWXZinjoEffect::makeWithEffectDict(effectWith(c.type, 0.5, animatedLayer("1", {fadeIn(0.2, 1), fadeIn(0.2, 1)})));
        std::shared_ptr<int> ends = start(effect.get());
        EXPECT_EQ(effect->animationsStarted(), 1u) << "two groups under one key count once: " << c.type;
        Ref<UXAnimationGroup> group = obCast<UXAnimationGroup>(effect->layer()->animationForKey("opacity"));
        ASSERT_TRUE(group);
        // The group spans delay and motion, and the delay is the begin time of the animation
        // inside it. For the transition that is 0.5 + 0.2 = 0.7 and 0.7 + 1 = 1.7; for the build,
        // 0.2 and 0.2 + 1 = 1.2.
        EXPECT_NEAR(group->duration(), c.groupDuration, 1e-6) << c.type;
        EXPECT_NEAR(group->animations().front()->beginTime(), c.begin, 1e-6) << c.type;
        // Stops 0.1 s short of the end, then goes 0.1 s past it, so that an end that is early or
        // late by more than that fails. The further second would show a repeated end.
        OBTestPump::runFor(c.groupDuration - 0.1);
        EXPECT_EQ(*ends, 0) << c.type;
        OBTestPump::runFor(0.2);
        EXPECT_EQ(*ends, 1) << c.type;
        OBTestPump::runFor(1);
        EXPECT_EQ(*ends, 1) << c.type;
    }
}

TEST_F(SWXZinjoEffectTest, AGroupTakenByAnotherEffectCountsAsEndedSoBothEnd) {
    Ref<SWXZinjoEffect> first = SWXZinjoEffect::makeWithEffectDict(effectWith("buildIn", 0, animatedLayer("1", {fadeIn(0, 2)})));
    std::shared_ptr<int> firstEnds = start(first.get());
    UXLayer* shared = first->layer();
    OBTestPump::runFor(0.5);
    // Another effect's group takes the same key on the same layer.
    Ref<SWXZinjoEffect> third = SWXZinjoEffect::makeWithEffectDict(effectWith("buildIn", 0, animatedLayer("9", {fadeIn(0, 1)})));
    std::shared_ptr<int> thirdEnds = start(third.get());
    Ref<UXAnimationGroup> takeover = obCast<UXAnimationGroup>(third->layer()->animationForKey("opacity"));
    ASSERT_TRUE(takeover);
    // The group carries the third effect's delegate, which is how the first effect's loss of the
    // key is told from a replacement by its own group.
    shared->addAnimation_forKey(takeover.get(), "opacity");
    OBTestPump::runFor(0.1);
    EXPECT_EQ(*firstEnds, 1) << "replaced by another effect: ended for the one that added it";
    // By now 2.1 s have passed, beyond the two seconds the first fade would have taken, so a
    // second count for it would show. The third effect's group stood on two layers, yet its end is
    // reported once.
    OBTestPump::runFor(1.5);
    EXPECT_EQ(*firstEnds, 1);
    EXPECT_EQ(*thirdEnds, 1);

    // Torn down before its end, an effect does not end.
    Ref<SWXZinjoEffect> torn = SWXZinjoEffect::makeWithEffectDict(effectWith("buildIn", 0, animatedLayer("2", {fadeIn(0, 1)})));
    std::shared_ptr<int> tornEnds = start(torn.get());
    torn->tearDown();
    // The layer itself stays reachable after tearDown; only its animation is gone. That removal
    // stops the group unfinished, which must not count as an end.
    EXPECT_FALSE(torn->layer()->animationForKey("opacity"));
    OBTestPump::runFor(2);
    EXPECT_EQ(*tornEnds, 0);
}

TEST_F(SWXZinjoEffectTest, ChildrenStartTogetherAfterTheParentAndItEndsOnceAfterTheLaterChild) {
    // With the parent's fade of one second, the children run from about 1.0 to 1.5 and from 1.0 to
    // 2.0. The checks at 1.05, 1.65 and 2.15 fall just after the children start, between their two
    // ends, and after both.
    OBArray children = {fadeEffect("2", 0.5), fadeEffect("3", 1)};
    Ref<SWXZinjoEffect> parent =
        SWXZinjoEffect::makeWithEffectDict(effectWith("buildIn", 0, animatedLayer("1", {fadeIn(0, 1)}), std::move(children)));
    ASSERT_EQ(parent->children().size(), 2u);
    std::shared_ptr<int> ends = start(parent.get());
    // The parent's render leaves its children without layers, so code that needs a child's layer
    // has to wait until the parent's own motion has ended.
    EXPECT_FALSE(parent->children()[0]->baseLayer()) << "children render when they start";
    OBTestPump::runFor(1.05);
    ASSERT_TRUE(parent->children()[0]->layer());
    EXPECT_TRUE(parent->children()[0]->layer()->animationForKey("opacity"));
    EXPECT_TRUE(parent->children()[1]->layer()->animationForKey("opacity"));
    OBTestPump::runFor(0.6);
    EXPECT_EQ(*ends, 0) << "the later child still runs";
    OBTestPump::runFor(0.5);
    EXPECT_EQ(*ends, 1);
    OBTestPump::runFor(1);
    EXPECT_EQ(*ends, 1);
}

TEST_F(SWXZinjoEffectTest, ARenderMovieEffectPlaysTheSlidesMovieAndABuildOutStopsIt) {
    Ref<SWXZinjoEffect> movie = SWXZinjoEffect::makeWithEffectDict(movieEffect("1", "clip"));
    EXPECT_TRUE(movie->containsMovie());
    std::shared_ptr<int> ends = start(movie.get());
    EXPECT_EQ(*ends, 1) << "a movie start is no motion of the effect";
    SWXZinjoSlide* slide = session->currentSlide();
    ASSERT_TRUE(slide->movieForObjectID("1"));
    // The slide already holds the movie here, so being registered with the slide and counting as
    // playing are separate states.
    EXPECT_FALSE(movie->isMoviePlaying());
    // Despite its name this effect stops the movie: the type buildOut decides, and the object
    // identifier picks which movie the slide lets go.
    Ref<SWXZinjoEffect> stop = SWXZinjoEffect::makeWithEffectDict(
        OBValue::dictionary({{"name", OBValue("orivane:movie-start")}, {"type", OBValue("buildOut")}, {"objectID", OBValue("1")}}));
    start(stop.get());
    EXPECT_FALSE(slide->movieForObjectID("1"));
    // The outer effect has no movie of its own; containsMovie also looks into the children.
    OBValue parentOfMovie = effectWith("buildIn", 0, OBValue(), {movieEffect("1", "clip")});
    EXPECT_TRUE(SWXZinjoEffect::makeWithEffectDict(parentOfMovie)->containsMovie());
}

TEST_F(SWXZinjoEffectTest, ValuesAreReadAsTheirPropertyTakesThem) {
    Ref<SWXZinjoEffect> effect = SWXZinjoEffect::makeWithEffectDict(effectWith("buildIn", 0, OBValue()));
    // Rendering gives the effect its session, which the "contents" case below needs to turn the
    // texture name into a picture.
    effect->renderEffectWithSession_withSwappableLayersDict(session.get(), table.get());
    Ref<UXLayer> layer = UXLayer::make();
    layer->setOpacity(0.5);
    layer->setPosition({10, 20});
    // This offset is taken off again when a translation emphasis is read, and the lookup depends
    // on this exact key.
    layer->setValue_forUndefinedKey(obBox(GFPoint{1, 2}), "addtionalInitialTranslation");
    OBValue value = OBValue::dictionary({{"scalar", number(0.5)}, {"pointX", number(3)}, {"pointY", number(4)},
                                         {"width", number(5)}, {"height", number(6)},
                                         {"translationEmphasis", OBValue::array({number(100), number(200), number(0)})},
                                         {"rotationEmphasis", OBValue::array({number(0), number(0), number(0), number(0), number(0),
                                                                              number(0), number(1.5)})},
                                         {"scaleEmphasis", OBValue::array({number(0), number(0), number(0), number(2)})},
                                         {"texture", OBValue("page")}});
    // One dictionary holds every form, so a property that reads the wrong entry gets a visibly
    // different value. The multiplier scales the layer's own opacity, 0.5 * 0.5 = 0.25. The
    // translation adds the layer's position and subtracts the stored offset: 10 + 100 - 1 = 109
    // and 20 + 200 - 2 = 218. Rotation is read from index 6 and scale from index 3 of their
    // arrays. An unknown property gives null.
    const struct { const char* property; std::string expected; } cases[] = {
        {"opacity", OBValue(0.5).description()},
        {"transform.rotation.z", OBValue(0.5).description()},
        {"transform.translation.x", OBValue(0.5).description()},
        {"opacityMultiplier", OBValue(0.25).description()},
        {"position", obBox(GFPoint{3, 4}).description()},
        {"translationEmphasis", obBox(GFPoint{109, 218}).description()},
        {"rotationEmphasis", OBValue(1.5).description()},
        {"scaleEmphasis", OBValue(2.0).description()},
        {"bounds", obBox(GFRect{{3, 4}, {5, 6}}).description()},
        {"somethingElse", OBValue().description()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(effect->p_propertyValueFromDictionary_forLayer_forAction(value, layer.get(), c.property).description(), c.expected)
            << c.property;
    // The picture is an object made from the texture, so only its presence is checked, not a
    // description.
    EXPECT_TRUE(effect->p_propertyValueFromDictionary_forLayer_forAction(value, layer.get(), "contents").objectPointer());
    OBValue huge = OBValue::dictionary({{"scalar", number(1e300)}});
    EXPECT_EQ(effect->p_propertyValueFromDictionary_forLayer_forAction(huge, layer.get(), "opacity").doubleValue(), 0)
        << "not finite in single precision: 0";
    // Short emphasis arrays are malformed and give no value.
    OBValue shortArrays = OBValue::dictionary({{"rotationEmphasis", OBValue::array({number(1)})}});
    EXPECT_TRUE(effect->p_propertyValueFromDictionary_forLayer_forAction(shortArrays, layer.get(), "rotationEmphasis").isNull());
}

TEST_F(SWXZinjoEffectTest, FillModesTimingPathsAndColoursFromTheFile) {
    const struct { const char* mode; std::string_view expected; } modes[] = {
        {"both", UXFillModeBoth}, {"forwards", UXFillModeForwards}, {"backwards", UXFillModeBackwards}, {"other", UXFillModeRemoved}};
    for (const auto& m : modes)
        EXPECT_EQ(SWXZinjoEffect::p_fillModefromDictionary(OBValue::dictionary({{"fillMode", OBValue(m.mode)}})), m.expected);
    // A custom curve without an action dictionary must still give a timing function; both of its
    // inner control points then fall to the origin.
    Ref<UXMediaTimingFunction> custom = SWXZinjoEffect::p_timingFunctionFromString_forActionDictionary("custom", OBValue());
    EXPECT_EQ(custom->controlPointAtIndex(1), (GFPoint{0, 0}));
    EXPECT_EQ(custom->controlPointAtIndex(2), (GFPoint{0, 0}));
    auto point = [](double x, double y) { return OBValue::array({number(x), number(y)}); };
    OBValue elements = OBValue::array({
        OBValue::dictionary({{"type", OBValue("MoveToPoint")}, {"points", OBValue::array({point(0, 0)})}}),
        OBValue::dictionary({{"type", OBValue("AddLine")}, {"points", OBValue::array({point(10, 0), point(10, 10), OBValue::array({number(3)})})}}),
        OBValue::dictionary({{"type", OBValue("CurveTo")}, {"points", OBValue::array({point(99, 99)})}}),
    });
    Ref<GFPath> path = SWXZinjoEffect::p_newPathFromArray(elements);
    EXPECT_EQ(path->boundingBox(), (GFRect{{0, 0}, {10, 10}}));
    // Too few components give black, not a colour made from what is there: the lone 1 does not
    // turn up as red.
    Ref<GFColor> black = SWXZinjoEffect::p_colorFromArray(OBValue::array({number(1)}));
    Ref<GFColor> red = SWXZinjoEffect::p_colorFromArray(OBValue::array({number(1), number(0), number(0), number(1)}));
    EXPECT_EQ(black->components().front(), 0);
    EXPECT_EQ(red->components().front(), 1);
}

// A newer show's transition effects naming Flop, Twist and Page Flip play through the registry's classes and their
// renderer: each ends once, with the incoming slide in the GL layer's place. The effect reverses the textures it
// met, so the show's base layer ("from", red) is the incoming slide and its child ("to", blue) the outgoing one.
TEST_F(SWXZinjoEffectTest, TheSheetTransitionsPlayThroughTheRegistryToTheIncomingSlide) {
    // Reads the middle pixel of a layer's picture. A null layer, or contents that are no image,
    // give a default pixel, so a wrong layer fails the colour check instead of crashing the test.
    auto centre = [](const UXLayer* layer) {
        auto* image = layer ? dynamic_cast<const GFImage*>(layer->contents().get()) : nullptr;
        return image ? image->pixelAt(image->width() / 2, image->height() / 2) : GFPixel{};
    };
    const GFPixel red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    for (const char* name : {"com.orivane.Deskora.Showdeck.QEVFlop", "com.orivane.Deskora.Showdeck.QEVTwist", "orivane:pageflip"}) {
        // A new show for each name, so that the topmost layer looked up below cannot be left over
        // from the transition before.
        swxrender::Show show;
        ASSERT_TRUE(show.session->animationRegistry()->containsEffect_ofType(name, "transition")) << name;
        Ref<SWXZinjoEffect> effect = show.renderedEffect(show.effectDict("transition", name, 0.3));
        auto ends = std::make_shared<int>(0);
        effect->setAnimationEndHandler([ends] { ++*ends; });
        OBAssertionCapture capture;  // the show's direction 0 is none of Flop's: reported, and played as its first
        effect->animateWithSession(show.session.get());
        EXPECT_EQ(capture.contains("Unknown direction!"), std::string(name) == "com.orivane.Deskora.Showdeck.QEVFlop");
        // The renderer's layer is expected on top of the show layer's sublayers. This pointer is
        // borrowed and is not used after the pump has run, since the end of the transition takes
        // the layer away.
        UXLayer* gl = show.showLayer->sublayers().back().get();
        ASSERT_TRUE(dynamic_cast<RVDGLLayer*>(gl)) << name << ": drawn in GL";
        EXPECT_TRUE(centre(gl).isNear(blue, 4)) << name << ": the first frame is the outgoing slide";
        // Well past the 0.3 given to the effect, so the end handler has run and the swap back to
        // an ordinary layer is done.
        OBTestPump::runFor(0.8);
        EXPECT_EQ(*ends, 1) << name;
        // Looked up afresh, because the top layer is now a different one: it must be no GL layer
        // and must show the red slide, where the first frame showed the blue one.
        UXLayer* top = show.showLayer->sublayers().back().get();
        EXPECT_FALSE(dynamic_cast<RVDGLLayer*>(top)) << name;
        EXPECT_TRUE(centre(top).isNear(red, 4)) << name << ": the incoming slide in its place";
    }
}
