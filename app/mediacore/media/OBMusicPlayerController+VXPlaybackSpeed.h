#pragma once
// The music player's own playback speed under the names the app's category
// gives it; both only pass the value through.

#include <cstdint>

class OBMusicPlayerController;

int64_t spi_playbackSpeed(const OBMusicPlayerController* player);
void setSpi_playbackSpeed(OBMusicPlayerController* player, int64_t speed);
