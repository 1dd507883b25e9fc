#pragma once
// The system music player, as far as this system asks of it: its own playback
// speed, a signed number kept as given (the app's category passes it through).

#include "platform/core/OBObject.h"

#include <atomic>
#include <cstdint>

class OBMusicPlayerController : public OBObject {
public:
    static OBMusicPlayerController* systemMusicPlayer();

    int64_t playbackSpeed() const noexcept { return _speed; }
    void setPlaybackSpeed(int64_t speed) { _speed = speed; }

    static void obRegister(OBRegistry&);

private:
    OBMusicPlayerController() = default;
    std::atomic<int64_t> _speed{1};
};
