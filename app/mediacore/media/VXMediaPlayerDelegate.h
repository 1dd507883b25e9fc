#pragma once
// What a VXMediaPlayer tells its media delegate, beyond the VXAVPlayerDelegate
// messages it forwards. Every message is optional: the first six are asked
// whenever the delegate is set, the rest at each message.

#include "app/mediacore/media/VXAVPlayerDelegate.h"
#include "platform/core/OBValue.h"

class OBError;
class OBObject;
class VXMediaPlayer;

class VXMediaPlayerDelegate : public VXAVPlayerDelegate {
public:
    // "mediaPlayer:chapterStarted:"
    virtual void mediaPlayer_chapterStarted(VXMediaPlayer*, OBObject*) {}
    // "mediaPlayerStateChanged:"
    virtual void mediaPlayerStateChanged(VXMediaPlayer*) {}
    // "mediaPlayerErrorDidOccur:error:"
    virtual void mediaPlayerErrorDidOccur_error(VXMediaPlayer*, OBError*) {}
    // "mediaPlayer:currentItemChanged:": the new item, or none.
    virtual void mediaPlayer_currentItemChanged(VXMediaPlayer*, OBObject*) {}
    // "mediaPlayer:currentItemInfoChanged:"
    virtual void mediaPlayer_currentItemInfoChanged(VXMediaPlayer*, OBObject*) {}
    // "mediaPlayerPeriodicUpdate:elapsed:duration:isFinished:": the loaded file's time and duration.
    virtual void mediaPlayerPeriodicUpdate_elapsed_duration_isFinished(VXMediaPlayer*, double, double, bool) {}
    // "mediaPlayer:nowPlayingInfoChanged:": the now-playing dictionary (null for none).
    virtual void mediaPlayer_nowPlayingInfoChanged(VXMediaPlayer*, const OBValue&) {}
};
