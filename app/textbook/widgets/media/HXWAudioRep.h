#pragma once
// The audio widget's rep: it plays the sound through the media layer's player,
// draws the 54 × 54 play well with its progress ring (the well look), leaves
// the poster (a child image rep) or the transport bar to its children in the
// other looks, reacts to taps, takes part in autoplay and reports each start,
// pause and stop to the shared AV controller. A seek silences time reports for
// 0.1 s; a seek asked while one runs is dropped, and one to a time that is not
// finite is refused. Every observation, timer and delayed block ends with the
// playback or the rep. Main thread only.

#include "app/textbook/widgets/HXWAutoplayable.h"
#include "app/textbook/widgets/reps/HXWPressableRep.h"

#include "platform/frameworks/rvreading/canvas/RVDGesture.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"

#include <cstdint>
#include <string>

class HXWAVTransportController;
class HXWMovieInfo;
class HXWMovieLayout;
class HXWPressableRepGestureTargetHandler;
class OBKeyValueObservation;
class OBPlayer;
class OBPlayerItem;
class OBRegistry;
class OBTimer;

class HXWAudioRep : public RVDRep,
                    public HXWPressableRep,
                    public HXWPressableRepPressHandler,
                    public RVDGestureTarget,
                    public HXWAutoplayable {
public:
    static constexpr double kWellSize = 54;
    static constexpr double kRingRadius = 17.82;
    static constexpr double kRingWidth = 7;
    static constexpr double kMinimumRingProgress = 0.01;
    static constexpr double kTimerInterval = 1.0 / 30;
    static constexpr int64_t kQuietAfterSeekMicroseconds = 100000;
    static constexpr double kRestartMargin = 0.2;
    static constexpr int32_t kTimeScale = 100;

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    ~HXWAudioRep() override;

    HXWMovieLayout* movieLayout() const;
    HXWMovieInfo* movieInfo() const;
    HXWAVTransportController* mediaListener() const;  // the layout's
    OBObject* interactiveCanvasController() const;

    // The three looks.
    bool hasPoster() const;
    bool isWellLook() const;
    // The well's 54 × 54 square, centred in the natural bounds.
    GFRect wellRect() const;
    // The well's image by state ("-P" variants while pressed over the rep).
    static std::string wellImageName(bool playing, bool paused, bool pressed);
    // The ring's share of the span played, at least 0.01; 0 for a span that is empty or not finite.
    static double ringProgress(double current, double start, double end);

    bool isPlaying() const noexcept { return _mIsPlaying; }
    bool isPaused() const noexcept { return _isPaused; }
    bool isMuted() const noexcept { return _pMuted; }
    void setMuted(bool muted) { _pMuted = muted; }
    double volumeLevel() const noexcept { return _pVolumeLevel; }
    void setVolumeLevel(double level) { _pVolumeLevel = level; }
    double playbackRate() const;
    double currentTime() const;  // the player's, else where the next playback starts
    double mediaDuration() const;  // the playing item's length, 0 without one
    double timeToBeginPlaybackAt() const noexcept { return _timeToBeginPlaybackAt; }
    bool isSeeking() const noexcept { return _seeking; }
    OBPlayer* player() const noexcept { return _mPlayer.get(); }

    void play();
    void pause();
    void stop();
    void togglePlayPause();
    void changeCurrentTimeTo(double seconds);  // "changeCurrentTimeTo:"
    void timeChanged(double seconds);          // "timeChanged:"

    // Autoplay.
    HXWAutoplayConfig* autoplayConfig() override;
    bool autoplayAllowed() override { return true; }
    void autoplayStart() override;
    void autoplayStop() override;
    void autoplayPause() override;

    // Pressing.
    HXWPressableRepGestureTargetHandler* pressableHandler();
    UXLayer* pressableAnimationLayer() override;
    UXLayer* pressableAnimationShadowLayer() override { return nullptr; }
    bool wantsPressAnimation() override { return true; }
    bool wantsPressAction() override { return true; }
    bool shouldRecognizePressOnRep(OBObject* rep) override { return rep == this; }
    bool handlingPress() override { return _handlingPress; }
    void setHandlingPress(bool pressing) override { _handlingPress = pressing; }
    void pressableRepWasPressed_atPoint(OBObject* rep, GFPoint point) override;
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;
    bool canExpand() const { return false; }

    // Control hosting, passed to the media listener.
    void control_repWasAdded(OBObject* control, OBObject* rep);
    void control_repWillBeRemoved(OBObject* control, OBObject* rep);
    OBObject* containerInfo() const { return nullptr; }
    bool canSelectChildRep(OBObject*) const { return false; }
    void selectChildRep(OBObject*) {}

    void viewScrollWillChange();
    void timerDidTriggerTimeChangedUpdate();  // "timerDidTriggerTimeChangedUpdate"
    void reportLengthOnceKnown();
    void p_playerDidPlayToEnd();              // "p_playerDidPlayToEnd:"

    static void obRegister(OBRegistry&);

private:
    HXWAudioRep() = default;
    void setUp();
    void p_play();
    void p_stop();
    void p_setPlaying(bool playing);
    void startRate();
    void p_cleanupPlayerAndController();
    void observePlaying();
    void endObservations();
    void rateDidChange();
    double startTimeWithin(double duration) const;  // the info's start, 0 when outside the media
    double startTime() const;
    void report(const char* selector);
    static int64_t nowMicroseconds();

    void impl_drawInContext(GFContext* context);
    bool impl_containsPoint_withSlop(GFPoint point, GFFloat slop);
    uint32_t impl_hitTestOptions();
    void impl_willBeRemoved();
    std::vector<Ref<RVDRep>> impl_childRepsForHitTesting() { return childReps(); }

    bool _mIsPlaying = false;
    Ref<OBPlayer> _mPlayer;
    Ref<OBTimer> _mPlaybackTimer;
    bool _handlingPress = false;
    bool _createdPressableHandler = false;
    bool _pMuted = false;
    bool _observingRate = false;
    bool _isPaused = false;
    bool _seeking = false;
    Ref<HXWPressableRepGestureTargetHandler> _pressableHandler;
    double _timeToBeginPlaybackAt = 0;
    double _pVolumeLevel = 1;
    int64_t _ignoreTimeChangeUpdate = 0;
    double _reportedMediaDuration = 0;  // the item length last told to the listener
    uint64_t _playGeneration = 0;  // delayed blocks of an earlier playback find it changed
    Ref<OBKeyValueObservation> _rateObservation;
    Ref<OBObject> _endObservation, _backgroundObservation, _endBoundary;
};
