#pragma once
// What a movie's and a sound's reps share: the media info, its player (made on
// first use over the info's data) and playback; a dark panel with the play or
// pause mark is drawn. Selected, it shows the standard knobs (a locked one does not resize).

#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/canvas/RVKAVPlayerController.h"

class RVDMovieInfo;

class RVDMediaRep : public RVDRep {
public:
    RVDMovieInfo* movieInfo() const;                // "movieInfo"
    RVKAVPlayerController* playerController();     // "playerController"
    bool isPlayable() const;                        // "isPlayable": data to play
    void p_togglePlaying();                         // "p_togglePlaying"
    void p_playForKnob();                           // "p_playForKnob": plays (from where it is)
    static void obRegister(OBRegistry&);

protected:
    RVDMediaRep() = default;
    bool impl_shouldCreateKnobs() { return isSelected(); }
    std::vector<Ref<OBObject>> impl_createKnobs();

private:
    void impl_drawInContext(GFContext* context);
    Ref<RVKAVPlayerController> _player;
};
