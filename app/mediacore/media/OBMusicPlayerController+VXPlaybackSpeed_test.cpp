/*
 * Sets the speed by selector and reads it back from the player, by selector and by function.
 */
#include "OBMusicPlayerController+VXPlaybackSpeed.h"

#include "platform/core/OBRuntime.h"
#include "platform/media/OBMusicPlayerController.h"

#include <gtest/gtest.h>

TEST(OBMusicPlayerControllerPlaybackSpeed, PassesTheSpeedThroughByName) {
    OBMusicPlayerController* music = OBMusicPlayerController::systemMusicPlayer();
    // The system player is shared, so its speed is kept here and put back at the end.
    const int64_t saved = music->playbackSpeed();
    obSend<void>(music, obSel("setSpi_playbackSpeed:"), int64_t(-2));
    EXPECT_EQ(music->playbackSpeed(), -2);
    EXPECT_EQ(obSend<int64_t>(music, obSel("spi_playbackSpeed")), -2);
    setSpi_playbackSpeed(music, saved);
    EXPECT_EQ(spi_playbackSpeed(music), saved);
}
