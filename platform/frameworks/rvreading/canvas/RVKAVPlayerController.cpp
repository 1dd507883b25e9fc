/*
 * Turns in-memory media data into a file-backed player on demand. Both play and togglePlaying go
 * through preparePlayer, which writes the file and builds the player once, then reuses it; pause
 * and isPlaying work on the player if there is one and never create it. The destructor stops
 * playback and removes the file.
 */
#include "RVKAVPlayerController.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"

#include <cctype>
#include <cstdlib>
#include <unistd.h>

OB_REGISTERS(RVKAVPlayerController);

namespace {

// ".mp4" from "Clip 1.mp4": letters and digits only, at most 8, so a stored name never reaches the path.
std::string extensionOf(const std::string& filename) {
    const size_t dot = filename.rfind('.');
    // The 9 counts the dot with its 8 characters. Only the last dot matters: "a.tar.GZ" gives
    // ".gz", while "clip." and "a.b/c" give nothing.
    if (dot == std::string::npos || filename.size() - dot > 9) return {};
    std::string ext = ".";
    for (char c : filename.substr(dot + 1)) {
        // The cast is needed because isalnum is undefined for negative char values, which bytes of
        // non-ASCII names can be.
        if (!std::isalnum(static_cast<unsigned char>(c))) return {};
        ext += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return ext.size() > 1 ? ext : std::string();
}

}  // namespace

Ref<RVKAVPlayerController> RVKAVPlayerController::makeWithData(RVPData* data) {
    Ref<RVKAVPlayerController> c = adopt(new RVKAVPlayerController());
    c->_data = Ref<RVPData>(data);
    // Settled once, here. Null data gives false too, and preparePlayer relies on that when it uses
    // _data without a check.
    c->_canPlay = data && data->data().length() > 0;
    return c;
}

RVKAVPlayerController::~RVKAVPlayerController() {
    // The player is handed out by player() and may outlive the controller, so it is paused and not
    // just released.
    if (_player) _player->pause();
    if (!_file.empty()) ::unlink(_file.c_str());
}

bool RVKAVPlayerController::preparePlayer() {
    if (_player) return true;
    if (!_canPlay) return false;
    const std::string folder = OBProcessInfo::processInfo()->temporaryDirectory();
    OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
    const std::string ext = extensionOf(_data->filename());
    std::string path = folder + "/media-XXXXXX" + ext;
    // Replaces the six X's in path itself with a unique name and creates the file. The suffix
    // length tells it to leave the extension alone.
    const int fd = ::mkstemps(path.data(), int(ext.size()));
    if (fd < 0) return false;
    ::close(fd);
    _file = path;
    // Written in place, into the file just created, rather than through a second file that would
    // replace it.
    if (!_data->data().writeToFile_atomically(path, false)) return false;
    _player = OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithURL(OBURL::fileURLWithPath(path)));
    return _player != nullptr;
}

bool RVKAVPlayerController::isPlaying() const { return _player && _player->rate() != 0; }

void RVKAVPlayerController::play() {
    if (preparePlayer()) _player->play();
}

void RVKAVPlayerController::pause() {
    if (_player) _player->pause();
}

// Before the first play there is no player, so isPlaying is false and the toggle starts playback.
void RVKAVPlayerController::togglePlaying() { isPlaying() ? pause() : play(); }

void RVKAVPlayerController::obRegister(OBRegistry& r) {
    r.def<RVKAVPlayerController, OBObject>("RVKAVPlayerController")
        .factory({})
        .exposed("isPlaying", &RVKAVPlayerController::isPlaying)
        .exposed("play", &RVKAVPlayerController::play)
        .exposed("pause", &RVKAVPlayerController::pause)
        .exposed("togglePlaying", &RVKAVPlayerController::togglePlaying)
        .exposed("player", &RVKAVPlayerController::player);
}
