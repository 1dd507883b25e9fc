/*
 * Hands out one player, made on first use and kept for the life of the process, and registers its
 * class method and speed accessors with the runtime under their selector names.
 */
#include "OBMusicPlayerController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(OBMusicPlayerController);

OBMusicPlayerController* OBMusicPlayerController::systemMusicPlayer() {
    static OBMusicPlayerController* player = adopt(new OBMusicPlayerController).leak();
    return player;
}

void OBMusicPlayerController::obRegister(OBRegistry& r) {
    r.def<OBMusicPlayerController, OBObject>("OBMusicPlayerController")
        .factory(nullptr)
        .classMethod("systemMusicPlayer", &OBMusicPlayerController::systemMusicPlayer)
        .exposed("playbackSpeed", &OBMusicPlayerController::playbackSpeed)
        .exposed("setPlaybackSpeed:", &OBMusicPlayerController::setPlaybackSpeed);
}
