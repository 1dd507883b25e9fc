#pragma once
// Plays a drawable's media data: the data is written once, on the first play,
// to a private temporary file (named by the system, keeping only the stored
// name's extension) that the media layer's player reads; the file goes with
// the controller.

#include "platform/core/OBObject.h"

#include <string>

class OBPlayer;
class OBRegistry;
class RVPData;

class RVKAVPlayerController : public OBObject {
public:
    static Ref<RVKAVPlayerController> makeWithData(RVPData* data);
    ~RVKAVPlayerController() override;

    // Data that is empty cannot be played.
    bool canPlay() const noexcept { return _canPlay; }
    bool isPlaying() const;  // "isPlaying"
    void play();             // "play": false when the file cannot be written
    void pause();            // "pause"
    void togglePlaying();    // "togglePlaying"
    OBPlayer* player() const noexcept { return _player.get(); }  // "player": none before the first play

    static void obRegister(OBRegistry&);

private:
    RVKAVPlayerController() = default;
    bool preparePlayer();

    Ref<RVPData> _data;
    Ref<OBPlayer> _player;
    std::string _file;
    bool _canPlay = false;
};
