/*
 * Plays single show events on a fake playback engine with time pumped by the test, and checks the
 * layers, animations, movies and end calls that come of it. Most tests call session() to write a
 * small show and fill the fixture, then render an event dictionary, animate it and pump time
 * forward. The last test builds its own show, because it needs other sizes and a real picture.
 * Ends are counted in an int, so one end can be told from none or two.
 */
#include "app/textbook/slideshows/SWXEvent.h"

#include "app/textbook/slideshows/CASWXSession.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "app/textbook/slideshows/SWXLegacyShowTesting.h"
#include "app/textbook/slideshows/SWXMovie.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransform3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using namespace swxlegacy;

namespace {

// session() has to run before rendered(), which takes the session from swx. Another call would
// replace the document, show layer and session.
class SWXEventTest : public UXToolkitTest {
protected:
    SWXEventTest() { OBPlaybackEngine::setUsesFakeEngine(true); }
    ~SWXEventTest() override {
        // Descriptions belong to the engine class, not to the fixture, so a clip described in one
        // test would otherwise decide how it plays in the next.
        OBFakePlaybackEngine::forgetDescriptions();
        OBPlaybackEngine::setUsesFakeEngine(false);
    }

    // A show of the textures: a red backdrop, a green badge and a movie clip.
    CASWXSession* session(std::vector<OBValue> events = {}) {
        Show s;
        s.width = 1024;
        s.height = 768;
        s.textures = {texture("backdrop", "backdrop.png", 1024, 768, 0xFF0000),
                      texture("badge", "badge.png", 60, 40, 0x00FF00),
                      texture("clip", "clip-poster.png", 160, 90, 0x0000FF, "clip.mov")};
        s.events = std::move(events);
        s.firstEvents = {0};
        const std::string path = writeShow(folder, s);
        document = SWXDocument::makeWithSWXBundle_swxDictionary(OBBundle::bundleWithPath(path).get(), swxlegacy::document(s));
        show = UXLayer::make();
        show->setBounds({{0, 0}, {1024, 768}});
        show->setPosition({512, 384});
        swx = CASWXSession::makeWithSWXDocument_showLayer(document.get(), show.get());
        // The pointer is borrowed: swx owns the session.
        return swx.get();
    }
    void describeClip(double duration, bool fails = false) {
        // The fake engine looks a description up by absolute URL, so this path has to match the
        // one under which the show has clip.mov. A later call for the clip replaces the earlier
        // one, which MoviesEndTheirEvents uses to go from readable to failing media and back.
        OBFakeMediaDescription d;
        d.duration = duration;
        d.tracks = {{1, std::string(OBMediaTypeVideo), "", ""}};
        if (fails) d.failure = OBError::make("test", 1, "unreadable");
        OBFakePlaybackEngine::describe(OBURL::fileURLWithPath(folder.path() + "/show/clip.mov")->absoluteString(), d);
    }
    Ref<SWXEvent> rendered(const OBValue& dictionary, int* ended) {
        Ref<SWXEvent> e = SWXEvent::makeWithDictionary(dictionary);
        // The handler goes in before rendering, so that no end escapes the count. It writes
        // through the pointer, so the int has to outlive the event.
        if (ended) e->setAnimationEndHandler([ended] { ++*ended; });
        e->renderEventWithSession(swx.get());
        return e;
    }

    SWXTestFolder folder;
    Ref<SWXDocument> document;
    Ref<UXLayer> show;
    Ref<CASWXSession> swx;
};

Ref<GFImage> contentsOf(UXLayer* layer) { return layer ? obCast<GFImage>(layer->contents()) : nullptr; }

}  // namespace

TEST_F(SWXEventTest, ObjectsShowTheirTexturesImagesAndTheEventsMovieLiesOverItsObject) {
    session();
    // The second argument is the depth, as the clip's 2 shows on the movie layer below. It does
    // not sort the sublayers: the badge with 3 still comes before the clip.
    OBValue badge = state("badge", 3);
    badge.mutableDictionary().set("affineTransform", numbers({1, 0, 0, 1, 40, 30}));
    int ended = 0;
    Ref<SWXEvent> e = rendered(event({state("backdrop"), badge, state("clip", 2), state("unknown")}, {movieStart(0.5)}), &ended);
    // The order is backdrop 0, badge 1, clip 2, movie 3, unknown 4. The movie sits directly above
    // its own object and not at the end, and the index lookups below depend on that.
    ASSERT_EQ(show->sublayers().size(), 5u) << "four objects and the movie";
    const struct {
        size_t index;
        const char* name;
        GFSize size;
        uint8_t red, green, blue;
    } drawn[] = {{0, "backdrop", {1024, 768}, 255, 0, 0}, {1, "badge", {60, 40}, 0, 255, 0}, {2, "clip", {160, 90}, 0, 0, 255}};
    for (const auto& d : drawn) {
        UXLayer* layer = show->sublayers()[d.index].get();
        EXPECT_EQ(layer->name(), d.name);
        EXPECT_EQ(layer->bounds().size, d.size);
        Ref<GFImage> image = contentsOf(layer);
        ASSERT_TRUE(image) << d.name;
        const GFPixel p = image->pixelAt(image->width() / 2, image->height() / 2);
        EXPECT_EQ((std::vector<int>{p.red, p.green, p.blue}), (std::vector<int>{d.red, d.green, d.blue})) << d.name;
    }
    EXPECT_FALSE(contentsOf(show->sublayers()[4].get())) << "a texture without a file draws nothing";
    // The dictionary's offset (40, 30) places the badge's corner, while the layer's transform
    // moves its middle, so half of the 60 × 40 size is added: (70, 50).
    EXPECT_EQ(show->sublayers()[1]->affineTransform(), GFAffineTransformMakeTranslation(40 + 30, 30 + 20));

    // The movie: hidden over the clip's object, each knowing the other.
    ASSERT_TRUE(e->containsMovie());
    auto* movieLayer = dynamic_cast<UXPlayerLayer*>(show->sublayers()[3].get());
    ASSERT_TRUE(movieLayer);
    UXLayer* clip = e->layerForTextureName("clip");
    EXPECT_TRUE(movieLayer->isHidden());
    EXPECT_EQ(movieLayer->zPosition(), 2);
    EXPECT_EQ(movieLayer->bounds().size, (GFSize{160, 90}));
    EXPECT_EQ(movieLayer->affineTransform(), clip->affineTransform());
    EXPECT_EQ(movieLayer->anchorPoint(), clip->anchorPoint());
    EXPECT_EQ(clip->valueForUndefinedKey("movieLayer").objectAs<UXLayer>().get(), movieLayer);
    EXPECT_EQ(movieLayer->valueForUndefinedKey("textureLayer").objectAs<UXLayer>().get(), clip);

    // A movie started only as a build out makes none.
    Ref<SWXEvent> buildOut = rendered(event({state("clip")}, {movieStart(0, "buildOut")}), nullptr);
    EXPECT_FALSE(buildOut->containsMovie());
    // The count also shows that rendering an event clears the layers of the one before: five
    // sublayers become one.
    EXPECT_EQ(show->sublayers().size(), 1u);
}

TEST_F(SWXEventTest, ActionValuesPerspectiveAndTheCountOfGroups) {
    session();
    OBValue translation = action("badge", "transform.translation.x", scalar(0), scalar(10), 1);
    OBValue emphasis = action("badge", "translationEmphasis", OBValue::dictionary({{"translationEmphasis", numbers({0, 0, 0})}}),
                              OBValue::dictionary({{"translationEmphasis", numbers({5, 7, 0})}}), 1);
    // The sixteen numbers are a matrix row by row: the 1 in second place is m12 and the -1 in
    // fifth place is m21, a quarter turn. The empty starting value reaches the identity case
    // checked below.
    OBValue turn = action("badge", "transform", OBValue::dictionary({}), OBValue::dictionary({{"transform", numbers({0, 1, 0, 0, -1, 0, 0, 0,
                                                                                                                    0, 0, 1, 0, 0, 0, 0, 1})}}), 1);
    OBValue badge = state("badge");
    badge.mutableDictionary().set("affineTransform", numbers({1, 0, 0, 1, 10, 0}));
    // Two animations of one key count once; the second carries the depth turn.
    int ended = 0;
    Ref<SWXEvent> e = rendered(event({badge}, {layerAnimation("badge", {translation, emphasis}, 1, "move"),
                                               layerAnimation("badge", {turn}, 1, "move")}), &ended);
    UXLayer* layer = e->layerForTextureName("badge");
    // Set after rendering, which makes the layer, and before animating, which reads the point. The
    // key has to keep this spelling to be found.
    layer->setValue_forUndefinedKey(obBox(GFPoint{2, 3}), "addtionalInitialTranslation");
    ASSERT_EQ(layer->frame(), (GFRect{{10, 0}, {60, 40}}));
    const GFPoint position = layer->position();
    e->animateEventWithSession(swx.get());
    EXPECT_EQ(e->isAnimating(), true);

    // The depth turn put the object in a container that sees it in perspective.
    UXLayer* container = layer->superlayer();
    ASSERT_NE(container, show.get());
    EXPECT_EQ(container->superlayer(), show.get());
    EXPECT_DOUBLE_EQ(container->sublayerTransform().m34, -1 / (768 * SWXEvent::perspectiveDistanceFactor));
    EXPECT_EQ(container->frame(), show->bounds());

    // The group under the key is the later one; the earlier one's values were worked out as it was added.
    Ref<UXAnimation> running = layer->animationForKey("move-0-1");
    // This reference keeps the group alive for the checks further down, when the run is over and
    // the layer may have dropped it.
    ASSERT_TRUE(running);
    OBTestPump::runFor(1.1);
    EXPECT_EQ(ended, 1) << "one group counted, ended once";
    EXPECT_FALSE(e->isAnimating());

    Ref<SWXEvent> values = rendered(event({badge}, {layerAnimation("badge", {translation, emphasis}, 1, "values")}), nullptr);
    UXLayer* moved = values->layerForTextureName("badge");
    moved->setValue_forUndefinedKey(obBox(GFPoint{2, 3}), "addtionalInitialTranslation");
    values->animateEventWithSession(swx.get());
    auto* group = dynamic_cast<UXAnimationGroup*>(moved->animationForKey("values-0-1").get());
    ASSERT_TRUE(group);
    ASSERT_EQ(group->animations().size(), 2u);
    auto* x = dynamic_cast<UXBasicAnimation*>(group->animations()[0].get());
    auto* emphasised = dynamic_cast<UXBasicAnimation*>(group->animations()[1].get());
    ASSERT_TRUE(x && emphasised);
    // The badge's frame runs from x 10 to 70, so its middle is 40 and the end value 50.
    EXPECT_DOUBLE_EQ(x->toValue().doubleValue(), 10 + 30 + 10) << "the frame's middle plus the scalar";
    // The additional translation (2, 3) is taken off before the emphasis (5, 7) is added, so the
    // target is the starting position plus (3, 4).
    EXPECT_EQ(emphasised->toValue().structAs<GFPoint>(), (GFPoint{position.x - 2 + 5, position.y - 3 + 7}));
    EXPECT_EQ(moved->superlayer(), show.get()) << "no depth turn, no container";

    // The depth turn's values: the value's transform (sixteen numbers, else the identity) before the layer's own.
    auto* turned = dynamic_cast<UXAnimationGroup*>(running.get());
    ASSERT_TRUE(turned && turned->animations().size() == 1u);
    auto* step = dynamic_cast<UXBasicAnimation*>(turned->animations()[0].get());
    ASSERT_TRUE(step);
    EXPECT_EQ(step->fromValue().structAs<UXTransform3D>(), layer->transform()) << "an empty value is the identity";
    UXTransform3D quarter = UXTransform3DIdentity;
    quarter.m11 = 0, quarter.m12 = 1, quarter.m21 = -1, quarter.m22 = 0;
    // The order of the two matters. Turning first leaves the layer's offset of (40, 20) as it is;
    // the other way round the turn would carry that offset to (-20, 40).
    EXPECT_EQ(step->toValue().structAs<UXTransform3D>(), UXTransform3DConcat(quarter, layer->transform()));

    // A second depth turn wraps the object once more.
    Ref<SWXEvent> twice = rendered(event({badge}, {layerAnimation("badge", {turn}, 1, "a"), layerAnimation("badge", {turn}, 1, "b")}), nullptr);
    twice->animateEventWithSession(swx.get());
    // The groups have different names and so different keys; neither replaces the other, and each
    // turn adds its container.
    UXLayer* inner = twice->layerForTextureName("badge")->superlayer();
    ASSERT_TRUE(inner && inner->superlayer() && inner->superlayer() != show.get());
    EXPECT_EQ(inner->superlayer()->superlayer(), show.get()) << "two containers, nested";
}

// The movie's event: a group that finishes while the movie plays waits for the movie's end; a movie that cannot
// play ends an event that has nothing else; a stop ends it at once.
TEST_F(SWXEventTest, MoviesEndTheirEvents) {
    session();
    describeClip(2);
    int ended = 0;
    // The fade lasts 0.5 and the clip 2. At 1 second the fade is over and the movie has about a
    // second left; at 2.5 both are done.
    Ref<SWXEvent> e = rendered(event({state("clip")}, {fade("clip", 0.5), movieStart(0)}), &ended);
    e->animateEventWithSession(swx.get());
    OBTestPump::runFor(1);
    EXPECT_TRUE(e->isMoviePlaying());
    EXPECT_EQ(ended, 0) << "the fade is over, the movie plays on";
    EXPECT_FALSE(e->movie()->playerLayer()->isHidden());
    OBTestPump::runFor(1.5);
    EXPECT_EQ(ended, 1) << "the movie's end";
    e->stopMoviePlayback();
    EXPECT_EQ(ended, 1) << "an event ends once";

    // A tap's stop ends the event at once, leaving the poster where the video was.
    Ref<SWXEvent> stopped = rendered(event({state("clip")}, {movieStart(0)}), &ended);
    // The events of this test share one counter, so each of the blocks that check it expects one
    // more end than the block before.
    stopped->animateEventWithSession(swx.get());
    OBTestPump::runFor(0.5);
    ASSERT_TRUE(stopped->isMoviePlaying());
    stopped->stopMoviePlayback();
    EXPECT_EQ(ended, 2);
    OBTestPump::runFor(0.2);
    bool poster = false;
    for (const auto& l : show->sublayers()) poster = poster || l->name() == "posterImage";
    EXPECT_TRUE(poster);

    // Unreadable media: the movie never starts, and the event ends when it fails.
    describeClip(2, true);
    Ref<SWXEvent> broken = rendered(event({state("clip")}, {movieStart(0)}), &ended);
    broken->animateEventWithSession(swx.get());
    EXPECT_EQ(ended, 2) << "on a later turn";
    OBTestPump::runFor(0.5);
    EXPECT_EQ(ended, 3);
    EXPECT_FALSE(broken->isMoviePlaying());

    // Stopped before its start: nothing left to play, so nothing to wait for.
    OBValue stop = OBValue::dictionary({{"effect", OBValue("movieStop")}});
    // The stop stands before the start in the list and cancels it. The clip is still described as
    // failing here, but the count rises without any pumping, so it is not the failure that ends
    // this event.
    Ref<SWXEvent> stoppedFirst = rendered(event({state("clip")}, {stop, movieStart(0)}), &ended);
    stoppedFirst->animateEventWithSession(swx.get());
    EXPECT_EQ(ended, 4);

    // Pause and resume reach the movie.
    describeClip(4);
    Ref<SWXEvent> paused = rendered(event({state("clip")}, {movieStart(0)}), &ended);
    paused->animateEventWithSession(swx.get());
    OBTestPump::runFor(0.5);
    paused->pauseMoviePlayback();
    EXPECT_TRUE(paused->movie()->isPaused());
    paused->resumeMoviePlayback();
    EXPECT_FALSE(paused->movie()->isPaused());
    paused->tearDown();
    EXPECT_FALSE(paused->containsMovie());
}

// Animations that drive nothing, and transitions the registry does not know, play their layer actions.
TEST_F(SWXEventTest, UnknownTransitionsPlayTheirLayerActionsAndNothingToDriveEndsAtOnce) {
    session();
    int ended = 0;
    OBValue wipe = transition("orivane:unknown-wipe", "backdrop", "badge", 0.5);
    wipe.mutableDictionary().set("actions", OBValue::array({action("badge", "opacity", scalar(0), scalar(1), 0.5)}));
    Ref<SWXEvent> e = rendered(event({state("backdrop"), state("badge")}, {wipe}), &ended);
    e->animateEventWithSession(swx.get());
    EXPECT_TRUE(e->isAnimating());
    EXPECT_EQ(e->textures(), (std::vector<std::string>{"backdrop", "badge"}));
    OBTestPump::runFor(0.6);
    EXPECT_EQ(ended, 1);

    // No object of the event is called nobody, so no animation starts. The end has to come from
    // within the animate call, as no later callback would bring it.
    Ref<SWXEvent> idle = rendered(event({state("backdrop")}, {layerAnimation("nobody", {}, 1)}), &ended);
    idle->animateEventWithSession(swx.get());
    EXPECT_EQ(ended, 2) << "no layer to drive: over at once";
}

// Shown again from its start while it runs: the last run's group, movie and end are gone.
TEST_F(SWXEventTest, RenderingAgainStartsTheEventOver) {
    session();
    describeClip(5);
    int ended = 0;
    // The fade of 1 and the clip of 5 are both interrupted at 0.3, so each still has an end to
    // come when the event is rendered again.
    Ref<SWXEvent> e = rendered(event({state("clip")}, {fade("clip", 1), movieStart(0)}), &ended);
    e->animateEventWithSession(swx.get());
    OBTestPump::runFor(0.3);
    ASSERT_TRUE(e->isMoviePlaying());
    e->renderEventWithSession(swx.get());
    EXPECT_FALSE(e->isAnimating());
    ASSERT_TRUE(e->containsMovie()) << "a fresh movie for the fresh start";
    EXPECT_FALSE(e->isMoviePlaying());
    EXPECT_EQ(e->movie()->playerLayer()->superlayer(), show.get());
    // Six seconds outlast what was left of the first run, 0.7 of the fade and 4.7 of the movie, so
    // a stray end would be counted. The second rendering is not animated and brings no end of its
    // own.
    OBTestPump::runFor(6);
    EXPECT_EQ(ended, 0) << "nothing of the first run ends the event";
}

// A picture far larger than its place is decoded at the size it is drawn (no larger than the show at the
// screen's scale), by the event and by the transitions alike; a small one keeps its own size, and a real
// photograph still shows.
TEST_F(SWXEventTest, PicturesAreDecodedAtTheSizeTheyAreDrawn) {
    const std::string photograph = "/usr/share/assimp/models/LWO/LWO2/MappingModes/earthSpherical.jpg";
    ASSERT_TRUE(std::filesystem::exists(photograph)) << "installed by scripts/setup";
    Show s;  // 400 × 300
    s.textures = {texture("poster", "poster.png", 6000, 4500, 0xFF0000), texture("badge", "badge.png", 60, 40, 0x00FF00),
                  texture("earth", "", 2048, 1024, 0)};
    s.events = {event({state("poster"), state("badge"), state("earth")}, {})};
    s.firstEvents = {0};
    OBValue records = swxlegacy::document(s);
    // The dictionaries are changed as local values, so each is set back into its parent: the earth
    // into the textures, the textures into the records.
    OBDictionary textures = records["textures"].dictionary();
    OBDictionary earth = textures.find("earth")->dictionary();
    earth.set("url", OBValue("earth.jpg"));
    textures.set("earth", OBValue(earth));
    records.mutableDictionary().set("textures", OBValue(textures));
    const std::string path = writeShow(folder, s);
    std::filesystem::copy_file(photograph, path + "/earth.jpg");
    document = SWXDocument::makeWithSWXBundle_swxDictionary(OBBundle::bundleWithPath(path).get(), records);
    show = UXLayer::make();
    show->setBounds({{0, 0}, {400, 300}});
    swx = CASWXSession::makeWithSWXDocument_showLayer(document.get(), show.get());

    // With a screen scale of 2 the bound is 800: the poster comes out at 800 × 600, the earth at
    // 800 × 400, and the badge stays at 60 × 40.
    const size_t bound = size_t(std::ceil(400 * UXScreen::mainScreen()->scale()));
    const struct {
        const char* name;
        size_t width, height;
        uint8_t red, green;
    } expected[] = {{"poster", bound, bound * 3 / 4, 255, 0}, {"badge", 60, 40, 0, 255}, {"earth", bound, bound / 2, 0, 0}};
    Ref<SWXEvent> e = rendered(s.events[0], nullptr);
    for (const auto& x : expected) {
        SCOPED_TRACE(x.name);
        if (x.width == bound) {
            EXPECT_EQ(document->texturePixelSideForName(x.name), bound);
        }
        // The first image is the one on the event's layer, the second the one the document hands
        // out by name; both must be reduced alike.
        for (Ref<GFImage> image : {contentsOf(e->layerForTextureName(x.name)), document->newImageForTextureName(x.name)}) {
            ASSERT_TRUE(image);
            EXPECT_NEAR(double(image->width()), double(x.width), 1);
            EXPECT_NEAR(double(image->height()), double(x.height), 1);
            // The photograph's middle colour is not known beforehand, so just its size is checked.
            if (x.name == std::string("earth")) continue;
            const GFPixel p = image->pixelAt(image->width() / 2, image->height() / 2);
            EXPECT_EQ(p.red, x.red);
            EXPECT_EQ(p.green, x.green);
        }
    }
}
