/*
 * Lets a music player's speed be read and set by selector as well as by plain function.
 * Registration adds two functions to OBMusicPlayerController; each casts the receiver and calls
 * the free function, which asks the player itself.
 */
#include "OBMusicPlayerController+VXPlaybackSpeed.h"

#include "platform/core/OBRuntime.h"
#include "platform/media/OBMusicPlayerController.h"

namespace {

int64_t getSpeed(OBObject* self, OBSel) { return spi_playbackSpeed(static_cast<OBMusicPlayerController*>(self)); }

void setSpeed(OBObject* self, OBSel, int64_t speed) { setSpi_playbackSpeed(static_cast<OBMusicPlayerController*>(self), speed); }

}  // namespace

OB_REGISTERS_FN(vxRegisterPlaybackSpeed);

void vxRegisterPlaybackSpeed(OBRegistry& r) {
    r.extend<OBMusicPlayerController>().function("spi_playbackSpeed", &getSpeed).function("setSpi_playbackSpeed:", &setSpeed);
}

int64_t spi_playbackSpeed(const OBMusicPlayerController* player) { return player->playbackSpeed(); }

void setSpi_playbackSpeed(OBMusicPlayerController* player, int64_t speed) { player->setPlaybackSpeed(speed); }
