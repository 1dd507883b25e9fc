#pragma once
// One movie or sound of a show: an event's movie on one of its objects, a
// slide's movie, or the show's soundtrack. The video shows in a player layer
// over the object's still image; it plays once, over and over, or back and
// forth; a start asked for before the media is ready waits for it; when it is
// stopped its last frame stays behind as a still. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class OBNotification;
class OBPlayer;
class OBPlayerItem;
class OBURL;
class UXLayer;
class UXPlayerLayer;

class SWXMovie : public OBObject {
public:
    // Looping modes: play once, start over at the end, play backwards and forwards.
    static constexpr int32_t LoopingNone = 1, LoopingRepeat = 2, LoopingBackAndForth = 3;

    // Whether the user's caption settings name a preferred captioning characteristic.
    static bool showsClosedCaptions();
    // "looping" repeats, "loopBackAndForth" plays back and forth, any other word plays once. No URL, or one
    // that names no playable file, gives a movie that never plays.
    static Ref<SWXMovie> makeWithURL_looping_volume_name_audioOnly(const Ref<OBURL>& url, std::string_view looping,
                                                                  double volume, std::string name, bool audioOnly);
    // The same on a plain instance (the class's factory makes one), for callers that make movies by name.
    void initWithURL_looping_volume_name_audioOnly(const Ref<OBURL>& url, const std::string& looping, float volume,
                                                   const std::string& name, bool audioOnly);
    ~SWXMovie() override;

    // Starts after the seconds (not finite or negative: at once); before the item is ready the start waits
    // for it, no earlier than it was due.
    void playAfterDelay(double seconds);
    // Ends playback for good, leaving the frame at the stop time in place of the video.
    void stop();
    void pause();
    void resume();
    // The target is not kept; its operation hears the movie when a movie that plays once ends.
    void registerForMovieEndCallback_target(OBSel selector, OBObject* target);
    // Runs once, on a later turn, when a start was asked of a movie that cannot play: no file, or an item that
    // failed before or after the start was asked. A movie stopped first never calls it.
    void setFailureHandler(std::function<void()> handler) { mFailureHandler = std::move(handler); }
    // No item to play, or one that failed.
    bool hasFailed() const;

    UXPlayerLayer* playerLayer() const noexcept { return mPlayerLayer.get(); }
    const std::string& name() const noexcept { return mName; }
    bool isPlaying() const noexcept { return mMoviePlaybackHasStarted; }
    int32_t looping() const noexcept { return mLooping; }
    double volume() const noexcept { return mVolume; }
    bool isPaused() const noexcept { return mMoviePlaybackIsPaused; }
    bool isQueued() const noexcept { return mMoviePlaybackIsQueued; }
    OBPlayer* player() const noexcept { return mPlayer.get(); }

    bool p_showsClosedCaptions() const;
    void p_setShowsClosedCaptions(bool shows);
    static bool p_canLoadEnhancedCaptionsInformationForURL(const OBURL* url);
    void p_setupEnhancedCaptionsInformation();
    void p_playMovie();
    void p_playerItemDidPlayToEndTime(OBNotification* notification);
    void p_setupPosterFrame();
    void p_tearDownMoviePlayback();

    static void obRegister(OBRegistry&);

private:
    SWXMovie() = default;
    void impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object, const OBDictionary& change,
                                     void* context);
    void itemStatusChanged();
    void rateChanged();
    void schedulePlay(double seconds);
    void setRate(float rate);
    void observeEndOfItem(OBObject* item, bool observe);
    void callEndTarget();
    void reportFailure();

    int32_t mLooping = LoopingNone;
    double mVolume = 1;
    std::string mName;
    Ref<OBPlayer> mPlayer;
    Ref<UXPlayerLayer> mPlayerLayer;
    double mQueuedPlaybackTime = 0;
    bool mMoviePlaybackIsQueued = false;
    bool mMoviePlaybackHasStarted = false;
    bool mMoviePlaybackIsPaused = false;
    bool mIsObservingPlayerItemStatus = false;
    bool mAudioOnly = false;
    Weak<OBObject> mMovieEndCallbackTarget;
    OBSel mMovieEndCallbackSelector;
    Ref<OBPlayerItem> mPlayerItem;
    // A backward run that this movie started: the player ends one at the start by stopping, without an end notice.
    bool mRunsBackward = false;
    std::function<void()> mFailureHandler;
};
