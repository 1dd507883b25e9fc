/*
 * Drives a real player over a fake media engine and checks the text the producer gives for several
 * positions and rates. The fixture loads the book and waits for readiness before each test, and
 * stops the player afterwards. One producer serves the whole table, which also shows that it reads
 * the player live.
 */
#include "DXAudiobookScrubberFeedbackStringProducer.h"

#include "app/mediacore/media/VXAVPlayerTestSupport.h"
#include "app/mediacore/media/VXMediaTestItems.h"
#include "app/mediacore/media/VXPlayerManifest.h"

#include <gtest/gtest.h>

namespace {

// A book of two chapters (100 s at 0, 500 s at 100) on the fake engine.
struct DXAudiobookScrubberFeedbackStringProducerTest : FakeMediaFixture {
    Ref<OBURL> file = fakeURL("scrubbed", lasting(600));
    // Both chapters share one file, so the last argument of the second, 100, matches its start in
    // the book.
    Ref<TItem> book = TItem::make("Book", 600, {TChapter::make("One", 0, 100, file, 0), TChapter::make("Two", 100, 500, file, 100)}, file);
    Ref<VXMediaPlayer> player = VXMediaPlayer::make();
    void SetUp() override {
        TMediaRecorder::registerClasses();
        player->setManifest(VXPlayerManifest::manifestWithItems({book}));
        waitReady(player.get());
    }
    void TearDown() override { player->stop(); }
    // Seeks, then lets queued work and a short stretch of run loop pass, so the new position has
    // settled before a test reads it.
    void at(double mediaTime) {
        player->setCurrentMediaTime(mediaTime);
        OBTestPump::drain();
        OBTestPump::runFor(0.01);
    }
};

TEST_F(DXAudiobookScrubberFeedbackStringProducerTest, TheHudShowsTheTimeIntoTheChapterAtTheRate) {
    using P = DXAudiobookScrubberFeedbackStringProducer;
    Ref<P> producer = P::makeWithStartTime_player(42, player);
    EXPECT_EQ(producer->startTime(), 42);
    EXPECT_EQ(producer->player(), player);
    EXPECT_EQ(producer->skipCountPerUpdate(), 0u);
    EXPECT_EQ(producer->direction(), 0);
    // Media time 190 lies 90 seconds into the second chapter: 90 / 2 gives 0:45 and 90 / 0.5 gives
    // 3:00. Time 100 is the exact boundary and must count as the start of the second chapter, not
    // the end of the first.
    struct Case {
        double mediaTime;
        float rate;
        const char* text;
    } cases[] = {{50, 1, "0:50"}, {190, 1, "1:30"}, {190, 2, "0:45"}, {190, 0.5f, "3:00"}, {100, 1, "0:00"}};
    for (const Case& c : cases) {
        at(c.mediaTime);
        player->setPlaybackRate(c.rate);
        EXPECT_EQ(producer->hudFeedbackString(), c.text) << c.mediaTime << " at " << c.rate;
    }
    // Counting changes nothing; there is no cover or skip text.
    producer->incrementRepeatCount();
    // The last case left the player at 100 with rate 1, hence 0:00 again.
    EXPECT_EQ(producer->hudFeedbackString(), "0:00");
    EXPECT_FALSE(producer->coverFeedbackString());
    EXPECT_FALSE(producer->skipFeedbackString());
    EXPECT_FALSE(P::makeWithStartTime_player(0, nullptr)->hudFeedbackString());
    // The runtime knows it by its protocol.
    EXPECT_TRUE(obClassNamed("DXAudiobookScrubberFeedbackStringProducer")->conformsTo(obProtocolNamed("DXAudiobookFeedbackStringProducer")));
}

}  // namespace
