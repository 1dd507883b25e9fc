/*
 * Checks the session against small shows written into a test folder, with a fake playback engine
 * in place of real media. The fixture keeps the bundle, document and layer of the latest show, so
 * a test can look at them after its session is gone. Movies are followed through references the
 * test takes itself, and delayed starts by running a test pump for a set time.
 */
#include "app/textbook/slideshows/SWXSession.h"

#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/SWXMovie.h"
#include "app/textbook/slideshows/SWXZinjoAnimationRegistry.h"
#include "app/textbook/slideshows/SWXZinjoDocument.h"
#include "app/textbook/slideshows/SWXZinjoShowTesting.h"
#include "app/textbook/slideshows/SWXZinjoSlide.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/media/OBPlayer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace swxtest;

namespace {

class SWXSessionTest : public UXToolkitTest {
protected:
    void SetUp() override { OBPlaybackEngine::setUsesFakeEngine(true); }
    // The base class cleans up while the fake engine is still in place, and the media descriptions
    // are dropped before the switch back, so that they do not reach the next test.
    void TearDown() override {
        UXToolkitTest::TearDown();
        OBFakePlaybackEngine::forgetDescriptions();
        OBPlaybackEngine::setUsesFakeEngine(false);
    }
    // A show of the tags, each slide one event and a movie "clip".
    Ref<SWXSession> session(const std::vector<std::string>& tags, bool soundtrack = false) {
        std::vector<Slide> slides;
        for (const std::string& tag : tags) slides.push_back({tag, {event({})}, {{"clip", "clip.ogg"}}});
        // A second call replaces the fixture's bundle, document and layer; the earlier session
        // keeps its document and layer through its own references.
        bundle = OBBundle::bundleWithPath(writeShow(folder, slides, 320, 240, soundtrack));
        document = SWXZinjoDocument::makeWithSWXBundle_swxDictionary(bundle.get(), headerOf(bundle.get()));
        layer = UXLayer::make();
        return SWXSession::makeWithSWXDocument_showLayer(document.get(), layer.get());
    }
    static OBValue headerOf(OBBundle* b) { return SWXJSONObjectAtPath(b->bundlePath() + "/header.json"); }
    static SWXZinjoSlide* slide(SWXSession* s, size_t i) { return s->SWXSlideList()[i].get(); }
    // Gives the slide a movie, so that its teardown shows (it forgets its movies).
    static void giveMovie(SWXZinjoSlide* slide) {
        slide->newMovieForTextureName_movieDict_withObjectID({}, OBValue::dictionary({{"asset", OBValue("clip")}}), "1");
    }

    SWXTestFolder folder;
    Ref<OBBundle> bundle;
    Ref<SWXZinjoDocument> document;
    Ref<UXLayer> layer;
};

}  // namespace

TEST_F(SWXSessionTest, SlidesComeInTheDocumentsOrderOverTheShowLayer) {
    Ref<SWXSession> s = session({"a", "b", "c"});
    ASSERT_EQ(s->SWXSlideList().size(), 3u);
    EXPECT_EQ(slide(s.get(), 2)->slideTag(), "c");
    EXPECT_EQ(slide(s.get(), 0)->eventCount(), 1u);
    EXPECT_EQ(layer->name(), "showLayer");
    EXPECT_TRUE(layer->masksToBounds());
    EXPECT_EQ(s->playbackState(), 1);
    EXPECT_EQ(s->currentSlide(), slide(s.get(), 0));
    EXPECT_EQ(s->nextSlide(), slide(s.get(), 1));
    EXPECT_FALSE(s->hasBackgroundSoundtrack());
    ASSERT_TRUE(s->animationRegistry());
    EXPECT_FALSE(s->animationRegistry()->containsEffect_ofType("com.example.fade", "buildIn"));
    // A sublayer is added to see the destructor at work: clearing s drops the sole reference to
    // the session, while the layer lives on in the fixture.
    layer->addSublayer(UXLayer::make().get());
    s = nullptr;
    EXPECT_TRUE(layer->sublayers().empty()) << "the show's drawing goes with its session";

    // With neither a document nor a layer the session is still made, with no slides.
    Ref<SWXSession> none = SWXSession::makeWithSWXDocument_showLayer(nullptr, nullptr);
    EXPECT_EQ(none->currentSlide(), nullptr);
}

TEST_F(SWXSessionTest, SteppingMovesAndTearsDownTheSlideLeft) {
    Ref<SWXSession> s = session({"a", "b", "c"});
    struct Step {
        char op;  // '+', '-', '=' (index), 't' (tag)
        uint64_t index;
        const char* tag;
        bool accepted;
        uint64_t current, previous;
    };
    // The rows run in order on one session, each starting where the last ended. From 2, the index
    // 7 is refused, 0 is taken with 2 as the previous index, tag b leads to 1, and the unknown tag
    // x changes nothing.
    const Step steps[] = {{'-', 0, "", false, 0, 0},  {'+', 0, "", true, 1, 0},  {'+', 0, "", true, 2, 1},
                          {'+', 0, "", false, 2, 1},  {'=', 7, "", false, 2, 1}, {'=', 0, "", true, 0, 2},
                          {'t', 0, "b", true, 1, 0},  {'t', 0, "x", false, 1, 0}, {'-', 0, "", true, 0, 1}};
    for (const Step& st : steps) {
        // Asking for the current slide matters beyond its value: a slide that was not fetched is
        // not torn down on the move.
        SWXZinjoSlide* left = s->currentSlide();
        giveMovie(left);
        ASSERT_TRUE(left->containsMovie());
        bool accepted = true;
        if (st.op == '+') accepted = s->incrementCurrentSlideIndex();
        if (st.op == '-') accepted = s->decrementCurrentSlideIndex();
        if (st.op == '=') s->setSlideIndex(st.index);
        if (st.op == 't') s->setSlideWithSlideTag(st.tag);
        // The index and tag setters return nothing, so for them the verdict shows just in the
        // indexes and the teardown.
        if (st.op == '+' || st.op == '-') {
            EXPECT_EQ(accepted, st.accepted) << st.op;
        }
        EXPECT_EQ(s->currentSlideIndex(), st.current) << st.op << st.index << st.tag;
        EXPECT_EQ(s->previousSlideIndex(), st.previous) << st.op << st.index << st.tag;
        EXPECT_EQ(left->containsMovie(), !st.accepted) << "the slide left is torn down: " << st.op << st.index << st.tag;
        EXPECT_EQ(s->currentSlide(), slide(s.get(), st.current));
    }
    EXPECT_EQ(s->nextSlide(), slide(s.get(), 1));
    // At the last slide, 2 + 1 equals the size of 3, so there is no next slide.
    s->setSlideIndex(2);
    EXPECT_EQ(s->nextSlide(), nullptr);
}

TEST_F(SWXSessionTest, OfTwoSlidesTaggedAlikeTheSecondIsChosen) {
    Ref<SWXSession> s = session({"a", "b", "a"});
    // Starting between the two makes both matches real moves, so the result cannot come from
    // standing still.
    s->setSlideIndex(1);
    s->setSlideWithSlideTag("a");
    EXPECT_EQ(s->currentSlideIndex(), 2u);
    EXPECT_EQ(s->currentSlide(), slide(s.get(), 2));
}

TEST_F(SWXSessionTest, TextureQuestionsGoToTheCurrentSlide) {
    Ref<SWXSession> s = session({"a", "b"});
    // The second slide is made current so that an answer taken from the first would show.
    s->incrementCurrentSlideIndex();
    EXPECT_EQ(s->textureSizeForName("page"), (GFSize{320, 240}));
    Ref<GFImage> page = s->GFImageForTextureName("page");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pixelAt(page->width() / 2, page->height() / 2).green, 255) << "slide two's page";
    EXPECT_FALSE(s->GFImageForTextureName("none"));
    EXPECT_EQ(s->movieNameForTextureName("page"), "");
    s->pauseMediaPlayback();
    EXPECT_TRUE(slide(s.get(), 1)->mediaPlaybackIsPaused());
    s->resumeMediaPlayback();
    EXPECT_FALSE(slide(s.get(), 1)->mediaPlaybackIsPaused());
    Ref<SWXSession> empty = session({});
    EXPECT_EQ(empty->currentSlide(), nullptr);
    EXPECT_EQ(empty->textureSizeForName("page"), (GFSize{0, 0}));
    EXPECT_FALSE(empty->GFImageForTextureName("page"));
    EXPECT_FALSE(empty->incrementCurrentSlideIndex());
}

TEST_F(SWXSessionTest, ASecondSoundtrackStartReplacesTheFirst) {
    Ref<SWXSession> s = session({"a"}, true);
    // The session names the movie by the document's path, and the canonical form matches that even
    // where the folder is reached through a link.
    const std::string path = std::filesystem::canonical(bundle->bundlePath() + "/sound.ogg").string();
    OBFakeMediaDescription d;
    d.duration = 30;
    // Described under the movie's URL before the movie is made. Its duration of 30 outlasts the
    // 3.6 seconds pumped in all.
    OBFakePlaybackEngine::describe(OBURL::fileURLWithPath(path)->absoluteString(), d);
    s->setupAndPlaySoundtrackAfterDelay(1);
    // A reference of the test's own, so the movie can be examined after the session has replaced
    // it.
    Ref<SWXMovie> first(s->soundtrack());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), path);
    EXPECT_EQ(first->looping(), SWXMovie::LoopingRepeat);
    EXPECT_DOUBLE_EQ(first->volume(), 0.5);
    EXPECT_EQ(first->playerLayer(), nullptr);
    // 1.5 seconds run past the delay of 1.
    OBTestPump::runFor(1.5);
    EXPECT_TRUE(first->isPlaying());
    s->setupAndPlaySoundtrackAfterDelay(2);
    Ref<SWXMovie> second(s->soundtrack());
    ASSERT_NE(second, first);
    EXPECT_EQ(first->player(), nullptr) << "stopped";
    // 1.9 falls just short of the delay of 2; 0.2 more makes 2.1 and passes it, so the second
    // start is seen to keep its own delay.
    OBTestPump::runFor(1.9);
    EXPECT_FALSE(second->isPlaying());
    OBTestPump::runFor(0.2);
    EXPECT_TRUE(second->isPlaying());
    s->pauseMediaPlayback();
    EXPECT_EQ(second->player()->rate(), 0);
    s->resumeMediaPlayback();
    EXPECT_EQ(second->player()->rate(), 1);
    s->stopAllAnimations();
    EXPECT_FALSE(s->hasBackgroundSoundtrack());
    EXPECT_EQ(second->player(), nullptr);

    // Without a soundtrack every soundtrack operation does nothing.
    Ref<SWXSession> silent = session({"a"});
    silent->setupAndPlaySoundtrackAfterDelay(0);
    silent->pauseBackgroundSoundtrack();
    EXPECT_FALSE(silent->hasBackgroundSoundtrack());
}
