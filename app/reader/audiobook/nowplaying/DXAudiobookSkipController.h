#pragma once
// Turns skip presses, cover swipes and the remote skip and seek commands into
// jumps of the audiobook player. A run pauses the player, steps by the
// configured time (scaled by the rate) every 0.4 s, every 0.2 s after the
// sixth step, clicks from the second step on, and resumes on release; a press
// shorter than the first period makes exactly one step. The delegate (the
// now-playing screen) is held weakly: a step after it went ends the run.
// Main thread only.

#include "DXAudiobookSkipControllerDelegate.h"
#include "DXDampingToggle.h"

#include "app/mediacore/media/VXMediaPlayer.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/media/OBAudioPlayer.h"

#include <string>
#include <string_view>

inline constexpr std::string_view DXAudiobookSkipForwardDefaultsKey = "FLAudioBookSkipForward";
inline constexpr std::string_view DXAudiobookSkipBackwardDefaultsKey = "FLAudioBookSkipBackward";

class DXAudiobookSkipController : public OBObject {
public:
    static constexpr double FirstStepInterval = 0.4, FastStepInterval = 0.2;
    static constexpr uint64_t StepsBeforeFast = 6;

    // "initWithMediaPlayer:"
    static Ref<DXAudiobookSkipController> makeWithMediaPlayer(Ref<VXMediaPlayer> player);

    void setDelegate(OBObject* delegate);
    Ref<OBObject> delegate() const { return _delegate.object(); }

    bool isSkippingForward() const noexcept { return _isSkippingForward; }
    bool isSkippingWithCover() const noexcept { return _skippingWithCover; }
    bool isSkipping() const noexcept { return _isSkipping; }
    bool isSeeking() const noexcept { return _isSeeking; }
    bool isActive() const noexcept { return _isSeeking || _isSkipping; }
    int64_t forwardSkipTime() const noexcept { return _forwardSkipTime; }
    int64_t backwardSkipTime() const noexcept { return _backwardSkipTime; }
    uint64_t skipStepCount() const noexcept { return _skipStepCount; }
    const Ref<VXMediaPlayer>& player() const noexcept { return _player; }
    const Ref<OBAudioPlayer>& fxPlayer() const noexcept { return _fxPlayer; }
    const Ref<DXDampingToggle>& wasPlaying() const noexcept { return _wasPlaying; }
    const Ref<OBTimer>& skipTimer() const noexcept { return _skipTimer; }

    void startSkip_cover(bool forward, bool cover);
    void endSkip();
    // One step; an interval of 0 is the configured skip time.
    void singleSkip_interval(bool forward, double interval);
    void startSeek(bool forward);
    void endSeek();
    void endSeekIfSeeking();
    // Reads the skip times from the user defaults and gives them to the remote skip commands.
    void updateSkipInterval();
    std::string forwardSkipString() const { return stringForValue(_forwardSkipTime); }
    std::string backwardSkipString() const { return stringForValue(_backwardSkipTime); }
    // Abandons a run or a seek without resuming playback.
    void reset();
    bool wasPlayingBeforeSkipSeek() const;
    // One step (the timer's action).
    void onSkipTimer(OBTimer* timer);

    static void obRegister(OBRegistry&);

private:
    explicit DXAudiobookSkipController(Ref<VXMediaPlayer> player);
    static std::string stringForValue(int64_t value);
    bool canStartSkip() const noexcept { return !_isSkipping && !_isSeeking; }
    void cancelSkip();
    void scheduleSkipTimer(double interval);
    double pushTemporaryTimeInterval(double interval, bool forward);
    void popToStashedTimeInterval(double interval, bool forward);
    // The delegate while it lives; none also when it was never given.
    OBWeakDelegate<DXAudiobookSkipControllerDelegate>::Held liveDelegate() const { return _delegate.lock(); }
    bool delegateWent() const { return _hadDelegate && !_delegate; }
    void finishRun();

    bool _isSkippingForward = false;
    bool _skippingWithCover = false;
    bool _isSkipping = false;
    bool _isSeeking = false;
    OBWeakDelegate<DXAudiobookSkipControllerDelegate> _delegate;
    bool _hadDelegate = false;
    int64_t _forwardSkipTime = 0;
    int64_t _backwardSkipTime = 0;
    Ref<VXMediaPlayer> _player;
    Ref<OBAudioPlayer> _fxPlayer;
    Ref<OBTimer> _skipTimer;
    uint64_t _skipStepCount = 0;
    Ref<DXDampingToggle> _wasPlaying;
};
