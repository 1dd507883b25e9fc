/*
 * Checks that the rate chosen on one player becomes the starting rate of the next, and that rows,
 * labels and delegate calls follow it. The fixture clears the stored rate around each test, so
 * each starts from 1. Exact float comparisons work because the five rates are exact in binary.
 */
#include "DXAudiobookPlaybackRateController.h"

#include "app/mediacore/media/VXAVPlayerTestSupport.h"
#include "app/mediacore/media/VXMediaPlayer.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

struct TRateDelegate : OBObject, DXAudiobookPlaybackRateControllerDelegate {
    int changed = 0, dismissed = 0;
    void playbackRateControllerRateChanged(DXAudiobookPlaybackRateController*) override { ++changed; }
    void dismissPlaybackRateController(DXAudiobookPlaybackRateController*) override { ++dismissed; }
};

struct PlaybackRate : ::testing::Test {
    // The stored rate is in the device's defaults: a root of the test's own, as tests run side by side.
    OBTemporaryDeviceRoot root;
    Ref<VXMediaPlayer> player = VXMediaPlayer::make();
    void SetUp() override { OBUserDefaults::standardUserDefaults()->removeObjectForKey(DXAudiobookPlaybackRateDefaultsKey); }
    void TearDown() override { OBUserDefaults::standardUserDefaults()->removeObjectForKey(DXAudiobookPlaybackRateDefaultsKey); }
};

TEST_F(PlaybackRate, TheStoredRateStartsEveryBook) {
    Ref<DXAudiobookPlaybackRateController> first = DXAudiobookPlaybackRateController::makeWithMediaPlayer(player.get());
    EXPECT_EQ(player->playbackRate(), 1.0f);
    EXPECT_EQ(player->defaultRate(), 1.0);
    // The order counts: 1.6 comes right after 2, so a result of 1 shows that the rate was replaced
    // and not merely left alone. 1.6 is 0.1 from the nearest rate, 0.749 only 0.001 and 0.73 is
    // 0.02.
    struct Case {
        float asked, applied;
    } cases[] = {{1.25f, 1.25f}, {2, 2}, {1.6f, 1}, {0.749f, 0.75f}, {0.73f, 1}, {NAN, 1}, {INFINITY, 1}};
    for (const auto& c : cases) {
        first->updateWithRateValue(c.asked);
        EXPECT_EQ(player->playbackRate(), c.applied) << c.asked;
        Ref<VXMediaPlayer> next = VXMediaPlayer::make();
        // The controller dies at the end of this statement; the rate it set stays on the player.
        DXAudiobookPlaybackRateController::makeWithMediaPlayer(next.get());
        EXPECT_EQ(next->playbackRate(), c.applied) << c.asked;
        EXPECT_EQ(next->defaultRate(), double(c.applied)) << c.asked;
    }
}

TEST_F(PlaybackRate, RowsLabelAndCheckTheRatePlaying) {
    Ref<DXAudiobookPlaybackRateController> rates = DXAudiobookPlaybackRateController::makeWithMediaPlayer(player.get());
    Ref<TRateDelegate> delegate = adopt(new TRateDelegate);
    rates->setDelegate(delegate.get());
    ASSERT_EQ(rates->numberOfRows(), 5u);
    const std::string suffix = DXAudiobookPlaybackRateController::labelRateSuffix();
    EXPECT_FALSE(suffix.empty());
    const char* labels[] = {"0.75", "1", "1.25", "1.5", "2"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(rates->rowAt(i).label, labels[i] + suffix);
        // Row 1 holds the rate 1, which plays as nothing is stored.
        EXPECT_EQ(rates->rowAt(i).checked, i == 1);
    }
    rates->selectRow(3);
    EXPECT_EQ(rates->currentRateRow(), 3);
    EXPECT_EQ(rates->currentRateLabel(), "1.5" + suffix);
    EXPECT_TRUE(rates->rowAt(3).checked);
    EXPECT_EQ(delegate->changed, 1);
    EXPECT_EQ(delegate->dismissed, 1);
    rates->selectRow(9);  // no such row
    // Still 1: a row past the end returns before anything is applied or announced.
    EXPECT_EQ(delegate->changed, 1);
}

}  // namespace
