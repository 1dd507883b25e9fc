/*
 * Checks the movie's timing, reversals, callbacks, captions and teardown, mostly against a fake
 * playback engine whose media are described by URL and whose time moves as the pump runs. A
 * typical test describes a file, builds a movie from the returned URL, asks for a start, advances
 * the clock and reads the rate, position and layers. The fixture keeps the latest slide and still
 * as members, so a second movieOnSlide replaces them. Engine choice, media descriptions and
 * caption preference are shared by the whole process, and the fixture resets them. The last test
 * plays a real Ogg file through GStreamer instead.
 */
#include "app/textbook/slideshows/SWXMovie.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBMediaProbe.h"
#include "platform/media/OBMediaTestFiles.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/media/gstreamer/OBGStreamerPlaybackEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

// Hears a movie's end with the movie, or with two arguments (which a movie never calls).
class TMovieEndTarget : public OBObject {
public:
    // The static's initialiser registers the class once, however many targets are made. Movies
    // find the two methods by these registered selectors.
    static Ref<TMovieEndTarget> make() {
        static bool registered = [] {
            OBRegistry::shared()
                .def<TMovieEndTarget, OBObject>("TSWXMovieEndTarget")
                .exposed("movieDidEnd:", &TMovieEndTarget::movieDidEnd)
                .exposed("movie:didEnd:", &TMovieEndTarget::movieDidEndTwice);
            return true;
        }();
        (void)registered;
        return adopt(new TMovieEndTarget());
    }
    void movieDidEnd(OBObject* movie) { ended.push_back(movie); }
    void movieDidEndTwice(OBObject* movie, OBObject*) { ended.push_back(movie); }
    // Plain pointers, compared for identity; they do not keep a movie alive.
    std::vector<OBObject*> ended;
};

// Movies on the fake engine, on the manual clock, named by file URLs inside a show's folder.
class SWXMovieTest : public UXToolkitTest {
protected:
    // Must come before any movie is made, since a movie creates its player at once.
    SWXMovieTest() { OBPlaybackEngine::setUsesFakeEngine(true); }
    ~SWXMovieTest() override {
        // Resets what is shared beyond this fixture, so that neither a described file nor a
        // caption preference reaches the next test.
        OBFakePlaybackEngine::forgetDescriptions();
        OBPlaybackEngine::setUsesFakeEngine(false);
        UXAccessibilityStatus::setPreferredCaptioningMediaCharacteristics({});
    }

    // With timeToReady 0 the item still needs a run of the pump before it is ready. The frame
    // colour is what the poster test looks for.
    static OBFakeMediaDescription video(double duration, double timeToReady = 0) {
        OBFakeMediaDescription d;
        d.duration = duration;
        d.timeToReady = timeToReady;
        d.tracks = {{1, std::string(OBMediaTypeVideo), "", ""}, {2, std::string(OBMediaTypeAudio), "", ""}};
        d.frameColor = {200, 20, 20, 255};
        return d;
    }

    // The description is filed under the URL's absolute string, so the movie has to be made from
    // the URL returned here.
    Ref<OBURL> described(const std::string& file, OBFakeMediaDescription d) {
        Ref<OBURL> url = OBURL::fileURLWithPath(root.path() + "/show/" + file);
        OBFakePlaybackEngine::describe(url->absoluteString(), std::move(d));
        return url;
    }

    // A video movie over an object's still image on a slide layer.
    Ref<SWXMovie> movieOnSlide(const Ref<OBURL>& url, std::string_view looping = "none") {
        Ref<SWXMovie> m = SWXMovie::makeWithURL_looping_volume_name_audioOnly(url, looping, 0.5, "movie-1", false);
        slide = UXLayer::make();
        slide->setBounds({{0, 0}, {400, 300}});
        still = UXLayer::make();
        still->setFrame({{20, 30}, {160, 90}});
        slide->addSublayer(still.get());
        UXPlayerLayer* layer = m->playerLayer();
        layer->setFrame(still->frame());
        layer->setZPosition(2);
        // Starts hidden, as the still is what shows before playback; tests can then see
        // p_playMovie swap the two.
        layer->setHidden(true);
        // These links in both directions are what p_playMovie uses to find the still and what
        // teardown clears.
        layer->setValue_forUndefinedKey(OBValue(still), "textureLayer");
        still->setValue_forUndefinedKey(OBValue(Ref<UXLayer>(layer)), "movieLayer");
        // Added after the still, which puts the poster at index 1 once it has replaced this layer.
        slide->addSublayer(layer);
        return m;
    }

    // Answers 0 for a stopped movie, which has no player; time below needs one.
    static double rate(SWXMovie* m) { return m->player() ? m->player()->rate() : 0; }
    static double time(SWXMovie* m) { return m->player()->currentTime().seconds(); }

    Ref<UXLayer> slide, still;
};

TEST_F(SWXMovieTest, LoopingWordsAndWhatIsKept) {
    struct Case {
        const char* word;
        int32_t mode;
    };
    // The last two words show the fallback: an empty word and a wrongly capitalised one both play
    // once.
    const Case cases[] = {{"looping", 2}, {"loopBackAndForth", 3}, {"none", 1}, {"", 1}, {"Looping", 1}};
    for (const Case& c : cases) {
        Ref<SWXMovie> m = SWXMovie::makeWithURL_looping_volume_name_audioOnly(described("a.mov", video(2)), c.word, 0.25, "a", true);
        EXPECT_EQ(m->looping(), c.mode) << c.word;
        EXPECT_EQ(m->playerLayer(), nullptr) << "audio only";
        EXPECT_FLOAT_EQ(m->player()->volume(), 0.25f);
        EXPECT_EQ(m->player()->actionAtItemEnd(), OBPlayerActionAtItemEndNone);
    }
    // Made by name, as a slide makes its movies.
    Ref<OBObject> byName = obClassNamed("SWXMovie")->makeInstance();
    // The arguments have the parameter types of the initialiser itself, a std::string and a float,
    // not the string_view and double that the make function takes.
    obSend<void>(byName.get(), obSel("initWithURL:looping:volume:name:audioOnly:"), described("n.mov", video(2)),
                 std::string("loopBackAndForth"), 0.75f, std::string("n"), false);
    // The target dies at the end of this statement, as the movie holds it weakly. The 2 s movie
    // runs for just 0.5 s below, so its end is not reached.
    obSend<void>(byName.get(), obSel("registerForMovieEndCallback:target:"), obSel("movieDidEnd:"),
                 static_cast<OBObject*>(TMovieEndTarget::make().get()));
    auto* named = dynamic_cast<SWXMovie*>(byName.get());
    ASSERT_TRUE(named);
    EXPECT_EQ(named->looping(), 3);
    EXPECT_FLOAT_EQ(named->player()->volume(), 0.75f);
    EXPECT_TRUE(named->playerLayer());
    obSend<void>(byName.get(), obSel("playAfterDelay:"), 0.0);
    OBTestPump::runFor(0.5);
    EXPECT_TRUE(named->isPlaying());

    Ref<SWXMovie> v = movieOnSlide(described("v.mov", video(2)));
    EXPECT_EQ(v->playerLayer()->name(), "movieLayer");
    EXPECT_EQ(v->playerLayer()->videoGravity(), UXLayerVideoGravityResize);
    EXPECT_EQ(v->name(), "movie-1");
    EXPECT_FALSE(v->isPlaying());
}

TEST_F(SWXMovieTest, AQueuedStartWaitsForTheItemButNotPastItsDueTime) {
    struct Case {
        double readyAfter, delay, startsAt;
    };
    // The start falls at the later of readiness and due time: ready at 0.5 and due at 2 gives 2,
    // ready at 3 and due at 2 gives 3. Delays that are not finite, and -4, count as 0, so those
    // movies start as soon as they are ready.
    const Case cases[] = {{0.5, 2, 2}, {3, 2, 3}, {0, std::numeric_limits<double>::quiet_NaN(), 0},
                          {1, std::numeric_limits<double>::infinity(), 1}, {0.5, -4, 0.5}};
    for (const Case& c : cases) {
        Ref<SWXMovie> m = movieOnSlide(described("q.mov", video(10, c.readyAfter)));
        m->playAfterDelay(c.delay);
        // Holds even for the item that needs no time, because its status has not settled before
        // the pump runs.
        EXPECT_TRUE(m->isQueued());
        // Stopping 0.01 s short of the start and then running 0.02 s brackets it to a hundredth on
        // either side. A start at 0 has no time before it to look at.
        if (c.startsAt > 0) {
            OBTestPump::runFor(c.startsAt - 0.01);
            EXPECT_FALSE(m->isPlaying()) << c.readyAfter << " " << c.delay;
        }
        OBTestPump::runFor(0.02);
        ASSERT_TRUE(m->isPlaying()) << c.readyAfter << " " << c.delay;
        EXPECT_FALSE(m->isQueued());
        EXPECT_EQ(rate(m.get()), 1);
        EXPECT_FALSE(m->playerLayer()->isHidden());
        EXPECT_TRUE(still->isHidden()) << "the video stands in for the still";
        m->stop();
    }
}

TEST_F(SWXMovieTest, AReadyMovieStartsAfterTheDelayAndAFailedOneNever) {
    Ref<SWXMovie> ready = movieOnSlide(described("r.mov", video(10)));
    // Lets the item become ready, so that the request takes the direct path and is not queued.
    OBTestPump::drain();
    ready->playAfterDelay(1.5);
    EXPECT_FALSE(ready->isQueued());
    OBTestPump::runFor(1.49);
    EXPECT_FALSE(ready->isPlaying());
    OBTestPump::runFor(0.02);
    EXPECT_TRUE(ready->isPlaying());

    OBFakeMediaDescription broken = video(10, 0.5);
    broken.failure = OBError::make("T", 1, "unreadable");
    // The item fails at 0.5 s. In the first round a request due at 0.1 s is waiting then and has
    // to be dropped; in the second the failure comes before any request.
    for (bool askBeforeFailure : {true, false}) {
        Ref<SWXMovie> m = movieOnSlide(described("broken.mov", broken));
        if (askBeforeFailure) m->playAfterDelay(0.1);
        OBTestPump::runFor(1);
        EXPECT_FALSE(m->isQueued());
        // Now the status is known to be failed, so the request is turned down at once instead of
        // being queued.
        m->playAfterDelay(0);
        OBTestPump::runFor(1);
        EXPECT_FALSE(m->isPlaying());
        EXPECT_FALSE(m->isQueued());
    }
    Ref<SWXMovie> none = SWXMovie::makeWithURL_looping_volume_name_audioOnly(nullptr, "none", 1, "none", false);
    none->playAfterDelay(0);
    OBTestPump::runFor(1);
    EXPECT_FALSE(none->isPlaying());
}

TEST_F(SWXMovieTest, PausedBeforeItsStartAMovieStartsStillAndPlaysOnResume) {
    Ref<SWXMovie> m = movieOnSlide(described("p.mov", video(10)));
    // With no start yet, this sets a flag and leaves the player alone.
    m->pause();
    m->playAfterDelay(0);
    OBTestPump::runFor(0.5);
    // The start has come due, so the movie counts as playing although its rate is 0.
    EXPECT_TRUE(m->isPlaying());
    EXPECT_EQ(rate(m.get()), 0);
    EXPECT_DOUBLE_EQ(time(m.get()), 0);
    m->resume();
    EXPECT_EQ(rate(m.get()), 1);
    // Time counts from the resume: one second later the position is 1, not 1.5.
    OBTestPump::runFor(1);
    EXPECT_NEAR(time(m.get()), 1, 1e-6);
    m->pause();
    m->pause();
    EXPECT_EQ(rate(m.get()), 0);
    EXPECT_TRUE(m->isPlaying()) << "paused is still started";
}

TEST_F(SWXMovieTest, ARepeatingMovieStartsOverAtItsEnd) {
    Ref<SWXMovie> m = movieOnSlide(described("loop.mov", video(2)), "looping");
    m->playAfterDelay(0);
    OBTestPump::runFor(2.5);
    EXPECT_EQ(rate(m.get()), 1);
    // 2.5 s into a 2 s movie is 0.5 s into the second round; two more seconds lead to the same
    // place in the third.
    EXPECT_NEAR(time(m.get()), 0.5, 1e-3);
    OBTestPump::runFor(2);
    EXPECT_NEAR(time(m.get()), 0.5, 1e-3) << "and again";
    EXPECT_TRUE(m->isPlaying());
}

TEST_F(SWXMovieTest, ABackAndForthMovieTurnsAtItsEndAndAtItsStart) {
    Ref<SWXMovie> m = movieOnSlide(described("bf.mov", video(2)), "loopBackAndForth");
    m->playAfterDelay(0);
    // Just past the end at 2 s, where the end notice has set the rate to -1.
    OBTestPump::runFor(2.01);
    EXPECT_EQ(rate(m.get()), -1) << "no forward end is set: the item's end turns it";
    OBTestPump::runFor(1);
    // About 0.99 by now: 0.01 s and then 1 s back from 2. The bound is loose, as it checks the
    // direction and not the exact place.
    EXPECT_LT(time(m.get()), 1.5);
    // Steps of a quarter second, for at most 5 s, until the start is reached. Whichever step sees
    // the reversal ends no more than 0.25 s after it, hence the 0.3 below.
    for (int i = 0; i < 20 && rate(m.get()) != 1; ++i) OBTestPump::runFor(0.25);
    EXPECT_EQ(rate(m.get()), 1) << "the start turns it again";
    EXPECT_LT(time(m.get()), 0.3);
    // At most 0.25 s in, the movie needs up to 2 s more to reach its end, so 2.1 s is enough for
    // the next reversal.
    OBTestPump::runFor(2.1);
    EXPECT_EQ(rate(m.get()), -1);
    // A paused backward run stays paused; resuming plays forward.
    m->pause();
    // Longer than the whole movie, so a pause mistaken for the stop at the start would show as a
    // rate of 1.
    OBTestPump::runFor(3);
    EXPECT_EQ(rate(m.get()), 0);
    m->resume();
    EXPECT_EQ(rate(m.get()), 1);
}

TEST_F(SWXMovieTest, TheEndOfAMoviePlayedOnceCallsItsTargetOnTheNextTurn) {
    struct Case {
        const char* selector;
        bool registered, called;
    };
    // A selector with one parameter is called. One with two is not, but having a selector still
    // clears the started flag; with none registered the flag stays up.
    const Case cases[] = {{"movieDidEnd:", true, true}, {"movie:didEnd:", true, false}, {"movieDidEnd:", false, false}};
    for (const Case& c : cases) {
        Ref<TMovieEndTarget> target = TMovieEndTarget::make();
        Ref<SWXMovie> m = movieOnSlide(described("once.mov", video(1)));
        if (c.registered) m->registerForMovieEndCallback_target(obSel(c.selector), target.get());
        m->playAfterDelay(0);
        // Half a second past the end, which leaves room for the callback's later turn.
        OBTestPump::runFor(1.5);
        EXPECT_EQ(rate(m.get()), 0);
        EXPECT_EQ(m->isPlaying(), !c.registered) << "without a target the started flag stays";
        EXPECT_EQ(target->ended, c.called ? std::vector<OBObject*>{m.get()} : std::vector<OBObject*>{}) << c.selector;
    }
}

TEST_F(SWXMovieTest, AMovieEndingAfterItsOwnerForgotItChangesNothing) {
    // The target is gone before the end.
    Ref<TMovieEndTarget> target = TMovieEndTarget::make();
    Weak<TMovieEndTarget> weakTarget(target.get());
    Ref<SWXMovie> m = movieOnSlide(described("late.mov", video(1)));
    m->registerForMovieEndCallback_target(obSel("movieDidEnd:"), target.get());
    m->playAfterDelay(0);
    OBTestPump::runFor(0.5);
    target = nullptr;
    // The test held the last reference, so an empty weak pointer shows that registering did not
    // keep the target.
    EXPECT_FALSE(weakTarget.lock());
    OBTestPump::runFor(1);
    EXPECT_EQ(rate(m.get()), 0);

    // The slide stops its movie on leaving; the end never comes.
    Ref<TMovieEndTarget> kept = TMovieEndTarget::make();
    Ref<SWXMovie> stopped = movieOnSlide(described("late2.mov", video(1)));
    stopped->registerForMovieEndCallback_target(obSel("movieDidEnd:"), kept.get());
    stopped->playAfterDelay(0);
    OBTestPump::runFor(0.5);
    // Half a second before the end. Teardown removes the end notice, so the target must hear
    // nothing however long the clock runs on.
    stopped->stop();
    OBTestPump::runFor(2);
    EXPECT_TRUE(kept->ended.empty());
    EXPECT_FALSE(stopped->isPlaying());

    // The movie itself is released while its start is scheduled.
    Ref<SWXMovie> dropped = movieOnSlide(described("late3.mov", video(1)));
    dropped->playAfterDelay(0.5);
    // There is nothing left to assert on: the pending start has to lapse without reaching the
    // released movie.
    dropped = nullptr;
    OBTestPump::runFor(2);
}

TEST_F(SWXMovieTest, StoppingLeavesThePosterFrameWhereTheVideoWasOnce) {
    Ref<SWXMovie> m = movieOnSlide(described("poster.mov", video(4)));
    // Held here because the movie drops its own reference when it stops, and the checks below look
    // at the detached layer.
    Ref<UXPlayerLayer> layer(m->playerLayer());
    m->playAfterDelay(0);
    OBTestPump::runFor(1);
    // Taken before the stop, to be compared with the poster's frame.
    const GFRect frame = layer->frame();
    m->stop();
    EXPECT_FALSE(m->isPlaying());
    EXPECT_EQ(m->player(), nullptr);
    EXPECT_EQ(m->playerLayer(), nullptr);
    EXPECT_EQ(layer->superlayer(), nullptr);
    EXPECT_TRUE(layer->valueForUndefinedKey("textureLayer").isNull());
    EXPECT_TRUE(still->valueForUndefinedKey("movieLayer").isNull());
    EXPECT_TRUE(still->isHidden()) << "the poster stands in for the still";
    // The hidden still and the poster; the video layer has left the slide.
    ASSERT_EQ(slide->sublayers().size(), 2u);
    UXLayer* poster = slide->sublayers()[1].get();
    EXPECT_EQ(poster->name(), "posterImage");
    EXPECT_EQ(poster->frame(), frame);
    EXPECT_EQ(poster->zPosition(), 2);
    auto* image = dynamic_cast<GFImage*>(poster->contents().get());
    ASSERT_TRUE(image);
    // The colour set by video(), within 2, which shows that the poster holds a frame of the movie
    // and not an empty image.
    EXPECT_TRUE(image->pixelAt(2, 2).isNear({200, 20, 20, 255}, 2));
    // The player is already gone, so this returns before it could add a second poster.
    m->stop();
    EXPECT_EQ(slide->sublayers().size(), 2u) << "a second stop does nothing";
    m->playAfterDelay(0);
    OBTestPump::runFor(1);
    EXPECT_FALSE(m->isPlaying()) << "a stopped movie cannot play again";

    // No poster for sound.
    Ref<SWXMovie> sound = SWXMovie::makeWithURL_looping_volume_name_audioOnly(described("s.ogg", {}), "none", 1, "s", true);
    sound->playAfterDelay(0);
    OBTestPump::runFor(0.5);
    sound->stop();
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SWXMovieTest, CaptionsFollowTheUserForM4VFilesOnly) {
    const char* languages = std::getenv("LANGUAGE");
    // Copied, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = languages ? languages : "";
    // No German track exists, so the choice must move on to English. French stands first in the
    // list, which rules out a movie that simply takes the first option.
    setenv("LANGUAGE", "de:en", 1);
    OBFakeMediaDescription d = video(4);
    d.tracks.push_back({3, std::string(OBMediaTypeSubtitle), "fr", ""});
    d.tracks.push_back({4, std::string(OBMediaTypeSubtitle), "en", ""});
    struct Case {
        const char* file;
        bool preference, captions;
    };
    // Case does not matter and the last extension decides: FILM.M4V gets captions, film.m4v.mov
    // does not. An m4v without the user's preference stays without them.
    const Case cases[] = {{"film.m4v", true, true}, {"FILM.M4V", true, true}, {"film.mov", true, false},
                          {"film.m4v", false, false}, {"film.m4v.mov", true, false}};
    for (const Case& c : cases) {
        UXAccessibilityStatus::setPreferredCaptioningMediaCharacteristics(
            c.preference ? std::vector<std::string>{"public.accessibility.transcribes-spoken-dialog"} : std::vector<std::string>{});
        EXPECT_EQ(SWXMovie::showsClosedCaptions(), c.preference);
        Ref<SWXMovie> m = SWXMovie::makeWithURL_looping_volume_name_audioOnly(described(c.file, d), "none", 1, c.file, false);
        OBTestPump::runUntil([&] { return m->player()->currentItem()->status() == OBPlayerItemStatusReadyToPlay; });
        // If the tracks loaded after the movie was made, the caption choice is still waiting on
        // the main queue; this runs it.
        OBTestPump::drain();
        EXPECT_EQ(m->p_showsClosedCaptions(), c.captions) << c.file << " " << c.preference;
        if (c.captions) {
            OBPlayerItem* item = m->player()->currentItem().get();
            auto group = item->asset()->mediaSelectionGroupForMediaCharacteristic(OBMediaCharacteristicLegible);
            EXPECT_EQ(item->selectedMediaOptionInMediaSelectionGroup(group)->extendedLanguageTag(), "en");
            m->p_setShowsClosedCaptions(false);
            EXPECT_FALSE(m->p_showsClosedCaptions());
        }
    }
    // A variable that was not set before is removed, not left behind empty. The checks above are
    // not fatal, so this is reached even when one of them fails.
    if (languages) setenv("LANGUAGE", saved.c_str(), 1);
    else unsetenv("LANGUAGE");
}

// The real engine on the real clock, over an Ogg movie the test writes.
TEST(SWXMovieOnGStreamer, AnOggMoviePlaysAndLeavesItsLastFrameBehind) {
    // Playback here follows real time, so the test waits for conditions instead of stepping a
    // clock.
    OBGStreamerPlaybackEngine::install();
    OBPlaybackEngine::setUsesFakeEngine(false);
    setenv("VYN_MEDIA_SINK", "fake", 1);
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/green.ogv";
    // 50 frames at 25 a second make 2 s of video, and 86 buffers of 1024 samples about 2 s of
    // sound at 44.1 kHz. The colour, after its ff alpha, is 10 c0 20, which the poster check looks
    // for.
    ASSERT_TRUE(OBMediaTestFiles::gstLaunch(
        "oggmux name=m ! filesink location=" + path +
        " videotestsrc pattern=solid-color foreground-color=0xff10c020 num-buffers=50 ! "
        "video/x-raw,width=64,height=48,framerate=25/1 ! videoconvert ! theoraenc ! m. "
        "audiotestsrc num-buffers=86 samplesperbuffer=1024 ! audioconvert ! vorbisenc ! m."));
    Ref<SWXMovie> m = SWXMovie::makeWithURL_looping_volume_name_audioOnly(OBURL::fileURLWithPath(path), "none", 1, "green", false);
    Ref<UXLayer> slide = UXLayer::make();
    slide->setBounds({{0, 0}, {200, 150}});
    m->playerLayer()->setFrame({{10, 10}, {64, 48}});
    // No still is linked to this layer, so starting and stopping must also work without one.
    slide->addSublayer(m->playerLayer());
    Ref<TMovieEndTarget> target = TMovieEndTarget::make();
    m->registerForMovieEndCallback_target(obSel("movieDidEnd:"), target.get());
    m->playAfterDelay(0);
    // Stops waiting after 20 s if playback does not get going. Otherwise the movie is stopped soon
    // after 0.5 s, well before its end at 2 s.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return m->isPlaying() && m->player()->currentTime().seconds() > 0.5; }, 20));
    m->stop();
    // The slide had no other layer, so the poster is alone on it.
    ASSERT_EQ(slide->sublayers().size(), 1u);
    UXLayer* poster = slide->sublayers()[0].get();
    EXPECT_EQ(poster->name(), "posterImage");
    auto* image = dynamic_cast<GFImage*>(poster->contents().get());
    ASSERT_TRUE(image);
    // Taken at the centre and with a wide tolerance, as Theora is lossy and the colours are
    // converted on the way in and out.
    EXPECT_TRUE(image->pixelAt(image->width() / 2, image->height() / 2).isNear({0x10, 0xc0, 0x20, 255}, 24));
    // Stopped before its end, the movie must not report one.
    EXPECT_TRUE(target->ended.empty());
}

}  // namespace
