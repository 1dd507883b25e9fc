/*
 * Drives the skip controller against a fake player and a clock the tests advance by hand, then
 * checks the player's position, the controller's state and the messages its delegate got. Each
 * fixture test starts with a one-hour book playing at 1000 s and skip times of 15 s forward and 30
 * s back. Runs are opened and closed by the test itself, and the steps between come from moving
 * the clock. The last test leaves the controller out and checks the damping toggle alone.
 */
#include "DXAudiobookSkipController.h"

#include "app/mediacore/media/VXAVPlayerTestSupport.h"
#include "app/mediacore/media/VXMediaTestItems.h"
#include "app/mediacore/media/VXPlayerManifest.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/dispatch/OBClock.h"
#include "platform/media/OBRemoteCommandCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each callback down as a short string in the order of the calls, so one list serves for
// checks of order (front, back) and of number (count). The cover flag shows as a suffix, and a
// step carries its count per update, as in "step 1".
struct TSkipDelegate : OBObject, DXAudiobookSkipControllerDelegate {
    std::vector<std::string> events;
    void audiobookSkipControllerWillBeginSkippingInDirection_skippingWithCover_skipController(int32_t direction, bool cover,
                                                                                              DXAudiobookSkipController*) override {
        events.push_back("begin " + std::to_string(direction) + (cover ? " cover" : ""));
    }
    void audiobookSkipControllerWillPause(DXAudiobookSkipController*) override { events.push_back("pause"); }
    void audiobookSkipControllerShouldIncrementRepeatCount(DXAudiobookSkipController*) override { events.push_back("repeat"); }
    void audiobookSkipControllerUpdateSkipCountPerUpdate_skipController(int64_t count, DXAudiobookSkipController*) override {
        events.push_back("step " + std::to_string(count));
    }
    void audiobookSkipControllerDidEndSkippingWithCover_skipController(bool cover, DXAudiobookSkipController*) override {
        events.push_back(std::string("end") + (cover ? " cover" : ""));
    }
    size_t count(const std::string& e) const { return size_t(std::count(events.begin(), events.end(), e)); }
};

// The members are built in the order written, so the temporary root exists before the player and
// outlives it. The delegate reference here is the one that keeps the delegate alive, since the
// controller holds it weakly.
struct SkipController : FakeMediaFixture {
    OBTemporaryDeviceRoot root;  // the skip intervals are preferences: this test's own
    Ref<OBURL> file = fakeURL("book", lasting(3600));
    Ref<TItem> book = TItem::make("Book", 3600, {TChapter::make("A", 0, 3600, file, 0)});
    Ref<VXMediaPlayer> player = VXMediaPlayer::make();
    Ref<TSkipDelegate> delegate = adopt(new TSkipDelegate);
    Ref<DXAudiobookSkipController> skip;

    void SetUp() override {
        TMediaRecorder::registerClasses();
        // The two times differ, so a step that took the wrong direction's setting would land in
        // the wrong place. They must be stored before updateSkipInterval reads them below.
        OBUserDefaults::standardUserDefaults()->setInteger(15, DXAudiobookSkipForwardDefaultsKey);
        OBUserDefaults::standardUserDefaults()->setInteger(30, DXAudiobookSkipBackwardDefaultsKey);
        player->setManifest(VXPlayerManifest::manifestWithItems({book}));
        waitReady(player.get());
        // At 1000 s of 3600 there is room both ways for the longest run here, 135 s, so no step is
        // cut short by an end of the book.
        player->setCurrentMediaTime(1000);
        settle();
        player->play();
        settle();
        skip = DXAudiobookSkipController::makeWithMediaPlayer(player);
        skip->setDelegate(delegate.get());
        skip->updateSkipInterval();
    }
    void TearDown() override {
        // Drops a run or seek a test left open, without resuming playback, before the player is
        // stopped.
        skip->reset();
        player->stop();
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(DXAudiobookSkipForwardDefaultsKey);
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(DXAudiobookSkipBackwardDefaultsKey);
    }
    // Lets pending player work run, so that the state read next reflects the last change.
    void settle() {
        OBTestPump::drain();
        OBTestPump::runFor(0.01);
    }
    // The target of the steps so far: the player's media time.
    double position() { return player->currentMediaTime(); }
};

TEST_F(SkipController, AHeldButtonStepsFasterAfterTheSixthStep) {
    EXPECT_TRUE(skip->fxPlayer());  // the click resource is there
    const double start = position();
    skip->startSkip_cover(true, false);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(skip->isSkipping());
    EXPECT_EQ(skip->skipStepCount(), 0u);  // no step at the press
    // With a period of 0.4 s the first six steps fall at 0.4, 0.8 and so on to 2.4 s; the next
    // come 0.2 s apart, at 2.6, 2.8 and 3.0 s. The checks sit just beside these moments, and 3.1 s
    // therefore gives nine.
    struct Case {
        double at;  // seconds after the press
        uint64_t steps;
    } cases[] = {{0.39, 0}, {0.41, 1}, {2.41, 6}, {2.59, 6}, {2.61, 7}, {3.1, 9}};
    double elapsed = 0;
    for (const auto& c : cases) {
        // The table holds times since the press but advance takes a difference: going from 0.41 to
        // 2.41 moves the clock by 2 s.
        OBClock::shared().advance(c.at - elapsed);
        elapsed = c.at;
        EXPECT_EQ(skip->skipStepCount(), c.steps) << c.at;
    }
    EXPECT_NEAR(position() - start, 9 * 15, 1e-6);
    skip->endSkip();
    settle();
    // Playback may still be starting after the release, so a pending start counts as resumed.
    EXPECT_TRUE(player->isPlaying() || player->playbackPending());
    EXPECT_FALSE(skip->isSkipping());
    EXPECT_EQ(delegate->events.front(), "begin 1");
    EXPECT_EQ(delegate->events[1], "pause");
    // Counted after the release, so this also shows that endSkip adds no step to a run that has
    // already stepped.
    EXPECT_EQ(delegate->count("step 1"), 9u);
    EXPECT_EQ(delegate->count("repeat"), 9u);
    EXPECT_EQ(delegate->events.back(), "end");
}

// The release comes before the first period ends, so endSkip itself makes the step. The distance
// is the skip time times the rate: 30 × 1 back, 15 × 2 = 30 forward, 30 × 0.5 = 15 back. The step
// count is 1 after every tap because each run counts afresh.
TEST_F(SkipController, ATapIsOneStepBackAndScalesWithTheRate) {
    struct Case {
        float rate;
        bool forward;
        double moved;
    } cases[] = {{1, false, -30}, {2, true, 30}, {0.5f, false, -15}};
    for (const auto& c : cases) {
        player->setPlaybackRate(c.rate);
        settle();
        const double start = position();
        skip->startSkip_cover(c.forward, true);
        skip->endSkip();
        settle();
        EXPECT_NEAR(position() - start, c.moved, 0.05) << c.rate;  // playing again while it settles
        EXPECT_EQ(skip->skipStepCount(), 1u);
        OBClock::shared().advance(1.5);  // past the damping
    }
    EXPECT_EQ(delegate->events.back(), "end cover");
}

// Taps about 0.3 s apart stay within the toggle's cooling period of at least 1 s, so a later press
// that finds the player paused by an earlier one cannot overwrite the remembered true. The closing
// wait of 6 s exceeds the longest possible period, 5 s, so the write after it is taken however far
// the burst stretched it.
TEST_F(SkipController, ABurstOfTapsKeepsPlayingAcrossItsOwnPauses) {
    for (int tap = 0; tap < 5; ++tap) {
        skip->startSkip_cover(true, false);
        EXPECT_TRUE(skip->wasPlayingBeforeSkipSeek()) << tap;
        skip->endSkip();
        settle();
        OBClock::shared().advance(0.3);
        EXPECT_TRUE(player->isPlaying() || player->playbackPending()) << tap;
    }
    // Released long after the last tap the toggle takes the new value again.
    OBClock::shared().advance(6);
    skip->wasPlaying()->setValue(false);
    EXPECT_FALSE(skip->wasPlaying()->value());
}

TEST_F(SkipController, StepsAfterTheScreenWentDoNothing) {
    skip->startSkip_cover(true, false);
    OBClock::shared().advance(0.41);
    const double after = position();
    // Releases the delegate after one step. The next timer step finds it gone, ends the run and
    // drops the timer without moving the player.
    delegate = nullptr;  // the screen goes
    OBClock::shared().advance(2);
    EXPECT_EQ(position(), after);
    EXPECT_FALSE(skip->isSkipping());
    EXPECT_FALSE(skip->skipTimer());
}

TEST_F(SkipController, RemoteSkipsAndSeeksNeedAnIdleController) {
    const double start = position();
    skip->singleSkip_interval(true, 10);
    EXPECT_NEAR(position() - start, 10, 1e-6);
    EXPECT_EQ(skip->forwardSkipTime(), 15);  // the interval was only for that step
    // An interval that is not finite, or is absurdly large, falls back to the configured 15 s.
    for (double outside : {double(NAN), double(INFINITY), 1e300}) {
        const double before = position();
        skip->singleSkip_interval(true, outside);
        EXPECT_NEAR(position() - before, 15, 1e-6) << outside;
    }
    skip->startSeek(true);
    EXPECT_TRUE(skip->isSeeking());
    skip->startSkip_cover(true, false);  // ignored while seeking
    EXPECT_FALSE(skip->isSkipping());
    skip->endSeekIfSeeking();
    EXPECT_FALSE(skip->isActive());
    // Neither the single skips, the seek nor the refused press announces the start of a run.
    EXPECT_EQ(std::count(delegate->events.begin(), delegate->events.end(), "begin 1"), 0);
    EXPECT_EQ(OBRemoteCommandCenter::sharedCommandCenter()->skipBackwardCommand()->preferredIntervals, std::vector<double>{30});
    EXPECT_EQ(skip->forwardSkipString(), "15");
}

TEST(DXDampingToggle, WritesWithinTheCoolingPeriodAreRejectedAndLengthenIt) {
    OBManualClockScope clock{1000};
    Ref<DXDampingToggle> toggle = DXDampingToggle::makeWithValue(false);
    toggle->setValue(true);  // the first write is always taken
    EXPECT_TRUE(toggle->value());
    struct Case {
        double after;
        bool write, value;
        double period;
    } cases[] = {{0.5, false, true, 1.1}, {1.0, false, true, 1.2}, {1.3, false, false, 1.0}, {0.2, true, false, 1.1}};
    for (const auto& c : cases) {
        OBClock::shared().advance(c.after);
        toggle->setValue(c.write);
        EXPECT_EQ(toggle->value(), c.value) << c.after;
        EXPECT_NEAR(toggle->coolingPeriod(), c.period, 1e-9) << c.after;
    }
    // With the clock still, all hundred writes are rejected; 1.1 + 100 × 0.1 would be 11.1 s, so
    // the period stops at its maximum of 5 s.
    for (int i = 0; i < 100; ++i) toggle->setValue(true);
    EXPECT_EQ(toggle->coolingPeriod(), 5.0);
    EXPECT_FALSE(toggle->value());
}

}  // namespace
