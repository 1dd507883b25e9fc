#include "app/textbook/slideshows/SWXZinjoSlide.h"

#include "app/textbook/slideshows/SWXZinjoEvent.h"
#include "app/textbook/slideshows/SWXZinjoTesting.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

OBValue asset(const std::string& url, int index, double width = 0, double height = 0) {
    return OBValue::dictionary({{"url", OBValue(url)}, {"index", OBValue(index)}, {"width", OBValue(width)}, {"height", OBValue(height)}});
}

OBValue eventNamed(const std::string& name) {
    return OBValue::dictionary({{"baseLayer", OBValue::dictionary({{"texture", OBValue(name)}})}});
}

// Stands in for the movie class while this program holds none: it records what the slide tells it.
class TMovie : public OBObject {
public:
    void init(const Ref<OBURL>& u, const std::string& looping, float v, const std::string& n, bool audioOnly) {
        url = u ? u->path() : std::string();
        loopingWord = looping;
        volume = v;
        name = n;
        isAudioOnly = audioOnly;
    }
    void registerEnd(OBSel selector, OBObject* t) {
        endSelector = selector;
        target = t;
    }
    void playAfterDelay(double seconds) { delays.push_back(seconds); }
    void stop() { ++stops; }
    void pause() { ++pauses; }
    void resume() { ++resumes; }
    Ref<UXLayer> playerLayer() const { return layer; }
    void ends() { obSend<void>(target, endSelector, static_cast<OBObject*>(this)); }

    std::string url, loopingWord, name;
    float volume = 0;
    bool isAudioOnly = false;
    OBSel endSelector;
    OBObject* target = nullptr;
    std::vector<double> delays;
    int stops = 0, pauses = 0, resumes = 0;
    Ref<UXLayer> layer = UXLayer::make();
};

bool registerStandInMovie() {
    static const bool standIn = [] {
        if (obClassNamed(SWXMovieClassName)) return false;
        OBRegistry::shared().def<TMovie, OBObject>(SWXMovieClassName)
            .exposed("initWithURL:looping:volume:name:audioOnly:", &TMovie::init)
            .exposed("registerForMovieEndCallback:target:", &TMovie::registerEnd)
            .exposed("playAfterDelay:", &TMovie::playAfterDelay)
            .exposed("stop", &TMovie::stop)
            .exposed("pause", &TMovie::pause)
            .exposed("resume", &TMovie::resume)
            .exposed("playerLayer", &TMovie::playerLayer);
        return true;
    }();
    return standIn;
}

// A show folder "show" beside a sibling "show2" and a file outside both.
class SWXZinjoSlideTest : public UXToolkitTest {
protected:
    void SetUp() override {
        show = root.path() + "/show";
        root.writePDF("show/art/pages.pdf", {{200, 100, 1, 0, 0}, {50, 80, 0, 0, 1}});
        root.writePDF("show/big.pdf", {{10000, 5000, 0, 1, 0}});
        root.write("show/s1/clip.m4v", "movie");
        root.write("show/media/shared.m4v", "movie");
        root.writePDF("show2/stolen.pdf", {{10, 10, 0, 0, 0}});
        root.write("secret.txt", "secret");
        fs::create_symlink(root.path() + "/show2/stolen.pdf", show + "/art/link-out.pdf");
        fs::create_symlink(show + "/art/pages.pdf", show + "/art/link-in.pdf");
        fs::create_directories(show + "/art/folder.pdf");
    }
    Ref<SWXZinjoSlide> slide(OBValue dictionary) {
        return SWXZinjoSlide::makeWithSlideDictionary_slideTag_baseResourcePath(std::move(dictionary), "s1", show);
    }
    static std::string real(const std::string& path) { return fs::canonical(path).string(); }

    SWXTestFolder root;
    std::string show;
};

}  // namespace

TEST_F(SWXZinjoSlideTest, AssetAndMoviePathsAreTakenOnlyAsRegularFilesInsideTheBundle) {
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary({}));
    const struct { std::string path; std::string resource; std::string movie; } cases[] = {
        {"art/pages.pdf", real(show + "/art/pages.pdf"), ""},
        {"art/sub/../pages.pdf", real(show + "/art/pages.pdf"), ""},
        {"./art/pages.pdf", real(show + "/art/pages.pdf"), ""},
        {"art/link-in.pdf", real(show + "/art/pages.pdf"), ""},
        {"clip.m4v", "", real(show + "/s1/clip.m4v")},
        {"../media/shared.m4v", "", real(show + "/media/shared.m4v")},
        {"../show2/stolen.pdf", "", ""},
        {"../../show2/stolen.pdf", "", ""},
        {"../../secret.txt", "", ""},
        {"../secret.txt", "", ""},
        {"art/link-out.pdf", "", ""},
        {root.path() + "/secret.txt", "", ""},
        {"/art/pages.pdf", "", ""},
        {"art/folder.pdf", "", ""},
        {"art/missing.pdf", "", ""},
        {"", "", ""},
        {".", "", ""},
    };
    for (const auto& c : cases) {
        Ref<OBURL> resource = s->p_urlForResource(c.path), movie = s->p_urlForMovie(c.path);
        EXPECT_EQ(resource ? resource->path() : std::string(), c.resource) << c.path;
        EXPECT_EQ(movie ? movie->path() : std::string(), c.movie) << c.path;
    }
    // A bundle reached through a link to its folder keeps its own files.
    fs::create_symlink(show, root.path() + "/alias");
    Ref<SWXZinjoSlide> aliased =
        SWXZinjoSlide::makeWithSlideDictionary_slideTag_baseResourcePath(OBValue(), "s1", root.path() + "/alias");
    ASSERT_TRUE(aliased->p_urlForResource("art/pages.pdf"));
    EXPECT_EQ(aliased->p_urlForResource("art/pages.pdf")->path(), real(show + "/art/pages.pdf"));
    EXPECT_FALSE(aliased->p_urlForResource("../show2/stolen.pdf"));
    EXPECT_FALSE(aliased->p_urlForResource("art/link-out.pdf"));
}

TEST_F(SWXZinjoSlideTest, AnAssetIsItsPdfPageDrawnOncePerVisitAndHeldToTheLargestSide) {
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary({{"assets", OBValue::dictionary({
        {"first", asset("art/pages.pdf", 0, 200, 100)},
        {"second", asset("art/pages.pdf", 1)},
        {"big", asset("big.pdf", 0)},
        {"pastTheEnd", asset("art/pages.pdf", 2)},
        {"negative", asset("art/pages.pdf", -1)},
        {"outside", asset("art/link-out.pdf", 0)},
        {"notAPdf", asset("s1/clip.m4v", 0)},
    })}}));
    const struct { const char* name; size_t width, height; uint32_t centre; } cases[] = {
        {"first", 200, 100, 0xFFFF0000},
        {"second", 50, 80, 0xFF0000FF},
        {"big", 4096, 2048, 0xFF00FF00},
    };
    for (const auto& c : cases) {
        Ref<GFImage> image = s->GFImageForTextureName(c.name);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->width(), c.width) << c.name;
        EXPECT_EQ(image->height(), c.height) << c.name;
        EXPECT_EQ(image->argbAt(c.width / 2, c.height / 2), c.centre) << c.name;
        EXPECT_EQ(s->GFImageForTextureName(c.name).get(), image.get()) << "cached: " << c.name;
    }
    for (const char* none : {"pastTheEnd", "negative", "outside", "notAPdf", "unknown", ""})
        EXPECT_FALSE(s->GFImageForTextureName(none)) << none;
    EXPECT_EQ(s->textureSizeForName("first").width, 200);
    EXPECT_EQ(s->textureSizeForName("first").height, 100);

    Ref<GFImage> before = s->GFImageForTextureName("first");
    s->teardown();
    EXPECT_NE(s->GFImageForTextureName("first").get(), before.get()) << "a new visit draws again";
}

TEST_F(SWXZinjoSlideTest, StepsThroughItsEventsAndNotPastEitherEnd) {
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary(
        {{"events", OBValue::array({eventNamed("a"), eventNamed("b"), eventNamed("c")})}}));
    EXPECT_EQ(s->eventCount(), 3u);
    EXPECT_FALSE(s->decrementCurrentEventIndex());
    ASSERT_TRUE(s->currentEvent());
    EXPECT_EQ(s->currentEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "a");
    EXPECT_EQ(s->nextEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "b");
    EXPECT_TRUE(s->incrementCurrentEventIndex());
    EXPECT_TRUE(s->incrementCurrentEventIndex());
    EXPECT_EQ(s->curentEventIndex(), 2u);
    EXPECT_EQ(s->currentEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "c");
    EXPECT_FALSE(s->nextEvent());
    EXPECT_FALSE(s->incrementCurrentEventIndex());
    EXPECT_EQ(s->curentEventIndex(), 2u);
    EXPECT_TRUE(s->decrementCurrentEventIndex());
    EXPECT_EQ(s->currentEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "b");

    for (OBValue empty : {OBValue(), OBValue::dictionary({}), OBValue::dictionary({{"events", OBValue("many")}}),
                          OBValue::dictionary({{"events", OBValue::array({})}})}) {
        Ref<SWXZinjoSlide> e = slide(empty);
        EXPECT_EQ(e->eventCount(), 0u);
        EXPECT_FALSE(e->currentEvent());
        EXPECT_FALSE(e->incrementCurrentEventIndex());
        EXPECT_FALSE(e->decrementCurrentEventIndex());
        e->renderSlideWithSession(nullptr);
    }
}

TEST_F(SWXZinjoSlideTest, AMovieOutsideTheBundleIsNeverMadeAndUnknownMoviesChangeNothing) {
    // A movie whose file lies outside the bundle is never made.
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary({{"assets", OBValue::dictionary({
        {"clip", OBValue::dictionary({{"url", OBValue("clip.m4v")}, {"movie", OBValue("clip")}})},
        {"stolen", OBValue::dictionary({{"url", OBValue("../../secret.txt")}, {"movie", OBValue("stolen")}})},
    })}}));
    EXPECT_EQ(s->movieNameForTextureName("clip"), "clip");
    EXPECT_EQ(s->movieNameForTextureName("unknown"), "");
    EXPECT_FALSE(s->newMovieForTextureName_movieDict_withObjectID("", OBValue::dictionary({{"asset", OBValue("stolen")}}), "8"));
    EXPECT_FALSE(s->containsMovie());
    EXPECT_FALSE(s->movieForObjectID("8"));
    // What the slide does not keep changes nothing.
    s->stopMovieForObjectID("8");
    s->playMovieForObjectID_afterDelay("8", 1);
    Ref<OBObject> stranger = UXLayer::make();
    s->p_movieEndCallback(stranger.get());
    s->pauseMediaPlayback();
    EXPECT_TRUE(s->mediaPlaybackIsPaused());
    s->resumeMediaPlayback();
    EXPECT_FALSE(s->mediaPlaybackIsPaused());
}

TEST_F(SWXZinjoSlideTest, ALinkedSlidesTransitionIsTheCurrentEventsHyperlinkEventForThatTag) {
    OBValue link = OBValue::dictionary({{"url", OBValue("?slideid=s3")},
                                        {"events", OBValue::dictionary({{"s3", eventNamed("toThree")}})}});
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary({{"events", OBValue::array({OBValue::dictionary(
        {{"hyperlinks", OBValue::array({link})}})})}}));
    s->renderHyperLinkedSlideWithSlideTag_withSession("s9", nullptr);
    EXPECT_FALSE(s->hyperLinkedEvent());
    s->renderHyperLinkedSlideWithSlideTag_withSession("s3", nullptr);
    ASSERT_TRUE(s->hyperLinkedEvent());
    EXPECT_EQ(s->hyperLinkedEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "toThree");
    s->renderSlideWithSession(nullptr);
    EXPECT_FALSE(s->hyperLinkedEvent());
}

TEST_F(SWXZinjoSlideTest, MoviesAreKeptByIdentifierAndStoppedAtTheLastEventOrTheirEnd) {
    // With the real movie class in this program its own tests play movies; this checks the slide on a stand-in.
    if (!registerStandInMovie()) return;
    OBValue layerWithID = OBValue::dictionary({{"objectID", OBValue(5)}, {"initialState", OBValue::dictionary({})},
                                               {"layers", OBValue::array({OBValue::dictionary({}), OBValue::dictionary({})})}});
    OBValue first = OBValue::dictionary({{"baseLayer", OBValue::dictionary({{"layers", OBValue::array({layerWithID})}})}});
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary({
        {"assets", OBValue::dictionary({{"clip", OBValue::dictionary({{"url", OBValue("clip.m4v")}, {"movie", OBValue("clip")}})},
                                        {"shared", OBValue::dictionary({{"url", OBValue("../media/shared.m4v")}})}})},
        {"events", OBValue::array({first, eventNamed("b"), eventNamed("c")})}}));
    OBValue description = OBValue::dictionary({{"asset", OBValue("clip")}, {"volume", OBValue(0.5)}, {"isAudioOnly", OBValue(true)}});
    Ref<TMovie> clip = obCast<TMovie>(s->newMovieForTextureName_movieDict_withObjectID("clip", description, "5"));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->url, real(show + "/s1/clip.m4v"));
    EXPECT_EQ(clip->loopingWord, "none");
    EXPECT_EQ(clip->volume, 0.5f);
    EXPECT_EQ(clip->name, "clip");
    EXPECT_TRUE(clip->isAudioOnly);
    EXPECT_EQ(clip->target, s.get());
    Ref<TMovie> shared = obCast<TMovie>(s->newMovieForTextureName_movieDict_withObjectID(
        "", OBValue::dictionary({{"asset", OBValue("shared")}}), "6"));
    ASSERT_TRUE(shared);
    EXPECT_TRUE(s->containsMovie());
    EXPECT_EQ(s->movieForObjectID("5").get(), clip.get());

    // The event's layer of that identifier shows the movie's layer above its first child.
    Ref<UXLayer> showLayer = UXLayer::make();
    s->currentEvent()->renderEventInLayer_forSlide(showLayer.get(), s.get());
    UXLayer* withMovie = showLayer->sublayers()[0]->sublayers()[0].get();
    ASSERT_EQ(withMovie->sublayers().size(), 3u);
    EXPECT_EQ(withMovie->sublayers()[1].get(), clip->layer.get());
    EXPECT_EQ(s->currentEvent()->movieForLayer(withMovie).get(), clip.get());

    s->playMovieForObjectID_afterDelay("5", 2);
    s->playMovieForObjectID_afterDelay("5", std::nan(""));
    EXPECT_EQ(clip->delays, (std::vector<double>{2, 0}));
    s->pauseMediaPlayback();
    s->resumeMediaPlayback();
    EXPECT_EQ(clip->pauses, 1);
    EXPECT_EQ(shared->resumes, 1);

    // A movie's end stops and forgets it; a second end, after it was forgotten, changes nothing.
    shared->ends();
    EXPECT_EQ(shared->stops, 1);
    EXPECT_FALSE(s->movieForObjectID("6"));
    shared->ends();
    EXPECT_EQ(shared->stops, 1);

    EXPECT_TRUE(s->incrementCurrentEventIndex());
    EXPECT_EQ(clip->stops, 0);
    EXPECT_TRUE(s->incrementCurrentEventIndex());
    EXPECT_EQ(clip->stops, 1) << "the last event stops every movie";
    EXPECT_FALSE(s->containsMovie());
    EXPECT_FALSE(s->incrementCurrentEventIndex());

    s->teardown();
    EXPECT_EQ(s->curentEventIndex(), 0u);
    EXPECT_EQ(s->eventCount(), 3u);
}
