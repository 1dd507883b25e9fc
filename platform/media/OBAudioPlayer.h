#pragma once
// A short sound (a click, a chime) played from a file on the playback
// engine: prepared ahead so a play starts at once, played from its current
// time, rewound by setting the time. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/media/OBPlayer.h"

class OBError;

class OBAudioPlayer : public OBObject {
public:
    // None, with the error, for a URL the engine cannot take or a file that is not there.
    static Ref<OBAudioPlayer> makeWithContentsOfURL(Ref<OBURL> url, Ref<OBError>* error = nullptr);
    ~OBAudioPlayer() override;

    const Ref<OBURL>& url() const noexcept { return _url; }
    // Starts loading the file so the first play does not wait for it.
    bool prepareToPlay();
    // The file loaded and can play.
    bool isReady() const;
    // Plays from the current time; true once asked.
    bool play();
    void pause();
    // Pauses and goes back to the start.
    void stop();
    bool isPlaying() const;
    // Seconds into the sound.
    double currentTime() const;
    void setCurrentTime(double seconds);

    static void obRegister(OBRegistry&);

private:
    explicit OBAudioPlayer(Ref<OBURL> url) : _url(std::move(url)) {}
    Ref<OBURL> _url;
    Ref<OBPlayer> _player;
};
