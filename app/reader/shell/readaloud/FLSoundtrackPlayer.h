#pragma once
// The soundtrack under a book's pages: one file of the book played in an endless loop on a player of its
// own, paused and resumed as the reader asks. Main thread only.

#include "app/mediacore/media/VXAVPlayer.h"
#include "platform/core/OBObject.h"

#include <string>

class FLSoundtrackPlayer {
public:
    FLSoundtrackPlayer() = default;
    ~FLSoundtrackPlayer();
    FLSoundtrackPlayer(const FLSoundtrackPlayer&) = delete;
    FLSoundtrackPlayer& operator=(const FLSoundtrackPlayer&) = delete;

    // Loops `path` (found as the book's audio is); the same track goes on where it paused, another starts
    // over. NO, and silence, when the path is refused.
    bool play(const std::string& bookFolder, const std::string& path);
    void pause();
    // Stops and forgets the track, so the next play loads it afresh.
    void stop();
    bool isPlaying() const noexcept { return _playing; }
    VXAVPlayer* player() const noexcept { return _player.get(); }

private:
    Ref<VXAVPlayer> _player;
    std::string _path;
    bool _playing = false;
};
