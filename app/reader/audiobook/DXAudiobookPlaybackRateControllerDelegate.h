#pragma once
// What the playback rate controller tells the now-playing screen. In the
// runtime the protocol is "DXAudiobookPlaybackRateControllerDelegate".

class DXAudiobookPlaybackRateController;

class DXAudiobookPlaybackRateControllerDelegate {
public:
    virtual ~DXAudiobookPlaybackRateControllerDelegate() = default;
    virtual void playbackRateControllerRateChanged(DXAudiobookPlaybackRateController* controller) = 0;
    virtual void dismissPlaybackRateController(DXAudiobookPlaybackRateController* controller) = 0;
};
