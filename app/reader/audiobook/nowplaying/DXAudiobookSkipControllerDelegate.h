#pragma once
// What the skip controller tells the now-playing screen: a run begins (and
// pauses the player), each step, and the run's end. In the runtime the
// protocol is "DXAudiobookSkipControllerDelegate".

#include <cstdint>

class DXAudiobookSkipController;

class DXAudiobookSkipControllerDelegate {
public:
    virtual ~DXAudiobookSkipControllerDelegate() = default;
    // direction: 1 forward, 0 backward.
    virtual void audiobookSkipControllerWillBeginSkippingInDirection_skippingWithCover_skipController(
        int32_t direction, bool cover, DXAudiobookSkipController* controller) = 0;
    virtual void audiobookSkipControllerWillPause(DXAudiobookSkipController* controller) = 0;
    virtual void audiobookSkipControllerShouldIncrementRepeatCount(DXAudiobookSkipController* controller) = 0;
    virtual void audiobookSkipControllerUpdateSkipCountPerUpdate_skipController(int64_t count,
                                                                                DXAudiobookSkipController* controller) = 0;
    virtual void audiobookSkipControllerDidEndSkippingWithCover_skipController(bool cover,
                                                                              DXAudiobookSkipController* controller) = 0;
};
