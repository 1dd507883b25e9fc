/*
 * Tests a slide against files on disk and a fake playback engine. The fixture writes PDFs, movie
 * files and symbolic links under a test folder, and the tests build slides tagged "s1" from
 * dictionary literals and drive them through their public calls. Where playing matters, the movie
 * files are first described to the fake engine, then the test pump runs for a set time, so that
 * starts, ends and rates can be checked at chosen moments. Events are told apart by the texture
 * name in their base layer.
 */
#include "app/textbook/slideshows/SWXZinjoSlide.h"

#include "app/textbook/slideshows/SWXZinjoEvent.h"
#include "app/textbook/slideshows/SWXZinjoTesting.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBMediaProbe.h"
#include "platform/media/OBPlayer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace fs = std::filesystem;

namespace {

// The width and height are only what the asset declares. They can stay zero where a test looks at
// the drawn image, whose size comes from the PDF page.
OBValue asset(const std::string& url, int index, double width = 0, double height = 0) {
    return OBValue::dictionary({{"url", OBValue(url)}, {"index", OBValue(index)}, {"width", OBValue(width)}, {"height", OBValue(height)}});
}

// The texture name acts as a label that tests read back through eventsDictionary() to see which
// event they were given.
OBValue eventNamed(const std::string& name) {
    return OBValue::dictionary({{"baseLayer", OBValue::dictionary({{"texture", OBValue(name)}})}});
}

// A show folder "show" beside a sibling "show2" and a file outside both.
class SWXZinjoSlideTest : public UXToolkitTest {
protected:
    // Switched before a test can make a movie, and switched back in the destructor. The setting
    // and the descriptions belong to the engine classes, not to the fixture, so they would
    // otherwise carry over into later tests.
    SWXZinjoSlideTest() { OBPlaybackEngine::setUsesFakeEngine(true); }
    ~SWXZinjoSlideTest() override {
        OBFakePlaybackEngine::forgetDescriptions();
        OBPlaybackEngine::setUsesFakeEngine(false);
    }
    void SetUp() override {
        show = root.path() + "/show";
        // The two pages differ in size and colour, so the bitmap's size and its centre pixel show
        // which page was drawn: page 0 is 200 by 100 in red, page 1 is 50 by 80 in blue.
        root.writePDF("show/art/pages.pdf", {{200, 100, 1, 0, 0}, {50, 80, 0, 0, 1}});
        // Longer than the largest side allowed, to be scaled down.
        root.writePDF("show/big.pdf", {{10000, 5000, 0, 1, 0}});
        root.write("show/s1/clip.m4v", "movie");
        root.write("show/media/shared.m4v", "movie");
        // The name "show2" begins with "show", so a check that compared path prefixes without the
        // separator would take this file for one inside the bundle.
        root.writePDF("show2/stolen.pdf", {{10, 10, 0, 0, 0}});
        root.write("secret.txt", "secret");
        // Inside the bundle by its name, outside by its target. The next link has its target
        // inside and must be accepted.
        fs::create_symlink(root.path() + "/show2/stolen.pdf", show + "/art/link-out.pdf");
        fs::create_symlink(show + "/art/pages.pdf", show + "/art/link-in.pdf");
        // A folder with a PDF's name: it exists, but is not a regular file.
        fs::create_directories(show + "/art/folder.pdf");
    }
    // The tag is fixed, so movie paths in these tests start from show/s1.
    Ref<SWXZinjoSlide> slide(OBValue dictionary) {
        return SWXZinjoSlide::makeWithSlideDictionary_slideTag_baseResourcePath(std::move(dictionary), "s1", show);
    }
    // The slide answers paths with links resolved, so expected values need the same, also when the
    // test folder itself is reached through a link. The call throws if the file does not exist, so
    // it can be used only after the file is written.
    static std::string real(const std::string& path) { return fs::canonical(path).string(); }

    // What the fake media engine plays for a movie file of the show: a video of that many seconds.
    void describeMovie(const std::string& relative, double duration) {
        OBFakeMediaDescription d;
        d.duration = duration;
        d.tracks = {{1, std::string(OBMediaTypeVideo), "", ""}, {2, std::string(OBMediaTypeAudio), "", ""}};
        d.frameColor = {200, 20, 20, 255};
        // Keyed by the resolved file's URL, because that is the URL the slide makes its movie
        // with.
        OBFakePlaybackEngine::describe(OBURL::fileURLWithPath(real(show + "/" + relative))->absoluteString(), d);
    }
    // A slide of three events whose first shows object 5 (with two children) and object 6 (with none),
    // with the movie assets "clip" (s1/clip.m4v, 1 s) and "shared" (media/shared.m4v, 10 s).
    Ref<SWXZinjoSlide> slideWithMovies() {
        describeMovie("s1/clip.m4v", 1);
        describeMovie("media/shared.m4v", 10);
        // Two children let a test tell a layer put above the first child, at place 1 of 3, from
        // one added at either end.
        OBValue five = OBValue::dictionary({{"objectID", OBValue(5)}, {"initialState", OBValue::dictionary({})},
                                            {"layers", OBValue::array({OBValue::dictionary({}), OBValue::dictionary({})})}});
        OBValue six = OBValue::dictionary({{"objectID", OBValue(6)}, {"initialState", OBValue::dictionary({})}});
        OBValue first = OBValue::dictionary({{"baseLayer", OBValue::dictionary({{"layers", OBValue::array({five, six})}})}});
        // With three events a test can take one step that leaves movies playing and a second that
        // reaches the last event. The asset "shared" lies outside the slide folder but inside the
        // bundle.
        return slide(OBValue::dictionary({
            {"assets", OBValue::dictionary({{"clip", OBValue::dictionary({{"url", OBValue("clip.m4v")}, {"movie", OBValue("clip")}})},
                                            {"shared", OBValue::dictionary({{"url", OBValue("../media/shared.m4v")}})}})},
            {"events", OBValue::array({first, eventNamed("b"), eventNamed("c")})}}));
    }
    static Ref<SWXMovie> newMovie(SWXZinjoSlide* s, const std::string& asset, const std::string& objectID, bool audioOnly = false) {
        return s->newMovieForTextureName_movieDict_withObjectID(
            "", OBValue::dictionary({{"asset", OBValue(asset)}, {"volume", OBValue(0.5)}, {"isAudioOnly", OBValue(audioOnly)}}),
            objectID);
    }
    // A movie without a player counts as rate 0, the same as a paused one, so tests that must tell
    // stopped from paused ask for player() or isPaused().
    static double rate(SWXMovie* m) { return m->player() ? m->player()->rate() : 0; }

    SWXTestFolder root;
    std::string show;
};

}  // namespace

TEST_F(SWXZinjoSlideTest, AssetAndMoviePathsAreTakenOnlyAsRegularFilesInsideTheBundle) {
    // An empty dictionary is enough, since the path lookups use only the tag and the bundle
    // folder.
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary({}));
    // Each path is tried as an image path, from the bundle folder, and as a movie path, from
    // show/s1; an empty string means that none is expected. Hence the pairs that climb one and two
    // levels: "../show2/stolen.pdf" reaches the sibling bundle from show, while from show/s1 it
    // takes "../../show2/stolen.pdf".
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
    // The file's resolved path has to be compared with the resolved bundle folder. Compared with
    // the alias as written, the bundle's own files would seem to lie outside it.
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
    // The last column is the centre pixel as alpha, red, green, blue, so 0xFFFF0000 is opaque red.
    // "big" is 10000 by 5000 and comes out at 4096 by 2048.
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
        // The same object, not just an equal image, shows that the second call did not draw.
        EXPECT_EQ(s->GFImageForTextureName(c.name).get(), image.get()) << "cached: " << c.name;
    }
    // In order: an index of 2 in a two-page file, an index below zero, a link leading outside, a
    // file that is no PDF, a name with no asset, and an empty name.
    for (const char* none : {"pastTheEnd", "negative", "outside", "notAPdf", "unknown", ""})
        EXPECT_FALSE(s->GFImageForTextureName(none)) << none;
    EXPECT_EQ(s->textureSizeForName("first").width, 200);
    EXPECT_EQ(s->textureSizeForName("first").height, 100);

    // Holding the old image keeps its memory in use, so the new one cannot land on the same
    // address and the comparison of pointers is sound.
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
    // This also builds and keeps the next event, so the steps that follow show that it is dropped
    // when the index moves.
    EXPECT_EQ(s->nextEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "b");
    EXPECT_TRUE(s->incrementCurrentEventIndex());
    // From index 1 to 2, the last of three.
    EXPECT_TRUE(s->incrementCurrentEventIndex());
    EXPECT_EQ(s->curentEventIndex(), 2u);
    EXPECT_EQ(s->currentEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "c");
    EXPECT_FALSE(s->nextEvent());
    EXPECT_FALSE(s->incrementCurrentEventIndex());
    EXPECT_EQ(s->curentEventIndex(), 2u);
    // Stepping back from the end must build "b" again, since events made for other positions are
    // dropped.
    EXPECT_TRUE(s->decrementCurrentEventIndex());
    EXPECT_EQ(s->currentEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "b");

    // Four ways to have no events: a null slide, no "events" key, a value that is not an array,
    // and an empty array.
    for (OBValue empty : {OBValue(), OBValue::dictionary({}), OBValue::dictionary({{"events", OBValue("many")}}),
                          OBValue::dictionary({{"events", OBValue::array({})}})}) {
        Ref<SWXZinjoSlide> e = slide(empty);
        EXPECT_EQ(e->eventCount(), 0u);
        EXPECT_FALSE(e->currentEvent());
        EXPECT_FALSE(e->incrementCurrentEventIndex());
        EXPECT_FALSE(e->decrementCurrentEventIndex());
        // With no current event the call returns before it uses the session, so null does no harm
        // here.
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
    // From show/s1 this path leads to secret.txt, which does exist, so the refusal comes from
    // where the file lies and not from its absence.
    EXPECT_FALSE(s->newMovieForTextureName_movieDict_withObjectID("", OBValue::dictionary({{"asset", OBValue("stolen")}}), "8"));
    EXPECT_FALSE(s->containsMovie());
    EXPECT_FALSE(s->movieForObjectID("8"));
    // What the slide does not keep changes nothing.
    s->stopMovieForObjectID("8");
    s->playMovieForObjectID_afterDelay("8", 1);
    // An object that is not a movie at all: the callback only compares pointers, so it finds no
    // entry and returns.
    Ref<OBObject> stranger = UXLayer::make();
    s->p_movieEndCallback(stranger.get());
    // The paused flag follows the calls even when there is no movie to pause.
    s->pauseMediaPlayback();
    EXPECT_TRUE(s->mediaPlaybackIsPaused());
    s->resumeMediaPlayback();
    EXPECT_FALSE(s->mediaPlaybackIsPaused());
}

TEST_F(SWXZinjoSlideTest, ALinkedSlidesTransitionIsTheCurrentEventsHyperlinkEventForThatTag) {
    // The slide finds the transition by the key under "events"; the link's url plays no part in
    // the match.
    OBValue link = OBValue::dictionary({{"url", OBValue("?slideid=s3")},
                                        {"events", OBValue::dictionary({{"s3", eventNamed("toThree")}})}});
    Ref<SWXZinjoSlide> s = slide(OBValue::dictionary({{"events", OBValue::array({OBValue::dictionary(
        {{"hyperlinks", OBValue::array({link})}})})}}));
    // A tag without a transition leaves the hyperlink event unset.
    s->renderHyperLinkedSlideWithSlideTag_withSession("s9", nullptr);
    EXPECT_FALSE(s->hyperLinkedEvent());
    // The event is made and kept even though there is no session to render into.
    s->renderHyperLinkedSlideWithSlideTag_withSession("s3", nullptr);
    ASSERT_TRUE(s->hyperLinkedEvent());
    EXPECT_EQ(s->hyperLinkedEvent()->eventsDictionary()["baseLayer"]["texture"].string(), "toThree");
    // Restarting the slide clears the hyperlink event.
    s->renderSlideWithSession(nullptr);
    EXPECT_FALSE(s->hyperLinkedEvent());
}

TEST_F(SWXZinjoSlideTest, MoviesAreKeptByIdentifierAndShownOverTheFirstChildOfTheirObject) {
    Ref<SWXZinjoSlide> s = slideWithMovies();
    // Kept in a local so that the first movie is still alive when the second takes its identifier,
    // and the two cannot share an address.
    Ref<SWXMovie> first = newMovie(s.get(), "clip", "5");
    ASSERT_TRUE(first);
    Ref<SWXMovie> clip = newMovie(s.get(), "clip", "5");
    // Built by hand rather than with newMovie(), to pass text where the volume should be a number.
    Ref<SWXMovie> sound = s->newMovieForTextureName_movieDict_withObjectID(
        "", OBValue::dictionary({{"asset", OBValue("shared")}, {"volume", OBValue("loud")}, {"isAudioOnly", OBValue(true)}}), "6");
    ASSERT_TRUE(clip && sound);
    EXPECT_EQ(s->movieForObjectID("5").get(), clip.get()) << "a second movie under an identifier replaces the first";
    EXPECT_EQ(s->movieForObjectID("6").get(), sound.get());
    EXPECT_TRUE(s->containsMovie());
    EXPECT_EQ(clip->name(), "clip");
    EXPECT_EQ(clip->looping(), SWXMovie::LoopingNone);
    EXPECT_DOUBLE_EQ(clip->volume(), 0.5);
    EXPECT_DOUBLE_EQ(sound->volume(), 0) << "a volume that is no number";
    EXPECT_TRUE(clip->playerLayer());
    EXPECT_FALSE(sound->playerLayer()) << "audio only";

    // The event's layer of that identifier shows the movie's layer above its first child; sound adds no layer.
    Ref<UXLayer> showLayer = UXLayer::make();
    // Rendered after the movies are made, so that the event can find them in the slide by
    // identifier.
    s->currentEvent()->renderEventInLayer_forSlide(showLayer.get(), s.get());
    // The show layer's first sublayer is the event's base layer, which holds one layer per object
    // in the order listed: 5, then 6.
    UXLayer* objects = showLayer->sublayers()[0].get();
    ASSERT_EQ(objects->sublayers().size(), 2u);
    UXLayer* withMovie = objects->sublayers()[0].get();
    // The object's two children and the movie's layer between them.
    ASSERT_EQ(withMovie->sublayers().size(), 3u);
    EXPECT_EQ(withMovie->sublayers()[1].get(), clip->playerLayer());
    EXPECT_EQ(s->currentEvent()->movieForLayer(withMovie).get(), clip.get());
    EXPECT_TRUE(objects->sublayers()[1]->sublayers().empty());
    // The audio movie is still tied to its object's layer, although it adds nothing to show.
    EXPECT_EQ(s->currentEvent()->movieForLayer(objects->sublayers()[1].get()).get(), sound.get());
}

TEST_F(SWXZinjoSlideTest, AMoviesDelayThatIsNotFiniteIsZeroAndPauseAndResumeReachEveryMovie) {
    Ref<SWXZinjoSlide> s = slideWithMovies();
    const struct { double delay, startsAt; } cases[] = {
        {2, 2}, {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 0}, {-3, 0}};
    // Each round makes a new movie under "5", which takes the place of the one before.
    for (const auto& c : cases) {
        Ref<SWXMovie> m = newMovie(s.get(), "shared", "5");
        s->playMovieForObjectID_afterDelay("5", c.delay);
        if (c.startsAt > 0) {
            // For the delay of 2 this stops at 1.99 s, before the start, and the 0.02 s below
            // carries it to 2.01 s. The other delays count as zero and must be playing after those
            // 0.02 s alone.
            OBTestPump::runFor(c.startsAt - 0.01);
            EXPECT_FALSE(m->isPlaying()) << c.delay;
        }
        OBTestPump::runFor(0.02);
        EXPECT_TRUE(m->isPlaying()) << c.delay;
        EXPECT_EQ(rate(m.get()), 1) << c.delay;
    }

    // The movie under "5" is the one from the last round, with the delay of -3. It is still
    // playing, as "shared" lasts 10 s and little time has passed.
    Ref<SWXMovie> video = s->movieForObjectID("5"), sound = newMovie(s.get(), "shared", "6", true);
    s->playMovieForObjectID_afterDelay("6", 0);
    OBTestPump::runFor(0.1);
    ASSERT_EQ(rate(sound.get()), 1);
    s->pauseMediaPlayback();
    EXPECT_TRUE(s->mediaPlaybackIsPaused());
    for (SWXMovie* m : {video.get(), sound.get()}) {
        // Checked beside the rate, because a stopped movie would also give a rate of 0.
        EXPECT_TRUE(m->isPaused());
        EXPECT_EQ(rate(m), 0);
    }
    s->resumeMediaPlayback();
    EXPECT_FALSE(s->mediaPlaybackIsPaused());
    for (SWXMovie* m : {video.get(), sound.get()}) {
        EXPECT_FALSE(m->isPaused());
        EXPECT_EQ(rate(m), 1);
    }
}

TEST_F(SWXZinjoSlideTest, AMoviesEndStopsAndForgetsItAndTheLastEventStopsTheRest) {
    Ref<SWXZinjoSlide> s = slideWithMovies();
    Ref<SWXMovie> clip = newMovie(s.get(), "clip", "5"), shared = newMovie(s.get(), "shared", "6");
    Ref<UXLayer> showLayer = UXLayer::make();
    // Rendered before playing, so that the change in the object's layers at the movie's end can be
    // seen.
    s->currentEvent()->renderEventInLayer_forSlide(showLayer.get(), s.get());
    UXLayer* withMovie = showLayer->sublayers()[0]->sublayers()[0].get();
    s->playMovieForObjectID_afterDelay("5", 0);
    s->playMovieForObjectID_afterDelay("6", 0);
    // Past the end of "clip" at 1 s and well inside the 10 s of "shared".
    OBTestPump::runFor(1.5);
    EXPECT_FALSE(s->movieForObjectID("5")) << "forgotten at its end";
    EXPECT_FALSE(clip->player()) << "and stopped";
    // Still three: the poster image has taken the place of the movie's layer instead of being
    // added to it.
    ASSERT_EQ(withMovie->sublayers().size(), 3u);
    EXPECT_EQ(withMovie->sublayers()[1]->name(), "posterImage");
    // A second end of a movie the slide no longer keeps changes nothing.
    s->p_movieEndCallback(clip.get());
    EXPECT_EQ(s->movieForObjectID("6").get(), shared.get());
    EXPECT_EQ(rate(shared.get()), 1);

    // From index 0 to 1, which is not the last of three, so "shared" goes on.
    EXPECT_TRUE(s->incrementCurrentEventIndex());
    EXPECT_TRUE(shared->player());
    // Index 2 is the last event, and arriving there stops the remaining movie.
    EXPECT_TRUE(s->incrementCurrentEventIndex());
    EXPECT_FALSE(shared->player()) << "the last event stops every movie";
    EXPECT_FALSE(s->containsMovie());
    EXPECT_FALSE(s->incrementCurrentEventIndex());

    // Started again, the slide forgets its movies without stopping them: the end of one it forgot leaves the
    // movie now kept under that identifier alone.
    s->renderSlideWithSession(nullptr);
    Ref<SWXMovie> forgotten = newMovie(s.get(), "clip", "5");
    s->playMovieForObjectID_afterDelay("5", 0);
    // Halfway through the 1 s clip, so it is forgotten while still playing.
    OBTestPump::runFor(0.5);
    s->renderSlideWithSession(nullptr);
    EXPECT_FALSE(s->containsMovie());
    // Takes the identifier the forgotten movie had, so an end matched by identifier would remove
    // the wrong one.
    Ref<SWXMovie> kept = newMovie(s.get(), "shared", "5");
    s->playMovieForObjectID_afterDelay("5", 0);
    // Brings the forgotten clip to 1.5 s, past its end, while the kept movie is only 1 s into its
    // 10.
    OBTestPump::runFor(1);
    EXPECT_EQ(rate(forgotten.get()), 0) << "it has ended";
    // A stopped movie loses its player, as seen above with "clip", so a remaining player shows
    // that it merely ran out.
    EXPECT_TRUE(forgotten->player()) << "and the slide did not stop it";
    EXPECT_EQ(s->movieForObjectID("5").get(), kept.get());
    EXPECT_EQ(rate(kept.get()), 1);

    // Unlike a restart, leaving the slide stops the movies as well as forgetting them.
    s->teardown();
    EXPECT_FALSE(kept->player());
    EXPECT_FALSE(s->containsMovie());
    EXPECT_EQ(s->curentEventIndex(), 0u);
    // The count is taken again from the dictionary, so the slide can be shown once more.
    EXPECT_EQ(s->eventCount(), 3u);
}
