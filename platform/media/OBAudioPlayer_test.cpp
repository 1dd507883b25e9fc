/*
 * Plays a described one-second sound through OBAudioPlayer on a manual clock, so its times can be
 * checked closely, and checks that a missing file or no URL gives no player.
 */
#include "OBAudioPlayer.h"

#include "platform/core/OBError.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(OBAudioPlayer, PlaysFromItsTimeAndRewinds) {
    OBManualClockScope clock{1000};
    OBFakeMediaDescription d;
    d.duration = 1;
    // Described before the player is made, because a name the fake engine does not find gives its
    // default of 10 seconds instead of 1.
    OBFakePlaybackEngine::describe("click", d);
    Ref<OBAudioPlayer> click = OBAudioPlayer::makeWithContentsOfURL(OBURL::URLWithString("vyn-fake-media:click"));
    ASSERT_TRUE(click);
    EXPECT_FALSE(click->isPlaying());
    ASSERT_TRUE(click->prepareToPlay());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return click->isReady(); }));
    ASSERT_TRUE(click->play());
    EXPECT_TRUE(click->isPlaying());
    OBClock::shared().advance(0.5);
    EXPECT_NEAR(click->currentTime(), 0.5, 1e-6);
    click->setCurrentTime(0);
    OBTestPump::runUntil([&] { return click->currentTime() < 0.1; });
    EXPECT_LT(click->currentTime(), 0.1);
    click->setCurrentTime(NAN);  // refused
    click->stop();
    EXPECT_FALSE(click->isPlaying());
    // The descriptions are shared by the whole process, so they are cleared for the tests that
    // follow.
    OBFakePlaybackEngine::forgetDescriptions();
}

TEST(OBAudioPlayer, AMissingFileIsAnError) {
    Ref<OBError> error;
    EXPECT_FALSE(OBAudioPlayer::makeWithContentsOfURL(OBURL::fileURLWithPath("/nonexistent/skipFX.aiff"), &error));
    ASSERT_TRUE(error);
    EXPECT_FALSE(OBAudioPlayer::makeWithContentsOfURL(nullptr));
}

}  // namespace
