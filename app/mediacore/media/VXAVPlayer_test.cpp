/*
 * Drives a real player through loads, seeks, loops, stalls, interruptions and release, and checks
 * its state, the platform's position and the recorded messages at chosen clock times. Each test
 * gets a new player with a recorder as its delegate; load() describes a file, sets it and normally
 * waits until it is ready. Many checks sit just before and just after an expected event, so a
 * changed delay in the player shows up as a failure here. Tests with a table reuse one player for
 * all their rows and stop it in between where a row needs a new load. The audio session and the
 * now-playing centre are shared by the tests, unlike the player.
 */
#include "VXAVPlayer.h"

#include "app/mediacore/media/VXAVPlayerTestSupport.h"
#include "platform/media/OBAudioSession.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBMethod.h"
#include "platform/media/OBNowPlayingInfoCenter.h"
#include "app/mediacore/media/VXVideoView.h"

#include <cmath>

namespace {

// Answers only the state message.
class TStateOnly : public OBObject, public VXAVPlayerDelegate {
public:
    void playerStateChanged(VXAVPlayer*) override { ++states; }
    int states = 0;
};

struct AVPlayer : FakeMediaFixture {
    Ref<VXAVPlayer> player = VXAVPlayer::make();
    // Held here because the player keeps only a weak reference to its delegate.
    Ref<TPlayerRecorder> recorder = make<TPlayerRecorder>();

    AVPlayer() {
        // Has to come before setDelegate(), which reads once what the recorder answers.
        TPlayerRecorder::registerClass();
        player->setDelegate(recorder.get());
    }
    ~AVPlayer() override {
        // The player is null after the release test. Stopping here happens while the recorder is
        // still alive to hear it.
        if (player) player->stop();
    }
    // Pass false for wait to act on the player before the item is ready.
    void load(OBFakeMediaDescription d, bool wait = true) {
        player->setAssetURL(fakeURL("a", std::move(d)));
        if (wait) waitReady(player.get());
    }
    // Answers -1 when nothing is published, which a real position or rate of 0 cannot be mistaken
    // for.
    double nowPlaying(std::string_view key) {
        auto info = OBNowPlayingInfoCenter::defaultCenter()->nowPlayingInfo();
        return info ? (*info)[key].doubleValue() : -1;
    }
};

TEST_F(AVPlayer, ANewerTargetWaitsForTheSeekInFlightAndStartsHalfASecondAfterIt) {
    OBFakeMediaDescription d = lasting(60);
    // Each seek takes one second, so the one to 10 is still running when 30 is asked for at 0.3.
    d.seekLatency = 1;
    load(d);
    player->addTimeObserver(20);
    player->setCurrentTime(10);
    OBTestPump::runFor(0.3);
    player->setCurrentTime(30);
    // The answer is the target, though the platform has not even begun to seek there.
    EXPECT_EQ(player->currentTime(), 30);
    const size_t seeksBefore = engine(player.get())->seekCount();
    // The clock now stands at 1.1. The first seek is over, but the second must not have started
    // yet.
    OBTestPump::runFor(0.8);  // the seek to 10 finished at 1.0
    EXPECT_EQ(engine(player.get())->seekCount(), seeksBefore);
    // At 1.6 the second seek, begun at 1.5, is in flight and ends at 2.5.
    OBTestPump::runFor(0.5);  // 0.5 s after it, the seek to 30 starts
    EXPECT_EQ(engine(player.get())->seekCount(), seeksBefore + 1);
    // Nothing is reported on the way: the passing stop at 10 lies before the observed 20, and the
    // seek beyond it has not landed.
    EXPECT_TRUE(recorder->heard("time").empty());
    EXPECT_EQ(player->currentTime(), 30);  // still seeking
    OBTestPump::runFor(1.1);
    EXPECT_EQ(platformTime(player.get()), 30);
    EXPECT_EQ(recorder->heard("time"), Strings{"time 20"});  // the forced trigger, once the target is reached
    EXPECT_EQ(nowPlaying(OBNowPlayingInfoPropertyElapsedPlaybackTime), 30);
}

TEST_F(AVPlayer, ATimeSetBeforeReadinessIsSoughtOnceReadyWithoutPlaying) {
    load(lasting(60, 2), false);
    player->setCurrentTime(12);
    OBTestPump::runFor(1);
    // The item needs two seconds to get ready, so after one second the target is only remembered.
    EXPECT_EQ(engine(player.get())->seekCount(), 0u);
    waitReady(player.get());
    OBTestPump::runFor(0.1);
    EXPECT_EQ(platformTime(player.get()), 12);
    EXPECT_FALSE(player->isPlaying());
    // Carrying out the remembered seek is not a play, so the player has not left its first state.
    EXPECT_EQ(player->state(), VXAVPlayerStateIdle);
}

TEST_F(AVPlayer, PlayAskedBeforeReadinessPlaysFromWhereItWasAskedToStand) {
    enum How { Plain, SetTimeFirst, PlayFrom };
    struct Case {
        How how;
        double start, expected;
    };
    // A plain play starts at the start time given with the URL, 0 or 7. A time set before play, or
    // given to playFrom(), decides the position in the other two rows.
    const Case cases[] = {{Plain, 0, 0}, {Plain, 7, 7}, {SetTimeFirst, 0, 12}, {PlayFrom, 0, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.how));
        player->stop();
        // Each row gets its own file name, such as p00 and p07. With a shared name the URL could
        // equal the current one, and the start time would be dropped.
        player->setAssetURL_withStartTime(fakeURL("p" + std::to_string(int(c.how)) + std::to_string(int(c.start)), lasting(60, 1)), c.start);
        if (c.how == SetTimeFirst) player->setCurrentTime(12);
        if (c.how == PlayFrom)
            player->playFrom(12);
        else
            player->play();
        EXPECT_TRUE(player->playbackPending());
        waitReady(player.get());
        // Just enough for the pending play to take hold; the tolerance below allows for the moment
        // already played.
        OBTestPump::runFor(0.01);
        EXPECT_TRUE(player->isPlaying());
        EXPECT_FALSE(player->playbackPending());
        EXPECT_NEAR(platformTime(player.get()), c.expected, 0.02);
    }
}

TEST_F(AVPlayer, LoopsRestartThatManyTimesThenStopAndReportTheEnd) {
    struct Case {
        int32_t loops;
        double runFor;
        bool playingAfter;
    };
    // A one-second item with two loops plays three times and ends at 3.0, so it is still playing
    // at 2.9 and stopped at 3.2. With -1 it is still going after ten restarts.
    const Case cases[] = {{2, 2.9, true}, {2, 3.2, false}, {-1, 10.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loops);
        recorder->lines.clear();
        // load() uses the same URL for each row, and a URL equal to the current one would be no
        // new load, so the old asset has to go first.
        player->stop();
        load(lasting(1));
        player->setLoops(c.loops);
        player->play();
        OBTestPump::runFor(c.runFor);
        EXPECT_EQ(player->isPlaying(), c.playingAfter);
        EXPECT_EQ(recorder->heard("ended").size(), c.playingAfter ? 0u : 1u);
    }
}

TEST_F(AVPlayer, AnEndTimeStopsThenReportsTheFinishedUpdateAndTheEnd) {
    load(lasting(10));
    TNotificationCount stopped(VXAVPlayerNotification_PlaybackStopped, player.get());
    player->setEndTime(4.5);
    player->play();
    // One hundredth short of the end time; the next step of 0.02 crosses 4.5.
    OBTestPump::runFor(4.49);
    EXPECT_TRUE(player->isPlaying());
    // Drops the messages from loading and starting, so only those of the ending remain.
    recorder->lines.clear();
    OBTestPump::runFor(0.02);
    EXPECT_EQ(player->state(), VXAVPlayerStateStopped);
    EXPECT_EQ(stopped.count, 1);
    EXPECT_EQ(player->asset(), nullptr);
    Strings ends;
    for (const auto& l : recorder->lines)
        if (l == "stopped" || l == "ended" || l.starts_with("finished")) ends.push_back(l);
    // The order matters to a delegate: the item is stopped before the final update and the end are
    // reported. That update gives the full duration as its elapsed time, 10 of 10, even though
    // playing stopped at 4.5.
    EXPECT_EQ(ends, (Strings{"stopped", "finished 10 10", "ended"}));
}

TEST_F(AVPlayer, AFadeTooShortToHearStartsAtOnceAtThePlaybackRate) {
    struct Case {
        double fade;
        float expectedRate;
    };
    // The first row asks for 1.5 but gets the playback rate of 1.0, as the fade is skipped. The
    // second is a real fade and runs at the rate asked for.
    const Case cases[] = {{0.005, 1.0f}, {1.0, 1.5f}};
    for (const auto& c : cases) {
        player->stop();
        load(lasting(60));
        player->fadeIn_time(1.5f, c.fade);
        // Only the skipped fade promises the rate on return; the longer one is checked after the
        // clock has moved.
        if (c.fade < 0.01) {
            EXPECT_EQ(player->platformPlayer()->rate(), c.expectedRate);
        }
        OBTestPump::runFor(0.1);
        EXPECT_EQ(player->platformPlayer()->rate(), c.expectedRate);
    }
}

TEST_F(AVPlayer, StopFromPausedDoesNotRewindAndStopWhenStoppedPostsNothing) {
    load(lasting(60));
    TNotificationCount stopped(VXAVPlayerNotification_PlaybackStopped, player.get());
    player->play();
    OBTestPump::runFor(2);
    player->pause();
    OBTestPump::drain();
    EXPECT_EQ(player->state(), VXAVPlayerStatePaused);
    const size_t seeks = engine(player.get())->seekCount();
    OBFakePlaybackEngine* e = engine(player.get());
    // Keeps the item alive past stop(), because e is a bare pointer taken from it and is read
    // again below.
    Ref<OBPlayerItem> item = player->currentItem();
    player->stop();
    EXPECT_EQ(stopped.count, 1);
    EXPECT_EQ(e->seekCount(), seeks);  // no seek to 0 from paused
    EXPECT_EQ(recorder->heard("stopped").size(), 1u);
    // The second stop must add neither a notification nor a delegate message, so both counts stay
    // at 1.
    player->stop();
    EXPECT_EQ(stopped.count, 1);
    EXPECT_EQ(recorder->heard("stopped").size(), 1u);
    EXPECT_EQ(player->state(), VXAVPlayerStateStopped);
}

TEST_F(AVPlayer, TheForcedTriggerReportsTheLatestObservedTimeAtOrBeforeThePosition) {
    struct Case {
        std::vector<double> times;
        double at;
        Strings expected;
    };
    // An observed time equal to the position counts, as 10 at 10 shows, and a position before all
    // of them reports none. In the last row 10 was added before 5, and landing on 7 reports
    // nothing, so the order of adding is part of the behaviour.
    const Case cases[] = {{{5, 10, 20}, 12, {"time 10"}},
                          {{5, 10, 20}, 10, {"time 10"}},
                          {{5, 10, 20}, 3, {}},
                          {{5, 10, 20}, 25, {"time 20"}},
                          {{10, 5}, 7, {}}};
    // One load serves all rows, since each sets its own times and position. The player never plays
    // here, so any report comes from the seek.
    load(lasting(60));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        player->removeAllTimeObservers();
        for (double t : c.times) player->addTimeObserver(t);
        recorder->lines.clear();
        player->setCurrentTime(c.at);
        OBTestPump::runFor(0.1);
        EXPECT_EQ(recorder->heard("time"), c.expected);
    }
}

TEST_F(AVPlayer, FastSeeksStopAtBothEnds) {
    struct Case {
        double from;
        bool forward;
        double lands;
    };
    const Case cases[] = {{97, true, 100}, {4, false, 0}};
    load(lasting(100));
    // The forward skip can stop at 100 only once the duration is known.
    OBTestPump::runUntil([&] { return player->duration() == 100; });
    for (const auto& c : cases) {
        // Keeps playback out of it, so the position can be compared exactly after the clock has
        // moved.
        player->setPlayWhileSeeking(false);
        player->setCurrentTime(c.from);
        OBTestPump::runFor(0.1);
        player->singleSkip(c.forward);
        EXPECT_EQ(player->currentTime(), c.lands);
        OBTestPump::runFor(0.1);
        EXPECT_EQ(platformTime(player.get()), c.lands);
    }
    player->setCurrentTime(50);
    OBTestPump::runFor(0.1);
    player->startSeek(true);
    // Two delays of 0.8 plus a small margin: steps fall at 0.8 and 1.6, and a third would need
    // 2.4. Two steps of 10 take 50 to 70.
    OBTestPump::runFor(0.8 * 2 + 0.05);
    EXPECT_EQ(player->skipStepCount(), 2u);
    player->endSeek();
    EXPECT_EQ(player->currentTime(), 70);
}

TEST_F(AVPlayer, HeadphonesPulledBeforeAnInterruptionKeepItFromResuming) {
    using Port = OBAudioSessionPortDescription;
    auto* session = OBAudioSession::sharedInstance();
    for (bool pulled : {false, true}) {
        SCOPED_TRACE(pulled);
        // Each round starts with headphones connected, because the session is shared and the round
        // with the pull leaves it on the speaker.
        session->changeRoute({Port::make(std::string(OBAudioSessionPortHeadphones), "Headphones")},
                             OBAudioSessionRouteChangeReasonNewDeviceAvailable);
        player->stop();
        load(lasting(600));
        player->play();
        OBTestPump::runFor(5);
        if (pulled) {
            session->changeRoute({Port::make(std::string(OBAudioSessionPortBuiltInSpeaker), "Speaker")},
                                 OBAudioSessionRouteChangeReasonOldDeviceUnavailable);
            // The route change must be handled before the interruption begins, or the test would
            // not show which of them prevents the resume.
            OBTestPump::drain();
        }
        session->beginInterruption();
        OBTestPump::drain();
        EXPECT_FALSE(player->isPlaying());
        // Both rounds end the interruption in the same way, so only the pulled headphones can make
        // the difference below.
        session->endInterruption(true);
        OBTestPump::drain();
        EXPECT_EQ(player->isPlaying(), !pulled);
    }
}

TEST_F(AVPlayer, ADelegateHearsOnlyTheMessagesItAnswers) {
    static bool once = [] {
        // Only the state message is registered; the others exist as inherited empty methods, but
        // the player must not send them.
        OBRegistry::shared().def<TStateOnly, OBObject>("TStateOnly").adopts("VXAVPlayerDelegate").exposed("playerStateChanged:", &TStateOnly::playerStateChanged);
        return true;
    }();
    (void)once;
    auto partial = make<TStateOnly>();
    player->setDelegate(partial.get());
    // The observed time and the end time give the player reasons to send messages that this
    // delegate does not answer.
    player->addTimeObserver(0.5);
    player->setEndTime(2);
    load(lasting(3));  // an unrecognised message would raise
    player->play();
    OBTestPump::runFor(3);
    EXPECT_EQ(player->state(), VXAVPlayerStateStopped);
    EXPECT_EQ(partial->states, 2);  // from idle to playing, then stopped
}

TEST_F(AVPlayer, AFailedItemStopsDropsThePlatformPlayerThenReportsTheError) {
    OBFakeMediaDescription d = lasting(10, 0.5);
    // The item fails at 0.5 s, while the play asked for below is still pending.
    d.failure = OBError::make("T", 7, "broken");
    load(d, false);
    player->play();
    OBTestPump::runFor(1);
    EXPECT_EQ(player->platformPlayer(), nullptr);
    EXPECT_EQ(player->state(), VXAVPlayerStateStopped);
    Strings tail;
    for (const auto& l : recorder->lines)
        if (l == "stopped" || l.starts_with("error")) tail.push_back(l);
    // The stop comes first, so a delegate that hears the error finds a player that has already
    // stopped.
    EXPECT_EQ(tail, (Strings{"stopped", "error 7"}));
    load(lasting(5));  // usable again, on a new platform player
    EXPECT_NE(player->platformPlayer(), nullptr);
}

TEST_F(AVPlayer, ReleasingAPlayingPlayerSendsNothingThatHandsItOut) {
    load(lasting(60));
    player->play();
    OBTestPump::runFor(1);
    // Observing with no object catches posts from any player, which is needed once this one is
    // gone.
    TNotificationCount stopped(VXAVPlayerNotification_PlaybackStopped, nullptr);
    TNotificationCount states(VXAVPlayerNotification_StateChanged, nullptr);
    // Holds the platform player past the release, so its rate and item can still be checked.
    Ref<OBPlayer> platform = player->platformPlayer();
    recorder->lines.clear();
    // Drops the fixture's reference while playing, so the destructor has to do the ending without
    // stop()'s messages.
    player = nullptr;
    OBTestPump::runFor(1);
    EXPECT_EQ(stopped.count, 0);
    EXPECT_EQ(states.count, 0);
    EXPECT_TRUE(recorder->lines.empty());
    EXPECT_EQ(platform->rate(), 0);
    EXPECT_EQ(platform->currentItem(), nullptr);
}

TEST_F(AVPlayer, RegistersWhatIsFoundByName) {
    OBClass* cls = obClassOf<VXAVPlayer>();
    const OBMethod* isPlaying = cls->lookupMethod(obSel("isPlaying"));
    ASSERT_NE(isPlaying, nullptr);
    EXPECT_EQ(isPlaying->returnEncoding(), "B");
    load(lasting(5));
    player->play();
    OBTestPump::drain();
    EXPECT_TRUE(obValueForKey(player.get(), "isPlaying").boolValue());
    // Declared before the token, so it outlives the observation whose block writes into it.
    std::vector<bool> heard;
    auto token = obObserve(player.get(), "castwayVideoActive", OBKeyValueObservingOptionNew,
                           [&](OBObject*, const OBDictionary& ch) { heard.push_back(ch["new"].boolValue()); });
    OBAudioSession::sharedInstance()->changeRoute(
        {OBAudioSessionPortDescription::make(std::string(OBAudioSessionPortCastway), "Living room")},
        OBAudioSessionRouteChangeReasonNewDeviceAvailable);
    OBTestPump::drain();
    // One route change gives exactly one notice; a repeated one with the same value would fail
    // here.
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_TRUE(player->videoView()->castwayActive());
    // Takes the shared session off the external route, so the tests that run later do not start on
    // it.
    OBAudioSession::sharedInstance()->changeRoute({}, OBAudioSessionRouteChangeReasonOldDeviceUnavailable);
    OBTestPump::drain();
}

}  // namespace

TEST_F(AVPlayer, AStallIsLoadStateTwoAndRefillingResumesOnlyWhatWasPlaying) {
    for (bool pausedDuringStall : {false, true}) {
        SCOPED_TRACE(pausedDuringStall);
        player->stop();
        OBFakeMediaDescription d = lasting(60);
        // Playing runs dry at 3 s for two seconds, and the next line makes the platform rate drop
        // as well.
        d.stalls = {{3, 2}};
        d.stallStopsRate = true;
        player->setAssetURL(fakeURL(pausedDuringStall ? "stall-paused" : "stall", d));
        waitReady(player.get());
        player->play();
        OBTestPump::runFor(3.5);
        EXPECT_EQ(player->loadState(), VXAVPlayerLoadStateStalled);
        // Nobody has called pause() yet; the state follows the platform rate down.
        EXPECT_EQ(player->state(), VXAVPlayerStatePaused);
        // The state is already Paused, yet this call must still count, because it cancels the
        // resume that would come with the refill.
        if (pausedDuringStall) player->pause();
        recorder->lines.clear();
        OBTestPump::runFor(2);  // the buffer refills at 5
        EXPECT_EQ(player->loadState(), VXAVPlayerLoadStatePlayable);
        EXPECT_EQ(player->isPlaying(), !pausedDuringStall);
        EXPECT_EQ(recorder->heard("load"), Strings{"load 1"});
        OBTestPump::runFor(1);
        // The clock is at 6.5 and the buffer came back at 5, so a resumed player has moved on 1.5
        // s from 3 to 4.5. The paused one is still at 3.
        EXPECT_NEAR(platformTime(player.get()), pausedDuringStall ? 3 : 4.5, 0.02);
    }
}

TEST_F(AVPlayer, AnItemEndingWhileScrubbingStaysAndEndingTheScrubResumesOnlyWhatWasPlaying) {
    for (bool wasPlaying : {true, false}) {
        SCOPED_TRACE(wasPlaying);
        player->stop();
        load(lasting(2));
        // Counting starts after the stop() that opens each round, so that one is not included.
        TNotificationCount stopped(VXAVPlayerNotification_PlaybackStopped, player.get());
        player->play();
        OBTestPump::runFor(1);
        if (!wasPlaying) player->pause();
        player->setScrubbing(true);
        // Lands exactly on the two-second duration, which would end the item if the player were
        // not scrubbing.
        player->setCurrentTime(2);  // the scrubber drags to the end
        OBTestPump::runFor(0.5);
        EXPECT_NE(player->asset(), nullptr) << "the end does nothing while scrubbing";
        EXPECT_EQ(stopped.count, 0);
        EXPECT_TRUE(recorder->heard("ended").empty());
        player->setCurrentTime(0.5);
        // Longer than the half second that a new target may have to wait after the last seek.
        OBTestPump::runFor(0.6);
        player->setScrubbing(false);
        OBTestPump::drain();
        EXPECT_EQ(player->isPlaying(), wasPlaying);
    }
}

TEST_F(AVPlayer, TheCurrentURLWithAStartTimeIsNoNewLoadAndTheTimeIsDropped) {
    Ref<OBURL> url = fakeURL("same", lasting(60));
    player->setAssetURL_withStartTime(url, 5);
    waitReady(player.get());
    OBTestPump::runFor(0.1);
    // Loading with a start time does not play, so the position can be compared exactly.
    EXPECT_EQ(platformTime(player.get()), 5);
    Ref<OBPlayerItem> item = player->currentItem();
    // A new URL object with the same text: equality goes by the address, not by the object.
    player->setAssetURL_withStartTime(OBURL::URLWithString(url->absoluteString()), 20);
    OBTestPump::runFor(0.1);
    EXPECT_EQ(player->currentItem(), item);
    EXPECT_EQ(platformTime(player.get()), 5);
    // The dropped start time does not reach the next asset either.
    player->setAssetURL(fakeURL("other", lasting(60)));
    waitReady(player.get());
    OBTestPump::runFor(0.1);
    // If the dropped 20 were still remembered, it would show up here as the other file's position.
    EXPECT_EQ(platformTime(player.get()), 0);
}

TEST_F(AVPlayer, ARateSetWhilePlayingAppliesAtOnceAndOnlyAtThePlayOtherwise) {
    load(lasting(60));
    player->setPlaybackRate(1.5f);
    EXPECT_EQ(player->platformPlayer()->rate(), 0) << "not playing: only stored";
    player->play();
    EXPECT_EQ(player->platformPlayer()->rate(), 1.5f);
    OBTestPump::drain();
    player->setPlaybackRate(2.0f);
    EXPECT_EQ(player->platformPlayer()->rate(), 2.0f);
    // The published rate has to follow too, as the system works out the elapsed time from it.
    EXPECT_EQ(nowPlaying(OBNowPlayingInfoPropertyPlaybackRate), 2.0);
    OBTestPump::runFor(1);
    // Draining does not move the clock, so none of this second was played at 1.5, and one second
    // at 2.0 gives 2.
    EXPECT_NEAR(platformTime(player.get()), 2, 0.02);
}

TEST_F(AVPlayer, AStillFrameWithNoAssetWritesTheLogLineAndAnswersNone) {
    // Has to exist before the call, since it catches only what is logged while it lives.
    OBLogCapture log;
    EXPECT_EQ(player->stillFrameAt_maxSize_scale(0, {32, 18}, 1), nullptr);
    EXPECT_TRUE(log.contains("VXAVPlayer::stillFrameAt error: "));
}
