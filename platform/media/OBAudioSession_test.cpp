/*
 * Drives the shared session as the device would and checks what observers and players make of it,
 * with the players running on the fake engine. The session is one object for the whole process, so
 * a category, route or volume set in one test is still there in the next. Events sent from the
 * main thread are delivered before the call returns, which is why the interruption and route tests
 * check their results without waiting.
 */
#include "OBAudioSession.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Records the names of the chosen notifications in the order they arrive. Its blocks hold a
// pointer to it, so the destructor removes every observer before the object goes.
struct Heard {
    std::vector<std::string> names;
    std::vector<Ref<OBObject>> tokens;
    explicit Heard(std::initializer_list<std::string_view> which) {
        for (auto name : which)
            tokens.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                name, OBAudioSession::sharedInstance(), nullptr, [this](OBNotification* n) { names.push_back(n->name()); }));
    }
    ~Heard() {
        for (auto& t : tokens) OBNotificationCenter::defaultCenter()->removeObserver(t.get());
    }
};

// The default description is ready without delay, yet readiness still comes through the main
// queue, so the queue is pumped before play is called.
Ref<OBPlayer> playingPlayer() {
    OBFakePlaybackEngine::describe("session", {});
    Ref<OBPlayer> p = OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithURL(OBURL::URLWithString("vyn-fake-media:session")));
    OBTestPump::runUntil([&] { return p->currentItem()->status() == OBPlayerItemStatusReadyToPlay; });
    p->play();
    return p;
}

TEST(OBAudioSession, AnInterruptionWarnsThenPausesThePlayers) {
    Ref<OBPlayer> player = playingPlayer();
    Heard heard({OBPlayerPlaybackWasInterruptedNotification, OBAudioSessionInterruptionNotification});
    // Not a rate the test expects, so a warning that never came would fail the check.
    float rateWhenWarned = -1;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBPlayerPlaybackWasInterruptedNotification, nullptr, nullptr, [&](OBNotification*) { rateWhenWarned = player->rate(); });
    OBAudioSession::sharedInstance()->beginInterruption();
    EXPECT_EQ(heard.names, (std::vector<std::string>{std::string(OBPlayerPlaybackWasInterruptedNotification),
                                                     std::string(OBAudioSessionInterruptionNotification)}));
    EXPECT_EQ(rateWhenWarned, 1);  // still playing when warned, so a player can remember it
    EXPECT_EQ(player->rate(), 0);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST(OBAudioSession, TheEndOfAnInterruptionSaysWhetherToResume) {
    for (bool resume : {true, false}) {
        OBDictionary info;
        auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            OBAudioSessionInterruptionNotification, nullptr, nullptr, [&](OBNotification* n) { info = n->userInfo(); });
        OBAudioSession::sharedInstance()->endInterruption(resume);
        EXPECT_EQ(info[OBAudioSessionInterruptionTypeKey].longLongValue(), OBAudioSessionInterruptionTypeEnded);
        // Only the resume bit is looked at: 1 & 1 gives 1 when resuming, 0 & 1 gives 0 when not.
        EXPECT_EQ(info[OBAudioSessionInterruptionOptionKey].longLongValue() & OBAudioSessionInterruptionOptionShouldResume,
                  resume ? 1 : 0);
        // Removed in each pass, because the block writes to an info that ends with the pass.
        OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    }
}

TEST(OBAudioSession, RouteChangesCarryTheOldRouteAndMoveVideoToAWirelessRoute) {
    OBAudioSession* session = OBAudioSession::sharedInstance();
    Ref<OBPlayer> player = playingPlayer();
    // Headphones go in before the observer is added, so the next change has a known route to
    // report as the previous one.
    session->changeRoute({OBAudioSessionPortDescription::make(std::string(OBAudioSessionPortHeadphones), "Headphones")},
                         OBAudioSessionRouteChangeReasonNewDeviceAvailable);
    OBDictionary info;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBAudioSessionRouteChangeNotification, nullptr, nullptr, [&](OBNotification* n) { info = n->userInfo(); });
    session->changeRoute({OBAudioSessionPortDescription::make(std::string(OBAudioSessionPortCastway), "Lounge")},
                         OBAudioSessionRouteChangeReasonOldDeviceUnavailable);
    EXPECT_EQ(info[OBAudioSessionRouteChangeReasonKey].longLongValue(), OBAudioSessionRouteChangeReasonOldDeviceUnavailable);
    auto previous = info[OBAudioSessionRouteChangePreviousRouteKey].objectAs<OBAudioSessionRouteDescription>();
    ASSERT_TRUE(previous);
    EXPECT_TRUE(previous->hasOutputOfType(OBAudioSessionPortHeadphones));
    EXPECT_TRUE(player->castwayVideoActive());
    EXPECT_EQ(player->castwayRouteName(), "Lounge");
    // The route is still Castway here; refusing external playback alone ends the video on it.
    player->setAllowsExternalPlayback(false);
    EXPECT_FALSE(player->castwayVideoActive());
    // Puts the shared session back on the speaker it started with, for later tests.
    session->changeRoute({OBAudioSessionPortDescription::make(std::string(OBAudioSessionPortBuiltInSpeaker), "Speaker")},
                         OBAudioSessionRouteChangeReasonOldDeviceUnavailable);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST(OBAudioSession, CategoriesAndModesAreTheKnownOnes) {
    OBAudioSession* session = OBAudioSession::sharedInstance();
    Ref<OBError> error;
    EXPECT_TRUE(session->setCategory_error(OBAudioSessionCategoryPlayback, &error));
    EXPECT_TRUE(session->setMode_error(OBAudioSessionModeSpokenAudio, &error));
    // A refused mode must leave the spoken one in place, which the last line checks.
    EXPECT_FALSE(session->setMode_error("Karaoke", &error));
    EXPECT_TRUE(error);
    EXPECT_EQ(session->category(), OBAudioSessionCategoryPlayback);
    EXPECT_EQ(session->mode(), OBAudioSessionModeSpokenAudio);
}

}  // namespace

TEST(OBAudioSession, TheOutputVolumeScalesEveryPlayerAndStaysInRange) {
    OBAudioSession* session = OBAudioSession::sharedInstance();
    Ref<OBPlayer> player = playingPlayer();
    player->setVolume(0.5f);
    auto* engine = dynamic_cast<OBFakePlaybackEngine*>(player->currentItem()->engine());
    ASSERT_NE(engine, nullptr);
    Heard heard({OBAudioSessionOutputVolumeDidChangeNotification});
    session->setOutputVolume(0.4f);
    OBTestPump::runUntil([&] { return !heard.names.empty(); });
    EXPECT_FLOAT_EQ(engine->volume(), 0.2f);
    session->setOutputVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(session->outputVolume(), 0.4f);
    session->setOutputVolume(3);
    EXPECT_FLOAT_EQ(session->outputVolume(), 1);
    // Waits for the second post, the one for 1, as the refused NaN sends none.
    OBTestPump::runUntil([&] { return heard.names.size() == 2; });
    EXPECT_FLOAT_EQ(engine->volume(), 0.5f);
}
