/*
 * Plays small generated media files through the real engine, by way of the player and its item,
 * with a fake audio sink in place of the sound card. Each test writes its files into a temporary
 * folder, opens them and pumps the main queue until the awaited state or a time limit comes. Since
 * the sink is synchronised, playback takes real time, and the expected positions and rates carry
 * tolerances.
 */
#include "OBGStreamerPlaybackEngine.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/draw/GFImage.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBMediaTestFiles.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>

namespace {

// Holds one player at a time; open() replaces it along with its end observer, so ended speaks of
// the latest item only.
struct GStreamerPlayer : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<OBPlayer> player;
    bool ended = false;
    Ref<OBObject> endToken;

    // Must be set before a player opens, as the engine reads it when it starts.
    void SetUp() override { setenv("VYN_MEDIA_SINK", "fake", 1); }
    void TearDown() override {
        // The observer's block captures this fixture, so it is removed before the fixture goes
        // away.
        if (endToken) OBNotificationCenter::defaultCenter()->removeObserver(endToken.get());
        player = nullptr;
        unsetenv("VYN_MEDIA_SINK");
    }
    std::string path(const std::string& name) const { return root.path() + "/" + name; }

    // A player on the file, pumped until its item is ready or failed.
    OBPlayerItem* open(const std::string& file) {
        // Tests call open() in a loop; without this the observer for the previous item would stay
        // registered and could set ended too.
        if (endToken) OBNotificationCenter::defaultCenter()->removeObserver(endToken.get());
        ended = false;
        player = OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithURL(OBURL::fileURLWithPath(file)));
        OBPlayerItem* item = player->currentItem().get();
        endToken = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            OBPlayerItemDidPlayToEndTimeNotification, item, nullptr, [this](OBNotification*) { ended = true; });
        // The result is not checked here: on a time-out the status is still unknown, and the
        // caller's own check on it fails.
        OBTestPump::runUntil([&] { return item->status() != OBPlayerItemStatusUnknown; }, 20);
        return item;
    }
};

TEST_F(GStreamerPlayer, EachFormatPlaysToItsEnd) {
    // 43 buffers of 1024 samples are 44032 samples, about 0.998 s at 44100 Hz, so this file
    // matches the one-second length of the others.
    ASSERT_TRUE(OBMediaTestFiles::gstLaunch("audiotestsrc num-buffers=43 samplesperbuffer=1024 ! wavenc ! filesink location=" + path("a.wav")));
    ASSERT_TRUE(OBMediaTestFiles::oggAudio(path("a.ogg"), 1));
    ASSERT_TRUE(OBMediaTestFiles::solidWebM(path("a.webm"), 1, "00ff00"));
    ASSERT_TRUE(OBMediaTestFiles::chapteredAudio(path("a.m4b"), 1, 2));
    ASSERT_TRUE(OBMediaTestFiles::chapteredAudio(path("a.mp3"), 1, 2));
    for (const char* name : {"a.wav", "a.ogg", "a.webm", "a.m4b", "a.mp3"}) {
        OBPlayerItem* item = open(path(name));
        ASSERT_EQ(item->status(), OBPlayerItemStatusReadyToPlay) << name;
        EXPECT_NEAR(item->duration().seconds(), 1, 0.1) << name;
        player->play();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return ended; }, 20)) << name;
        // Reaching the end sets the player's rate back to 0 without a call to pause.
        EXPECT_EQ(player->rate(), 0) << name;
        EXPECT_NEAR(player->currentTime().seconds(), item->duration().seconds(), 0.1) << name;
    }
}

TEST_F(GStreamerPlayer, ZeroToleranceSeeksLandWithinTenMilliseconds) {
    ASSERT_TRUE(OBMediaTestFiles::chapteredAudio(path("s.m4b"), 4, 1));
    ASSERT_TRUE(OBMediaTestFiles::sineWAV(path("s.wav"), 4));
    for (const char* name : {"s.m4b", "s.wav"}) {
        open(path(name));
        // The targets go forward, back and forward again, so a seek that only works in one
        // direction would show.
        for (double target : {2.345, 0.5, 3.1}) {
            bool finished = false;
            player->seekToTime_toleranceBefore_toleranceAfter_completionHandler(
                OBMediaTime::makeWithSeconds(target), OBMediaTime::zero(), OBMediaTime::zero(), [&](bool f) { finished = f; });
            // The position is read only after the completion handler ran, as before that the
            // engine may simply report the target it was given.
            ASSERT_TRUE(OBTestPump::runUntil([&] { return finished; }, 20)) << name;
            EXPECT_NEAR(player->currentTime().seconds(), target, 0.010) << name << " " << target;
        }
    }
}

// Compares media time with clock time while playing. The two-second file lasts about four seconds
// at rate 0.5 and one second at rate 2.
TEST_F(GStreamerPlayer, OtherRatesMoveTheTimeThatMuchFaster) {
    ASSERT_TRUE(OBMediaTestFiles::sineWAV(path("r.wav"), 2));
    for (float rate : {0.5f, 2.f}) {
        open(path("r.wav"));
        std::vector<std::pair<double, double>> ticks;  // (clock, media), read together
        // The block writes to the local ticks, so the observer is removed before the vector goes
        // out of scope.
        auto observer = player->addPeriodicTimeObserverForInterval_queue_usingBlock(
            OBMediaTime::makeWithSeconds(0.25), nullptr,
            [&](OBMediaTime) { ticks.push_back({OBClock::shared().now(), player->currentTime().seconds()}); });
        player->setRate(rate);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return ended; }, 20)) << rate;
        player->removeTimeObserver(observer);
        ASSERT_GE(ticks.size(), 3u) << rate;
        const auto& a = ticks[1];
        const auto& b = ticks[ticks.size() - 2];
        // The tolerance scales with the rate: 0.375 to 0.625 passes for 0.5, and 1.5 to 2.5 for 2.
        EXPECT_NEAR((b.second - a.second) / (b.first - a.first), rate, rate * 0.25) << rate;
    }
}

// The tempo filter takes the player's fastest rate; an infinite one never reaches it.
TEST_F(GStreamerPlayer, TheFastestRatePlaysToTheEndAndAnInfiniteOneIsRefused) {
    ASSERT_TRUE(OBMediaTestFiles::sineWAV(path("f.wav"), 8));
    OBPlayerItem* item = open(path("f.wav"));
    ASSERT_EQ(item->status(), OBPlayerItemStatusReadyToPlay);
    // Infinity is refused, leaving the rate at 0, while the huge but finite 1e30 below is clamped
    // to the maximum.
    player->setRate(std::numeric_limits<float>::infinity());
    EXPECT_EQ(player->rate(), 0);
    player->setRate(1e30f);
    EXPECT_EQ(player->rate(), OBPlayer::MaximumRate);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return ended; }, 20));
    EXPECT_NEAR(player->currentTime().seconds(), 8, 0.5);  // the filter's last window goes unplayed
}

TEST_F(GStreamerPlayer, AStillFrameHasTheTestColour) {
    ASSERT_TRUE(OBMediaTestFiles::solidWebM(path("red.webm"), 1, "ff0000"));
    OBPlayerItem* item = open(path("red.webm"));
    ASSERT_EQ(item->status(), OBPlayerItemStatusReadyToPlay);
    Ref<GFImage> frame;
    // The predicate stores each attempt in frame, so the image that ends the wait is the one
    // examined below.
    OBTestPump::runUntil([&] { return (frame = item->latestFrame()) != nullptr; }, 20);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->width(), 64u);
    // A point in the middle column of the 64-pixel width, away from the side edges. The tolerance
    // of 40 leaves room for colours shifted by video coding and conversion.
    EXPECT_TRUE(frame->pixelAt(32, 24).isNear(GFPixel{255, 0, 0, 255}, 40))
        << std::hex << frame->argbAt(32, 24);
}

TEST_F(GStreamerPlayer, ADamagedFileFails) {
    ASSERT_TRUE(OBMediaTestFiles::oggAudio(path("d.ogg"), 1));
    {
        // Opening for both reading and writing keeps the rest of the file; writing alone would
        // truncate it. Only the first 256 bytes are replaced, which destroys the "OggS" mark an
        // Ogg file begins with.
        std::fstream f(path("d.ogg"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f << std::string(256, '\x5a');
    }
    // The unnamed stream is destroyed at the end of the statement, so the text is flushed and the
    // file closed before it is opened for playback.
    std::ofstream(path("junk.webm")) << "no media in here";
    for (const char* name : {"d.ogg", "junk.webm"}) {
        OBPlayerItem* item = open(path(name));
        // A failed item must also carry an error: the engine's failed event has to arrive with
        // both.
        EXPECT_EQ(item->status(), OBPlayerItemStatusFailed) << name;
        EXPECT_TRUE(item->error()) << name;
    }
}

}  // namespace
