#include "app/textbook/slideshows/SWXSession.h"

#include "app/textbook/slideshows/SWXMovie.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlayer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// A document as the session asks it, by name.
class TDocument : public OBObject {
public:
    static Ref<TDocument> make(std::vector<std::string> tags, std::string soundtrack = {}, int64_t mode = 1) {
        static bool registered = [] {
            OBRegistry::shared()
                .def<TDocument, OBObject>("TSWXSessionDocument")
                .exposed("slideList", &TDocument::slideList)
                .exposed("slidesDictionary", &TDocument::slidesDictionary)
                .exposed("documentPath", &TDocument::documentPath)
                .exposed("soundtrackPath", &TDocument::soundtrackPath)
                .exposed("soundtrackMode", &TDocument::soundtrackMode)
                .exposed("soundtrackVolume", &TDocument::soundtrackVolume);
            return true;
        }();
        (void)registered;
        Ref<TDocument> d = adopt(new TDocument());
        for (size_t i = 0; i < tags.size(); ++i) {
            d->list.push_back(OBValue(tags[i]));
            d->slides.set(tags[i], OBValue::dictionary({{"position", OBValue(int64_t(i))}}));
        }
        d->soundtrack = std::move(soundtrack);
        d->mode = mode;
        return d;
    }
    OBArray slideList() const { return list; }
    OBDictionary slidesDictionary() const { return slides; }
    std::string documentPath() const { return "/show"; }
    std::string soundtrackPath() const { return soundtrack; }
    int64_t soundtrackMode() const { return mode; }
    double soundtrackVolume() const { return 0.5; }

    OBArray list;
    OBDictionary slides;
    std::string soundtrack;
    int64_t mode = 1;
};

class TSlide : public OBObject {
public:
    static Ref<TSlide> make(const OBValue& dictionary, std::string tag, std::string base) {
        static bool registered = [] {
            OBRegistry::shared()
                .def<TSlide, OBObject>("TSWXSessionSlide")
                .exposed("slideTag", &TSlide::slideTag)
                .exposed("teardown", &TSlide::teardown)
                .exposed("pauseMediaPlayback", &TSlide::pauseMediaPlayback)
                .exposed("resumeMediaPlayback", &TSlide::resumeMediaPlayback)
                .exposed("GFImageForTextureName:", &TSlide::image)
                .exposed("movieNameForTextureName:", &TSlide::movieName)
                .exposed("textureSizeForName:", &TSlide::size);
            return true;
        }();
        (void)registered;
        Ref<TSlide> s = adopt(new TSlide());
        s->position = dictionary["position"].longLongValue();
        s->tag = std::move(tag);
        s->base = std::move(base);
        return s;
    }
    std::string slideTag() const { return tag; }
    void teardown() { ++teardowns; }
    void pauseMediaPlayback() { paused = true; }
    void resumeMediaPlayback() { paused = false; }
    Ref<GFImage> image(const std::string& name) { return name == "pic" ? GFImage::makeByDrawing({4, 3}, 1, true, [](GFContext&) {}) : nullptr; }
    std::string movieName(const std::string& name) { return name + "-" + tag + ".mov"; }
    GFSize size(const std::string&) { return {double(position + 1) * 100, 50}; }

    int64_t position = 0;
    std::string tag, base;
    int teardowns = 0;
    bool paused = false;
};

// The session with the test's slides in place of the format's.
class TSession : public SWXSession {
public:
    static Ref<TSession> make(OBObject* document, UXLayer* layer) {
        static bool registered = [] {
            OBRegistry::shared().def<TSession, SWXSession>("TSWXSession");
            return true;
        }();
        (void)registered;
        Ref<TSession> s = adopt(new TSession());
        s->initWithSWXDocument_showLayer(document, layer);
        return s;
    }

protected:
    Ref<OBObject> makeSlide(const OBValue& dictionary, const std::string& tag, const std::string& base) override {
        return TSlide::make(dictionary, tag, base);
    }
};

class SWXSessionTest : public UXToolkitTest {
protected:
    ~SWXSessionTest() override {
        OBFakePlaybackEngine::forgetDescriptions();
        OBPlaybackEngine::setUsesFakeEngine(false);
    }
    Ref<TSession> session(std::vector<std::string> tags, std::string soundtrack = {}) {
        layer = UXLayer::make();
        return TSession::make(TDocument::make(std::move(tags), std::move(soundtrack)).get(), layer.get());
    }
    static TSlide* slide(SWXSession* s, size_t i) { return static_cast<TSlide*>(s->SWXSlideList()[i].get()); }
    Ref<UXLayer> layer;
};

TEST_F(SWXSessionTest, SlidesComeInTheDocumentsOrderOverTheShowLayer) {
    Ref<TSession> s = session({"a", "b", "c"});
    ASSERT_EQ(s->SWXSlideList().size(), 3u);
    EXPECT_EQ(slide(s.get(), 2)->tag, "c");
    EXPECT_EQ(slide(s.get(), 2)->position, 2);
    EXPECT_EQ(slide(s.get(), 0)->base, "/show");
    EXPECT_EQ(layer->name(), "showLayer");
    EXPECT_TRUE(layer->masksToBounds());
    EXPECT_EQ(s->playbackState(), 1);
    EXPECT_EQ(s->currentSlide(), slide(s.get(), 0));
    EXPECT_EQ(s->nextSlide(), slide(s.get(), 1));
    EXPECT_FALSE(s->hasBackgroundSoundtrack());
    layer->addSublayer(UXLayer::make().get());
    s = nullptr;
    EXPECT_TRUE(layer->sublayers().empty()) << "the show's drawing goes with its session";
}

TEST_F(SWXSessionTest, SteppingMovesAndTearsDownTheSlideLeft) {
    Ref<TSession> s = session({"a", "b", "c"});
    struct Step {
        char op;  // '+', '-', '=' (index), 't' (tag)
        uint64_t index;
        const char* tag;
        bool accepted;
        uint64_t current, previous;
    };
    const Step steps[] = {{'-', 0, "", false, 0, 0},  {'+', 0, "", true, 1, 0},  {'+', 0, "", true, 2, 1},
                          {'+', 0, "", false, 2, 1},  {'=', 7, "", false, 2, 1}, {'=', 0, "", true, 0, 2},
                          {'t', 0, "b", true, 1, 0},  {'t', 0, "x", false, 1, 0}, {'-', 0, "", true, 0, 1}};
    for (const Step& st : steps) {
        s->currentSlide();
        TSlide* left = slide(s.get(), s->currentSlideIndex());
        const int before = left->teardowns;
        bool accepted = true;
        if (st.op == '+') accepted = s->incrementCurrentSlideIndex();
        if (st.op == '-') accepted = s->decrementCurrentSlideIndex();
        if (st.op == '=') s->setSlideIndex(st.index);
        if (st.op == 't') s->setSlideWithSlideTag(st.tag);
        if (st.op == '+' || st.op == '-') {
            EXPECT_EQ(accepted, st.accepted) << st.op;
        }
        EXPECT_EQ(s->currentSlideIndex(), st.current) << st.op << st.index << st.tag;
        EXPECT_EQ(s->previousSlideIndex(), st.previous) << st.op << st.index << st.tag;
        EXPECT_EQ(left->teardowns, before + (st.accepted ? 1 : 0)) << st.op << st.index << st.tag;
        EXPECT_EQ(s->currentSlide(), slide(s.get(), st.current));
    }
    EXPECT_EQ(s->nextSlide(), slide(s.get(), 1));
    s->setSlideIndex(2);
    EXPECT_EQ(s->nextSlide(), nullptr);
}

TEST_F(SWXSessionTest, OfTwoSlidesTaggedAlikeTheSecondIsChosen) {
    Ref<TSession> s = session({"a", "b", "a"});
    s->setSlideIndex(1);
    s->setSlideWithSlideTag("a");
    EXPECT_EQ(s->currentSlideIndex(), 2u);
    EXPECT_EQ(s->currentSlide(), slide(s.get(), 2));
}

TEST_F(SWXSessionTest, TextureQuestionsGoToTheCurrentSlide) {
    Ref<TSession> s = session({"a", "b"});
    s->incrementCurrentSlideIndex();
    EXPECT_EQ(s->movieNameForTextureName("m"), "m-b.mov");
    EXPECT_EQ(s->textureSizeForName("m"), (GFSize{200, 50}));
    ASSERT_TRUE(s->GFImageForTextureName("pic"));
    EXPECT_EQ(s->GFImageForTextureName("pic")->width(), 4u);
    EXPECT_FALSE(s->GFImageForTextureName("none"));
    s->pauseMediaPlayback();
    EXPECT_TRUE(slide(s.get(), 1)->paused);
    s->resumeMediaPlayback();
    EXPECT_FALSE(slide(s.get(), 1)->paused);
    Ref<TSession> empty = session({});
    EXPECT_EQ(empty->currentSlide(), nullptr);
    EXPECT_EQ(empty->textureSizeForName("m"), (GFSize{0, 0}));
    EXPECT_FALSE(empty->incrementCurrentSlideIndex());
}

TEST_F(SWXSessionTest, ASecondSoundtrackStartReplacesTheFirst) {
    OBPlaybackEngine::setUsesFakeEngine(true);
    const std::string path = root.path() + "/show/sound.ogg";
    OBFakeMediaDescription d;
    d.duration = 30;
    OBFakePlaybackEngine::describe(OBURL::fileURLWithPath(path)->absoluteString(), d);
    Ref<TSession> s = session({"a"}, path);
    s->setupAndPlaySoundtrackAfterDelay(1);
    Ref<SWXMovie> first(s->soundtrack());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), path);
    EXPECT_EQ(first->looping(), SWXMovie::LoopingRepeat);
    EXPECT_DOUBLE_EQ(first->volume(), 0.5);
    EXPECT_EQ(first->playerLayer(), nullptr);
    OBTestPump::runFor(1.5);
    EXPECT_TRUE(first->isPlaying());
    s->setupAndPlaySoundtrackAfterDelay(2);
    Ref<SWXMovie> second(s->soundtrack());
    ASSERT_NE(second, first);
    EXPECT_EQ(first->player(), nullptr) << "stopped";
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

    // Without a path every soundtrack operation does nothing.
    Ref<TSession> silent = session({"a"});
    silent->setupAndPlaySoundtrackAfterDelay(0);
    silent->pauseBackgroundSoundtrack();
    EXPECT_FALSE(silent->hasBackgroundSoundtrack());
}

}  // namespace
