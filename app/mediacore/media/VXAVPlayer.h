/*
 * Loads one asset at a time into a platform player, runs its transport and seeks, and reports what
 * happens through a delegate, notifications and now-playing information. Setting an asset or its
 * URL starts a load, and a play or a new time asked for before the item is ready is held and
 * carried out once it is. From then on the playback state and the load state move apart from each
 * other, so a stall shows in both. A finished or failed item ends in the stopped state, after
 * which a new asset can be set on the same object.
 */
#pragma once
// Plays one sound or video at a time on the platform player, with what the
// book app needs on top: a playback state and a load state, a delegate asked
// once which messages it answers, playing that waits for the item to be ready,
// seeks that collapse into the latest target, an end time, loops, fades, fast
// seeking in timed steps, boundary observers and a one-second progress report,
// the audio session's interruptions and route changes, now-playing information,
// and video routing to its own view or a second screen. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"
#include "platform/media/OBMediaTime.h"
#include "app/mediacore/media/VXAVPlayerDelegate.h"

#include <string_view>
#include <vector>

// Forward declarations are enough here because the class holds these types by pointer or Ref. A
// caller that goes on through platformPlayer() or currentItem() must include their headers itself,
// as the test support does.
class OBError;
class OBNotification;
class OBPlayer;
class OBPlayerItem;
class OBTimer;
class OBURL;
class OBURLAsset;
class UXImage;
class UXScreen;
class UXWindow;
class VXExternalVideoView;
class VXVideoView;

inline constexpr std::string_view VXAVPlayerMetaData_Title = "VXAVPlayerMetaData_Title";
inline constexpr std::string_view VXAVPlayerMetaData_Artist = "VXAVPlayerMetaData_Artist";
inline constexpr std::string_view VXAVPlayerMetaData_Album = "VXAVPlayerMetaData_Album";
inline constexpr std::string_view VXAVPlayerMetaData_Artwork = "VXAVPlayerMetaData_Artwork";
inline constexpr std::string_view VXAVPlayerNotification_StateChanged = "VXAVPlayerNotification_StateChanged";
// Posted with the player as its object, so an observer can listen to one player. A second stop()
// on a stopped player posts nothing more.
inline constexpr std::string_view VXAVPlayerNotification_PlaybackStopped = "VXAVPlayerNotification_PlaybackStopped";
inline constexpr std::string_view VXAVPlayerDefaults_ClosedCaptioning = "VXAVPlayerDefaults_ClosedCaptioning";
// The platform player's interrupted-playback notification, which the audio session posts.
extern const std::string_view kFLPlayerPlaybackWasInterruptedNotification;

// Idle lasts until the first play; a seek alone does not leave it. Paused does not prove that
// somebody called pause(): a stall that takes the platform rate to zero shows as Paused too, and
// playback goes on by itself when the buffer refills.
enum VXAVPlayerState : int32_t {
    VXAVPlayerStateIdle = 0,
    VXAVPlayerStateStopped = 1,
    VXAVPlayerStatePlaying = 2,
    VXAVPlayerStatePaused = 3,
};

enum VXAVPlayerLoadState : int32_t {
    VXAVPlayerLoadStateUnknown = 0,
    VXAVPlayerLoadStatePlayable = 1,
    VXAVPlayerLoadStateStalled = 2,
};

// Objects come from make(), because the constructor is protected and the rest of the set-up,
// initPlayer(), needs an object that is already held. A method marked as dispatched has an impl_
// twin below with this class's own behaviour, so change the twin when the default should change.
class VXAVPlayer : public OBObject {
public:
    static Ref<VXAVPlayer> make();
    static VXAVPlayer* sharedPlayer();
    // A player may be released while it plays. The platform player is left at rate 0 with no item,
    // and neither the delegate nor notification observers hear of it, since a message would hand
    // out an object that is being destroyed.
    ~VXAVPlayer() override;

    // Loading.
    void setAsset(const Ref<OBURLAsset>& asset);
    const Ref<OBURLAsset>& asset() const noexcept { return _asset; }
    void setAssetURL(const Ref<OBURL>& url);
    // A URL equal to the current one is no new load, and its start time is dropped: an item
    // standing at 5 s stays there when the same URL is set with 20 s, and the 20 does not carry
    // over to the next asset either.
    void setAssetURL_withStartTime(const Ref<OBURL>& url, double startTime);
    Ref<OBURL> assetURL() const;
    Ref<OBPlayerItem> currentItem() const;
    double duration();
    double loadedDuration() const;
    double cachedDuration() const noexcept { return _cachedDuration; }
    void setCachedDuration(double d) { _cachedDuration = d; }

    // Transport.
    void play();
    // Before the item is ready this only leaves playbackPending() true; playing then starts from
    // the given time once the item can play.
    void playFrom(double time);
    void pause();
    // Stopping from paused does not seek back to 0, and stopping twice tells the delegate once.
    void stop();
    void togglePlayPause();
    // A fade too short to hear is skipped and playing starts at playbackRate() instead of the
    // given rate: asked for 1.5 over 0.005 s, the platform runs at 1.0, while over 1 s it runs at
    // 1.5.
    void fadeIn_time(float rate, double duration);
    void fadeOut(double duration);
    bool isPlaying() const noexcept { return _state == VXAVPlayerStatePlaying; }
    bool playbackPending() const noexcept { return _playbackPending; }
    int32_t state() const noexcept { return _state; }
    int32_t loadState() const noexcept { return _loadState; }
    float playbackRate() const noexcept { return _playbackRate; }
    // While playing, the new rate reaches the platform player and the now-playing information at
    // once. Otherwise it is only stored, because giving the platform player a rate would start it.
    void setPlaybackRate(float rate);
    float volume() const noexcept { return _volume; }
    void setVolume(float volume);
    int32_t loops() const noexcept { return _loops; }
    // Counts restarts, not plays: with 2, a one-second item plays three times and ends at 3 s.
    // With -1 it goes on restarting.
    void setLoops(int32_t loops) { _loops = loops; }
    double endTime() const noexcept { return _endTime; }
    void setEndTime(double t);
    bool scrubbing() const noexcept { return _scrubbing; }
    // While scrubbing, reaching the end neither stops the player nor drops the asset, so the user
    // can drag back. Ending the scrub resumes only if the player was playing before it.
    void setScrubbing(bool scrubbing);  // dispatched

    // Seeking.
    double currentTime() const;
    // One platform seek runs at a time. A target set meanwhile is kept and sought half a second
    // after the running seek finishes, and currentTime() answers the newest target all along.
    void setCurrentTime(double t);
    // The first step comes after one seekDelay(), not at once. With the defaults of 10 and 0.8,
    // holding for 1.65 s steps at 0.8 and 1.6, which takes 50 to 70.
    void startSeek(bool forward);
    void endSeek();
    // Moves by one seekStep() and stops at both ends: in a 100 s item, 97 goes forward to 100 and
    // 4 goes back to 0. The upper bound needs a known duration.
    void singleSkip(bool forward);
    double seekStep() const noexcept { return _seekStep; }
    void setSeekStep(double s) { _seekStep = s; }
    double seekDelay() const noexcept { return _seekDelay; }
    void setSeekDelay(double d) { _seekDelay = d; }
    bool playWhileSeeking() const noexcept { return _playWhileSeeking; }
    void setPlayWhileSeeking(bool b) { _playWhileSeeking = b; }
    bool optimizePerformanceOverAccuracy() const noexcept { return _optimizePerformanceOverAccuracy; }
    void setOptimizePerformanceOverAccuracy(bool b) { _optimizePerformanceOverAccuracy = b; }
    // Steps of the latest timed seek; single skips made before it are not in the count.
    uint64_t skipStepCount() const noexcept { return _skipStepCount; }

    // Delegate and time observers.
    Ref<OBObject> delegate() const { return _delegate.object(); }
    // Register the delegate's messages before this call, since its answers are read here and not
    // asked for again. The player holds it weakly, so the caller has to keep it alive.
    void setDelegate(OBObject* delegate);
    // Add times in rising order. After a seek, the latest observed time at or before the new
    // position is reported, but with 10 added before 5, landing on 7 reports nothing.
    void addTimeObserver(double t);
    void removeTimeObserver(double t);
    void removeAllTimeObservers();

    // Video.
    VXVideoView* videoView() const noexcept { return _videoView.get(); }
    bool isVideo() const;
    int32_t scale() const noexcept { return _scale; }
    void setScale(int32_t scale);
    bool useFullExternalScreen() const noexcept { return _useFullExternalScreen; }
    void setUseFullExternalScreen(bool use);
    bool externalDisplay() const noexcept { return _externalDisplay; }
    VXExternalVideoView* externalVideoView() const noexcept { return _externalVideoView.get(); }
    UXWindow* externalVideoWindow() const noexcept { return _externalVideoWindow.get(); }
    bool castwayVideoActive() const;
    void updateVideoLayer();
    Ref<UXImage> stillFrameAt_maxSize_scale(double time, GFSize maxSize, GFFloat scale);

    // Now playing.
    const OBDictionary& metaData() const noexcept { return _metaData; }
    // Stores the dictionary and does not call updateNowPlayingInfo() itself.
    void setMetaData(OBDictionary metaData) { _metaData = std::move(metaData); }
    void updateNowPlayingInfo();  // dispatched

    // Hooks a subclass overrides (dispatched).
    void rewindFollowingInterruption();
    void playbackFailedWithError(OBError* error);
    void resetPlayer(OBNotification* notification);

    // The platform player, for what the views and tests look at.
    OBPlayer* platformPlayer() const noexcept { return _player.get(); }
    const std::vector<OBMediaTime>& observingTimes() const noexcept { return _observingTimes; }

    // Makes members reachable by string, such as isPlaying by key and castwayVideoActive for
    // observers, so renaming one here breaks users that the compiler cannot find.
    static void obRegister(OBRegistry&);

protected:
    VXAVPlayer();
    void initPlayer();  // what init does once the object is held

    void _playWithRate_fadeInTime(float rate, double fade);
    OBMediaTime _contextDependentTolerance() const;
    void updatePlayer();
    void clearExternalDisplay();
    void createExternalDisplayOnScreen(UXScreen* screen);
    void updateScale();
    void setPlayer(const Ref<OBPlayer>& player);
    void updateVolume();
    void _updateAudioParameters();
    void setState(int32_t state);
    void setLoadState(int32_t state);
    void sendItemStoppedNotification();
    void sendItemEndedNotification();
    void updateSeekTime(double t);
    void seekFinished(double t);
    void onSeekTimer(OBTimer* timer);
    void clearEndTimeObserver();
    void setupEndTimeObserver();
    void clearTimeObservers();
    void setupTimeObserver(OBMediaTime time);
    void updateTimeObservers();
    void triggerTimeObserverAt(OBMediaTime time);
    void forceTriggerTimeObserverAt(double x);
    void addPeriodicTimeObserver();
    void removePeriodicTimeObserver();
    void playerItemDidReachEnd(OBNotification* n);
    void onScreenConnection(OBNotification* n);
    void onScreenDisonnection(OBNotification* n);
    void onPrefernceChanged(OBNotification* n);
    void playbackWasPaused(OBNotification* n);
    void onInterruption(OBNotification* n);
    // Losing the headphones before an interruption cancels the resume that would follow it.
    void onRouteChange(OBNotification* n);

    // Sends a delegate message when its flag says the delegate answers it.
    template <class... A>
    void tellDelegate(bool flag, std::string_view selector, A... args);
    void observeItem(OBPlayerItem* item, bool observe);
    void itemKeysLoaded();
    void itemStatusChanged();
    void readClosedCaptions();
    bool videoViewInWindow() const;
    // Stops the platform player and ends every observation without a message to anyone.
    void tearDownQuietly();

    // Dropped when an item fails and made again for the next asset, so it can be null between the
    // two.
    Ref<OBPlayer> _player;
    Ref<OBURLAsset> _asset;
    Ref<VXVideoView> _videoView;
    Ref<VXExternalVideoView> _externalVideoView;
    Ref<UXWindow> _externalVideoWindow;
    int32_t _state = VXAVPlayerStateIdle;
    float _playbackRate = 1.0f;
    int32_t _scale = 0;
    int32_t _loadState = VXAVPlayerLoadStateUnknown;
    // 0 stands for no end time: the item then plays to its own end.
    double _endTime = 0;
    Ref<OBObject> _endTimeObserver;
    Ref<OBObject> _periodicTimeObserver;
    std::vector<Ref<OBObject>> _timeObservers;
    std::vector<OBMediaTime> _observingTimes;
    bool _timeObserverNeedsUpdate = false;
    OBDictionary _metaData;
    float _volume = 1.0f;
    int32_t _loops = 0;
    double _lastSeekingTime = 0;
    double _lastSeekedTime = 0;
    double _preloadingTime = 0;
    bool _seeking = false;
    bool _seekForward = false;
    bool _playbackPending = false;
    bool _wasPlaying = false;
    bool _scrubbing = false;
    Ref<OBTimer> _seekTimer;
    // One bit for each delegate message, all clear until a delegate is set. A bit may be set only
    // for a message the delegate has registered, because sending one it does not answer raises.
    struct {
        bool delegateStateChanged : 1;
        bool delegateErrorDidOccur : 1;
        bool delegateMediaTypeAvailable : 1;
        bool delegateDurationAvailable : 1;
        bool delegateCallbackForTime : 1;
        bool delegateLoadStateChanged : 1;
        bool delegatePeriodicUpdate : 1;
        bool delegateHasDidChangePlayerItem : 1;
        bool delegateHasDidStopPlayerItem : 1;
        bool delegateHasDidEndedPlayerItem : 1;
    } _delegateFlags{};
    bool _externalDisplay = false;
    bool _useFullExternalScreen = false;
    bool _playWhileSeeking = true;
    bool _optimizePerformanceOverAccuracy = false;
    OBWeakDelegate<VXAVPlayerDelegate> _delegate;
    double _cachedDuration = 0;
    double _seekStep = 10;
    double _seekDelay = 0.8;
    uint64_t _skipStepCount = 0;

private:
    void impl_setScrubbing(bool scrubbing);
    void impl_updateNowPlayingInfo();
    // These three hooks are empty, so a subclass that overrides one has no base work to repeat.
    void impl_rewindFollowingInterruption() {}
    void impl_playbackFailedWithError(OBError*) {}
    void impl_resetPlayer(OBNotification*) {}
    void impl_observe(const std::string& keyPath, OBObject* object, const OBDictionary& change, void* context);
};
