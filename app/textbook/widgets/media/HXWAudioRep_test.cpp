/*
 * Checks the audio widget on a fake playback engine whose time is moved by the test pump. The
 * fixture shows sounds from a temporary package on a canvas, drives them by taps or direct calls,
 * and then reads the rep and the shared controller that knows the playing medium. It also counts
 * the announcements that a medium will play and records who was sounding at that moment, which
 * lets the tests check order as well as outcome. Page changes are played through a small navigator
 * and posted as vantage notifications.
 */
#include "app/textbook/widgets/media/HXWAudioRep.h"

#include "app/mediacore/media/FLMediaNotifications.h"
#include "app/textbook/widgets/HXVantageChangeInitiator.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/media/HXWAVController.h"
#include "app/textbook/widgets/media/HXWAVTransportController.h"
#include "app/textbook/widgets/media/HXWAudioLayout.h"
#include "app/textbook/widgets/media/HXWMediaTesting.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace hxwtest;
using namespace hxwmediatest;

namespace {

// Who changes the vantage, and the navigator of its book with the page it shows.
class TNavigator : public OBObject {
public:
    uint64_t currentAbsolutePageIndex() const { return page; }
    uint64_t page = 0;
};
// Stands in as the source of a vantage change. The notification carries this object, and its
// navigator tells the page.
class TInitiator : public OBObject, public HXVantageChangeInitiator {
public:
    OBObject* documentNavigator() override { return navigator.get(); }
    Ref<TNavigator> navigator = make<TNavigator>();
};

// Shared stage for the tests below. A test makes infos with soundOf(), shows them with display()
// or showOne(), and gets rep pointers that hold only until the next display().
class HXWAudioRepTest : public CanvasTest {
protected:
    void SetUp() override {
        // The registry is shared by the whole process while SetUp() runs for every test, so a
        // static initializer registers the two classes a single time.
        static const bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            r.def<TNavigator, OBObject>("THXWAudioNavigator").exposed("currentAbsolutePageIndex", &TNavigator::currentAbsolutePageIndex);
            r.def<TInitiator, OBObject>("THXWAudioInitiator")
                .adopts(HXVantageChangeInitiatorProtocol)
                .exposed("documentNavigator", &TInitiator::documentNavigator);
            return true;
        }();
        (void)once;
        CanvasTest::SetUp();
        // The block captures this fixture, so TearDown() has to remove the observer before the
        // fixture goes away.
        willPlay = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLMediaWillPlayNotification, nullptr, nullptr, [this](OBNotification*) {
                ++announced;
                std::vector<RVDRep*> sounding;
                // Looks at the reps at the moment of the announcement. A rate other than 0 means
                // that the rep sounds already, so a medium announced before its start is not in
                // its own list.
                for (const Ref<RVDRep>& rep : icc->canvas()->topLevelReps())
                    if (auto* audio = dynamic_cast<HXWAudioRep*>(rep.get()); audio && audio->playbackRate() != 0) sounding.push_back(audio);
                soundingWhenAnnounced.push_back(sounding);
            });
        // Opens the book at page 0, the page that later notices keep or leave.
        vantage(HXVantageChangeReasonBookOpen, 0);
    }
    void TearDown() override {
        // Goes first, so that nothing that happens while the canvas is emptied can reach the
        // counters.
        OBNotificationCenter::defaultCenter()->removeObserver(willPlay.get());
        icc->setInfosToDisplay({});
        icc->layoutIfNeeded();
        CanvasTest::TearDown();
    }
    // A sound of the seconds at the frame (the well look unless told).
    Ref<HXWMovieInfo> soundOf(double seconds, GFRect frame = {{100, 50}, {200, 100}}, int64_t style = 2) {
        // The counter gives s0.m4a, s1.m4a and so on, so two sounds in one test have separate
        // files and may differ in length.
        return sound(context.get(), package, package.media("s" + std::to_string(count++) + ".m4a", seconds), frame, style);
    }
    void display(const std::vector<Ref<HXWMovieInfo>>& infos) {
        std::vector<Ref<RVDInfo>> all(infos.begin(), infos.end());
        // Infos become reps during layout, and the drain runs the work that was queued by it.
        // Asking for a rep earlier could find none.
        icc->setInfosToDisplay(all);
        icc->layoutIfNeeded();
        OBTestPump::drain();
    }
    // Null when the info has no rep on the canvas or its rep is of another class.
    HXWAudioRep* repOf(const Ref<HXWMovieInfo>& info) { return dynamic_cast<HXWAudioRep*>(icc->repForInfo(info.get())); }
    HXWAudioRep* showOne(const Ref<HXWMovieInfo>& info) {
        display({info});
        return repOf(info);
    }
    void vantage(std::string_view reason, uint64_t page) {
        // The page is set before posting, because observers reach it through the initiator while
        // the notification is being delivered.
        initiator->navigator->page = page;
        HXPostVantageNotification(HXVantageDidChangeNotification, initiator.get(), reason);
    }
    // Plays and lets the item become ready.
    void playAndSettle(HXWAudioRep* rep) {
        rep->play();
        // These 0.05 s count as playing time too, which is why later checks expect positions such
        // as 2.05 after a run of 2 s.
        OBTestPump::runFor(0.05);
    }
    OBObject* playing() const { return HXWAVController::sharedController()->playingTransportController(); }

    FakeEngineScope fake;
    Package package{root.path()};
    Ref<TInitiator> initiator = make<TInitiator>();
    Ref<OBObject> willPlay;
    int announced = 0;
    std::vector<std::vector<RVDRep*>> soundingWhenAnnounced;  // the media heard as each start was announced
    int count = 0;
};

}  // namespace

TEST(HXWAudioRep, WellImagesAndRingProgress) {
    // Six states and six images: playing shows the pause image, paused shows the play image, and
    // stopped shows the audio image, each with its own pressed form.
    const struct {
        bool playing, paused, pressed;
        const char* name;
    } images[] = {{true, false, false, "fl_media_btn_pause_bg_well"}, {true, false, true, "fl_media_btn_pause_bg_well-P"},
                  {false, true, false, "fl_media_btn_play_bg_well"},  {false, true, true, "fl_media_btn_play_bg_well-P"},
                  {false, false, false, "fl_media_btn_audio-N"},      {false, false, true, "fl_media_btn_audio-P"}};
    for (const auto& i : images) EXPECT_EQ(HXWAudioRep::wellImageName(i.playing, i.paused, i.pressed), i.name);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The ring shows the share of the span that has played: 5 in 0 to 10 gives 0.5. At the very
    // start it shows 0.01 and not 0, while an empty span or a time that is not a number gives 0.
    const struct {
        double current, start, end, progress;
    } rings[] = {{5, 0, 10, 0.5}, {0, 0, 10, 0.01}, {2, 2, 12, 0.01}, {12, 2, 12, 1}, {1, 1, 1, 0}, {nan, 0, 10, 0}};
    for (const auto& r : rings) EXPECT_DOUBLE_EQ(HXWAudioRep::ringProgress(r.current, r.start, r.end), r.progress) << r.current;
}

// The frame is 200 by 100 and the well 54 by 54, so its corner lies at (200 - 54) / 2 = 73 and
// (100 - 54) / 2 = 23. On the canvas that is x from 173 to 227 and y from 73 to 127.
TEST_F(HXWAudioRepTest, OnlyTheCentredWellTakesTaps) {
    Ref<HXWMovieInfo> info = soundOf(10);
    HXWAudioRep* rep = showOne(info);
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->wellRect(), (GFRect{{73, 23}, {54, 54}}));
    const struct {
        GFPoint at;
        bool playing, paused;
    } taps[] = {{{105, 55}, false, false},   // in the widget, outside the well
                {{200, 100}, true, false},   // the well: play
                {{296, 146}, true, false},
                {{200, 100}, false, true},   // again: pause
                {{200, 100}, true, false}};
    // The rows build on one another: each tap meets the state the last one left. The tap at 296,
    // 146 falls outside the well, so the sound just goes on playing.
    for (const auto& t : taps) {
        tapOnCanvas(t.at);
        EXPECT_EQ(rep->isPlaying(), t.playing) << t.at.x << "," << t.at.y;
        EXPECT_EQ(rep->isPaused(), t.paused) << t.at.x << "," << t.at.y;
    }
    EXPECT_EQ(playing(), rep->mediaListener());
}

TEST_F(HXWAudioRepTest, EndOfMediaByLoopAndSpan) {
    const struct {
        bool loop;
        double start, end, media;
        bool playingAfter;
        double positionAfter;  // where the next playback starts, or the playing time
    } cases[] = {
        {false, 1, 0, 3, false, 1},   // stops and rewinds to its start
        {false, 20, 0, 3, false, 0},  // a start past the media's end is no start
        {false, 0, 2, 3, false, 0},   // the span's end ends it
        {true, 1, 0, 3, true, 1.5},   // loops back to its start and goes on
    };
    for (const auto& c : cases) {
        Ref<HXWMovieInfo> info = soundOf(c.media);
        info->setLoopOption(c.loop);
        info->setStartTime(c.start);
        // An end of 0 in the table means that no end time is set, and the media's own end counts.
        if (c.end > 0) info->setEndTime(c.end);
        HXWAudioRep* rep = showOne(info);
        ASSERT_TRUE(rep);
        playAndSettle(rep);
        EXPECT_EQ(playing(), rep->mediaListener());
        // With the 0.05 s of settling this makes 3.5 s for media of 3 s, so even a sound that
        // plays from 0 has reached its end.
        OBTestPump::runFor(c.media + 0.45);
        EXPECT_EQ(rep->isPlaying(), c.playingAfter) << "loop " << c.loop << " start " << c.start;
        // A playing sound is judged by its running time, a finished one by where its next playback
        // would start.
        if (c.playingAfter)
            EXPECT_NEAR(rep->currentTime(), c.positionAfter, 0.1);
        else
            EXPECT_DOUBLE_EQ(rep->timeToBeginPlaybackAt(), c.positionAfter) << "start " << c.start;
        EXPECT_EQ(playing() != nullptr, c.playingAfter) << "a finished sound leaves the shared controller";
        // The looping sound is still playing here and must be silent before the next row is shown.
        rep->stop();
    }
}

TEST_F(HXWAudioRepTest, PauseResumesWhereItWasAndNearTheEndRestarts) {
    Ref<HXWMovieInfo> info = soundOf(10);
    HXWAudioRep* rep = showOne(info);
    playAndSettle(rep);
    OBTestPump::runFor(2);
    rep->pause();
    EXPECT_TRUE(rep->isPaused());
    EXPECT_EQ(playing(), rep->mediaListener()) << "paused is still the playing medium";
    // The position is kept and compared after one more second of pause, which shows that time does
    // not run on while paused.
    const double at = rep->timeToBeginPlaybackAt();
    EXPECT_NEAR(at, 2.05, 0.05);
    OBTestPump::runFor(1);
    playAndSettle(rep);
    EXPECT_NEAR(rep->currentTime(), at + 0.05, 0.06);
    rep->stop();
    rep->changeCurrentTimeTo(9.85);  // stopped: where the next playback starts
    EXPECT_DOUBLE_EQ(rep->timeToBeginPlaybackAt(), 9.85);
    // 9.85 is 0.15 s from the end of 10 s. The value is kept as it was set, and the restart from 0
    // happens only when playback begins.
    playAndSettle(rep);
    EXPECT_LT(rep->currentTime(), 0.1) << "within 0.2 s of the end starts over";
}

TEST_F(HXWAudioRepTest, SeeksInFlightDropTheNextAndNonFiniteTimesAreRefused) {
    const std::string url = package.media("slow.m4a");
    OBFakeMediaDescription slow;
    slow.duration = 10;
    // A seek takes half a second here, long enough for the test to ask for others while it is
    // under way.
    slow.seekLatency = 0.5;
    OBFakePlaybackEngine::describe(url, slow);
    Ref<HXWMovieInfo> info = sound(context.get(), package, url, {{100, 50}, {200, 100}});
    HXWAudioRep* rep = showOne(info);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    rep->changeCurrentTimeTo(nan);
    rep->changeCurrentTimeTo(inf);
    EXPECT_EQ(rep->timeToBeginPlaybackAt(), 0);
    rep->changeCurrentTimeTo(4);
    EXPECT_EQ(rep->timeToBeginPlaybackAt(), 4) << "before playing: where it starts";
    rep->play();
    OBTestPump::runFor(0.6);  // the starting seek lands
    rep->changeCurrentTimeTo(6);
    EXPECT_TRUE(rep->isSeeking());
    rep->changeCurrentTimeTo(8);  // dropped
    rep->changeCurrentTimeTo(-inf);
    // The seek to 6 lands after 0.5 s, leaving about 0.05 s of playing. Had the seek to 8 been
    // queued, a seek would still be in flight at this point.
    OBTestPump::runFor(0.55);
    EXPECT_FALSE(rep->isSeeking());
    EXPECT_GE(rep->currentTime(), 6);
    EXPECT_LT(rep->currentTime(), 7) << "the dropped seek to 8 never ran";
    rep->stop();
}

TEST_F(HXWAudioRepTest, ASecondReaderStartStopsTheFirstAndEachStartIsAnnounced) {
    Ref<HXWMovieInfo> a = soundOf(10, {{0, 0}, {100, 100}}), b = soundOf(10, {{200, 0}, {100, 100}});
    display({a, b});
    HXWAudioRep *ra = repOf(a), *rb = repOf(b);
    ASSERT_TRUE(ra && rb);
    tapOnCanvas({50, 50});
    EXPECT_TRUE(ra->isPlaying());
    EXPECT_EQ(announced, 1);
    tapOnCanvas({250, 50});
    EXPECT_FALSE(ra->isPlaying());
    EXPECT_TRUE(rb->isPlaying());
    EXPECT_EQ(announced, 2);
    // The first list is empty and the second holds the first rep: the second start is announced
    // while the first medium still sounds, so the announcement comes before the first is stopped.
    EXPECT_EQ(soundingWhenAnnounced, (std::vector<std::vector<RVDRep*>>{{}, {ra}})) << "each start is announced before it sounds";
    EXPECT_EQ(playing(), rb->mediaListener());
}

// A sound started by autoplay runs beside the reader's own and is listed separately by the shared
// controller. The next start by the reader ends it.
TEST_F(HXWAudioRepTest, AutoplayLeavesTheReaderMediumAndAReaderStartSilencesIt) {
    Ref<HXWMovieInfo> reader = soundOf(10, {{0, 0}, {100, 100}}), automatic = soundOf(10, {{200, 0}, {100, 100}});
    automatic->setAutoplayConfig(HXWAutoplayConfig::makeWithAutoplayEnabled(true).get());
    display({reader, automatic});
    HXWAudioRep *r = repOf(reader), *a = repOf(automatic);
    r->autoplayStop();  // not playing: nothing
    EXPECT_EQ(announced, 0);
    tapOnCanvas({50, 50});
    a->autoplayStart();
    a->autoplayStart();  // already playing: nothing
    EXPECT_TRUE(r->isPlaying() && a->isPlaying());
    // One announcement for the tap and one for the first autoplay start. The repeated start adds
    // none.
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(HXWAVController::sharedController()->autoplayingTransportControllers().size(), 1u);
    tapOnCanvas({50, 50});  // pause
    // Resuming from a pause counts as a start by the reader and silences the automatic sound.
    tapOnCanvas({50, 50});  // a reader start again
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(HXWAVController::sharedController()->autoplayingTransportControllers().empty());
}

// The first three notices keep page 0, and the sound plays on whatever their reason. The fourth
// has the same reason as the first but page 1, so there it is the page that makes the difference.
TEST_F(HXWAudioRepTest, LeavingThePageStopsItScrollingWithinAndRotatingDoNot) {
    Ref<HXWMovieInfo> info = soundOf(60);
    HXWAudioRep* rep = showOne(info);
    const struct {
        std::string_view reason;
        uint64_t page;
        bool playing;
    } steps[] = {{HXVantageChangeReasonScrolling, 0, true},
                 {HXVantageChangeReasonRotation, 0, true},
                 {HXVantageChangeReasonWindowResize, 0, true},
                 {HXVantageChangeReasonScrolling, 1, false}};
    playAndSettle(rep);
    for (const auto& s : steps) {
        vantage(s.reason, s.page);
        EXPECT_EQ(rep->isPlaying(), s.playing) << s.reason << " " << s.page;
    }
    EXPECT_EQ(playing(), nullptr);
    playAndSettle(rep);
    rep->pause();
    vantage(HXVantageChangeReasonNavigation, 1);
    // isPlaying() is false for a paused medium anyway, so the shared controller is asked whether
    // it still holds one.
    EXPECT_EQ(playing(), nullptr) << "a paused medium is stopped by leaving too";
}

TEST_F(HXWAudioRepTest, AFileTheBookMayNotOpenPlaysNothing) {
    const std::string outside = "file://" + root.path() + "/secret.m4a";
    // The file really exists, so a missing file cannot be the cause of the silence.
    std::ofstream(root.path() + "/secret.m4a").put('\0');
    // Three kinds of address are refused: a file outside the package, a scheme other than file,
    // and a path that climbs out of its folder.
    for (const std::string& url : {outside, std::string("ftp://example.com/a.m4a"), package.media("../x.m4a")}) {
        Ref<HXWMovieInfo> info = sound(context.get(), package, url, {{100, 50}, {200, 100}});
        HXWAudioRep* rep = showOne(info);
        tapOnCanvas({200, 100});
        EXPECT_FALSE(rep->isPlaying()) << url;
        // The refusal comes early enough that no player is made, and the count below shows that no
        // start was announced either.
        EXPECT_FALSE(rep->player()) << url;
        EXPECT_EQ(playing(), nullptr) << url;
    }
    EXPECT_EQ(announced, 0);
}

// With a poster the whole frame takes taps. The second tap sends a plain sound back to its start,
// while it pauses a looping one.
TEST_F(HXWAudioRepTest, PosterTapsByLoop) {
    const struct {
        bool loop;
        bool playingAfterSecondTap, pausedAfter;
    } cases[] = {{false, true, false}, {true, false, true}};
    for (const auto& c : cases) {
        Ref<HXWMovieInfo> info = soundOf(30);
        info->setPosterImageData(RVPData::makeWithData_filename_context(OBData::fromString("poster"), "poster.png", context.get()));
        info->setLoopOption(c.loop);
        info->setStartTime(2);
        HXWAudioRep* rep = showOne(info);
        tapOnCanvas({110, 60});  // anywhere on a poster
        EXPECT_TRUE(rep->isPlaying());
        // From 2 s this brings the position to about 5 s, so a reading below 3 afterwards can only
        // come from the jump back.
        OBTestPump::runFor(3);
        tapOnCanvas({110, 60});
        EXPECT_EQ(rep->isPlaying(), c.playingAfterSecondTap) << "loop " << c.loop;
        EXPECT_EQ(rep->isPaused(), c.pausedAfter) << "loop " << c.loop;
        if (c.playingAfterSecondTap) {
            EXPECT_LT(rep->currentTime(), 3) << "jumped back to its start";
        }
        rep->stop();
    }
}

TEST_F(HXWAudioRepTest, RemovedMidPlayNothingFiresOnTheFreedWidget) {
    Ref<HXWMovieInfo> info = soundOf(5);
    HXWAudioRep* rep = showOne(info);
    // Weak references tell when the objects are gone without keeping them alive. The raw pointer
    // must not be used once the canvas is emptied.
    Weak<HXWAudioRep> weakRep(rep);
    Weak<HXWAVTransportController> controller(rep->mediaListener());
    playAndSettle(rep);
    // Leaves a seek just asked for, with the sound still playing, when the widget is removed.
    rep->changeCurrentTimeTo(3);
    display({});
    EXPECT_FALSE(controller.lock()) << "the transport controller goes with its layout";
    EXPECT_EQ(playing(), nullptr);
    OBTestPump::runFor(6);  // past the end, the seek and any timer
    EXPECT_FALSE(weakRep.lock());
}
