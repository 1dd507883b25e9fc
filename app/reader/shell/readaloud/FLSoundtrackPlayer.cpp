/*
 * Keeps at most one looping player, loaded for the track in _path. A call to play either continues
 * that player or, for another path, drops it and loads anew through the same check as read-aloud
 * audio.
 */
#include "app/reader/shell/readaloud/FLSoundtrackPlayer.h"

#include "app/mediacore/media/VXAVPlayer.h"
#include "app/reader/shell/readaloud/FLReadAloudAudio.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBURL.h"

namespace {

// Endless, for the player.
constexpr int32_t kLoopForever = -1;

}  // namespace

FLSoundtrackPlayer::~FLSoundtrackPlayer() { stop(); }

bool FLSoundtrackPlayer::play(const std::string& bookFolder, const std::string& path) {
    // Stops the old track before the new path is checked, so a refusal leaves silence.
    if (path != _path) stop();
    if (!_player) {
        std::string refusal;
        Ref<OBURL> url = FLReadAloudAudio::urlForHref(bookFolder, path, &refusal);
        if (!url) {
            FLReadAloudAudio::log().error("The soundtrack %@ is refused (%@)", path, refusal);
            return false;
        }
        _player = VXAVPlayer::make();
        _player->setLoops(kLoopForever);
        _player->setAssetURL(url);
        _path = path;
    }
    FLReadAloudAudio::postMediaWillPlay(_player.get());
    _player->play();
    _playing = true;
    return true;
}

void FLSoundtrackPlayer::pause() {
    // The player and _path stay, which lets play continue the same track.
    if (_player) _player->pause();
    _playing = false;
}

void FLSoundtrackPlayer::stop() {
    if (_player) _player->stop();
    _player = nullptr;
    _path.clear();
    _playing = false;
}
