#pragma once
// What a VXAVPlayer tells its delegate. Every message is optional: the player
// asks once, when the delegate is set, which ones it answers (register the ones
// you implement), and never sends the others.

class OBError;
class VXAVPlayer;

class VXAVPlayerDelegate {
public:
    virtual ~VXAVPlayerDelegate() = default;
    // "playerStateChanged:"
    virtual void playerStateChanged(VXAVPlayer*) {}
    // "playerLoadStateChanged:"
    virtual void playerLoadStateChanged(VXAVPlayer*) {}
    // "playerDurationAvailable:"
    virtual void playerDurationAvailable(VXAVPlayer*) {}
    // "playerMediaTypeAvailable:"
    virtual void playerMediaTypeAvailable(VXAVPlayer*) {}
    // "playerCurrentItemChanged:"
    virtual void playerCurrentItemChanged(VXAVPlayer*) {}
    // "playerCurrentItemStopped:"
    virtual void playerCurrentItemStopped(VXAVPlayer*) {}
    // "playerCurrentItemEnded:"
    virtual void playerCurrentItemEnded(VXAVPlayer*) {}
    // "playerErrorDidOccur:error:"
    virtual void playerErrorDidOccur_error(VXAVPlayer*, OBError*) {}
    // "player:callbackForTime:": an observed time, in seconds, was reached.
    virtual void player_callbackForTime(VXAVPlayer*, double) {}
    // "playerPeriodicUpdate:elapsed:duration:isFinished:"
    virtual void playerPeriodicUpdate_elapsed_duration_isFinished(VXAVPlayer*, double, double, bool) {}
};
