/*
 * Plays one URL through a player that is created only when first needed. Starting and seeking go
 * through prepareToPlay, which makes the player, while the queries and pause cope with there being
 * none yet.
 */
#include "OBAudioPlayer.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"

#include <cerrno>
#include <cmath>
#include <filesystem>

OB_REGISTERS(OBAudioPlayer);

Ref<OBAudioPlayer> OBAudioPlayer::makeWithContentsOfURL(Ref<OBURL> url, Ref<OBError>* error) {
    if (!url) {
        if (error) *error = OBError::posix(EINVAL);
        return nullptr;
    }
    if (url->isFileURL()) {
        std::error_code ec;
        // The error_code overload returns false instead of throwing, so an unreadable path is
        // reported as ENOENT, and so is a directory. URLs that are not files skip this check.
        if (!std::filesystem::is_regular_file(url->path(), ec)) {
            if (error) *error = OBError::posix(ENOENT, url->path());
            return nullptr;
        }
    }
    return adopt(new OBAudioPlayer(std::move(url)));
}

OBAudioPlayer::~OBAudioPlayer() {
    if (_player) _player->pause();
}

bool OBAudioPlayer::prepareToPlay() {
    // The player is made once and kept, so repeated calls do not lose the position.
    if (!_player) _player = OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithURL(_url));
    return _player != nullptr;
}

bool OBAudioPlayer::isReady() const {
    return _player && _player->currentItem() && _player->currentItem()->status() == OBPlayerItemStatusReadyToPlay;
}

// Playback is requested without waiting for the item to be ready; isReady tells that separately.
bool OBAudioPlayer::play() {
    if (!prepareToPlay()) return false;
    _player->play();
    return true;
}

void OBAudioPlayer::pause() {
    if (_player) _player->pause();
}

void OBAudioPlayer::stop() {
    pause();
    setCurrentTime(0);
}

bool OBAudioPlayer::isPlaying() const { return _player && _player->rate() != 0; }

double OBAudioPlayer::currentTime() const {
    const double seconds = _player ? _player->currentTime().seconds() : 0;
    // A time that is not finite is reported as 0, so callers always get a usable number.
    return std::isfinite(seconds) ? seconds : 0;
}

void OBAudioPlayer::setCurrentTime(double seconds) {
    // NaN and infinity are ignored before a player is made for them. Negative times go to the
    // start, so -2 seeks to 0.
    if (!std::isfinite(seconds) || !prepareToPlay()) return;
    _player->seekToTime(OBMediaTime::makeWithSeconds(std::max(0.0, seconds)));
}

void OBAudioPlayer::obRegister(OBRegistry& r) {
    r.def<OBAudioPlayer, OBObject>("OBAudioPlayer")
        .factory(nullptr)
        .exposed("prepareToPlay", &OBAudioPlayer::prepareToPlay)
        .exposed("play", &OBAudioPlayer::play)
        .exposed("pause", &OBAudioPlayer::pause)
        .exposed("stop", &OBAudioPlayer::stop)
        .exposed("isPlaying", &OBAudioPlayer::isPlaying)
        .exposed("currentTime", &OBAudioPlayer::currentTime)
        .exposed("setCurrentTime:", &OBAudioPlayer::setCurrentTime);
}
