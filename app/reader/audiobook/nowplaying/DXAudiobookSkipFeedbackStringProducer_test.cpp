/*
 * Checks the texts shown during skips, for both the buttons' heads-up text and the cover buttons,
 * against a 600 s book in a fake player. Skip times come from the user defaults and the position
 * from the player, so each case sets these and compares the text. The last test needs neither, as
 * it calls the static formatter directly.
 */
#include "DXAudiobookSkipFeedbackStringProducer.h"

#include "DXAudiobookCoverFeedbackStringProducer.h"
#include "DXAudiobookSkipController.h"

#include "app/mediacore/media/VXAVPlayerTestSupport.h"
#include "app/mediacore/media/VXMediaTestItems.h"
#include "app/mediacore/media/VXPlayerManifest.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The player is never started, so the position stays where at() puts it and the room left in the
// book is exact.
struct SkipFeedback : FakeMediaFixture {
    OBTemporaryDeviceRoot root;  // the skip intervals are preferences: this test's own
    Ref<OBURL> file = fakeURL("book", lasting(600));
    Ref<TItem> book = TItem::make("Book", 600, {}, file);
    Ref<VXMediaPlayer> player = VXMediaPlayer::make();
    void SetUp() override {
        TMediaRecorder::registerClasses();
        OBUserDefaults::standardUserDefaults()->setInteger(15, DXAudiobookSkipForwardDefaultsKey);
        OBUserDefaults::standardUserDefaults()->setInteger(15, DXAudiobookSkipBackwardDefaultsKey);
        player->setManifest(VXPlayerManifest::manifestWithItems({book}));
        waitReady(player.get());
    }
    void TearDown() override {
        player->stop();
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(DXAudiobookSkipForwardDefaultsKey);
        OBUserDefaults::standardUserDefaults()->removeObjectForKey(DXAudiobookSkipBackwardDefaultsKey);
    }
    // Moves the player and lets the change take effect before a text is computed from the
    // position.
    void at(double seconds) {
        player->setCurrentTime(seconds);
        OBTestPump::drain();
        OBTestPump::runFor(0.01);
    }
};

TEST_F(SkipFeedback, TheHudShowsTheWholeSkipWhileAStepStillFits) {
    at(300);
    // In order: no repeats; 2.5 updates rounded to 3, so 3 × 2 × 15 = 90 s; two steps back, 30 s;
    // 10 s of room before the start, less than a step; 10 s left before the end, likewise; a
    // division by zero; and a direction that is neither 0 nor 1.
    struct Case {
        int32_t direction;
        uint64_t repeat, perUpdate;
        double position;
        std::optional<std::string> text;
    } cases[] = {
        {1, 0, 1, 300, std::nullopt},   {1, 5, 2, 300, "+1:30"},         {0, 2, 1, 300, "-0:30"},
        {0, 2, 1, 10, std::nullopt},    {1, 2, 1, 590, std::nullopt},    {1, 1, 0, 300, std::nullopt},
        {7, 2, 1, 300, std::nullopt},
    };
    for (const auto& c : cases) {
        at(c.position);
        EXPECT_EQ(DXAudiobookSkipFeedbackStringProducer::durationStringForSkipDirection(c.direction, c.repeat, c.perUpdate, player.get()),
                  c.text)
            << c.direction << " " << c.repeat << " " << c.position;
    }
    Ref<DXAudiobookSkipFeedbackStringProducer> producer = DXAudiobookSkipFeedbackStringProducer::makeWithDirection_player(1, player);
    at(300);
    // A new producer has a repeat count of 0 and so no text; one increment makes it one skip of 15
    // s.
    EXPECT_FALSE(producer->hudFeedbackString());
    producer->incrementRepeatCount();
    EXPECT_EQ(producer->hudFeedbackString(), "+0:15");
    EXPECT_FALSE(producer->skipFeedbackString());
}

// The times differ by direction, 30 s forward and 15 s back. After four increments the totals are
// 120 s, shown as a bare sign, and 60 s, still a number; three more bring the backward one to 7 ×
// 15 = 105 s, past the limit.
TEST_F(SkipFeedback, TheCoverButtonShowsSecondsUntilAHundred) {
    OBUserDefaults::standardUserDefaults()->setInteger(30, DXAudiobookSkipForwardDefaultsKey);
    Ref<DXAudiobookCoverFeedbackStringProducer> forward = DXAudiobookCoverFeedbackStringProducer::makeWithDirection_player(1, player);
    Ref<DXAudiobookCoverFeedbackStringProducer> backward = DXAudiobookCoverFeedbackStringProducer::makeWithDirection_player(0, player);
    EXPECT_EQ(forward->skipFeedbackString(), "30");
    EXPECT_EQ(backward->skipFeedbackString(), "15");  // a repeat count of 0 counts as one
    for (int i = 0; i < 4; ++i) {
        forward->incrementRepeatCount();
        backward->incrementRepeatCount();
    }
    EXPECT_EQ(forward->skipFeedbackString(), "+");  // 120 s
    EXPECT_EQ(backward->skipFeedbackString(), "60");
    for (int i = 0; i < 3; ++i) backward->incrementRepeatCount();
    EXPECT_EQ(backward->skipFeedbackString(), "-");  // 105 s
    EXPECT_FALSE(forward->hudFeedbackString());
}

}  // namespace

// Zero and the values replaced by zero carry no sign, not even for negative infinity. 3725 s is 1
// h, 2 min and 5 s, so the hours appear and the minutes gain a leading zero.
TEST(DXAudiobookSkipFeedbackStringProducer, SignedDurationsThatAreNotFiniteReadAsZero) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{75, "+1:15"}, {-30, "-0:30"}, {0, "0:00"}, {3725, "+1:02:05"},
                 {INFINITY, "0:00"}, {-INFINITY, "0:00"}, {NAN, "0:00"}};
    for (const Case& c : cases) EXPECT_EQ(DXAudiobookSkipFeedbackStringProducer::signedDurationString(c.seconds), c.text) << c.seconds;
}
