#pragma once
// Plays a list of items (an audiobook, say) whose items may each span several
// files and be cut into chapters. One file is loaded at a time; the player maps
// between an item's media time (across its files) and the loaded file's asset
// time, keeps the current chapter, announces chapter starts, moves on to the
// next file or item at a file's end, keeps now-playing in media time, and
// recovers after interruptions and failures. It is its own VXAVPlayer delegate
// and forwards most messages to its media delegate. Main thread only.

#include "app/mediacore/media/VXAVPlayer.h"
#include "app/mediacore/media/VXMediaPlayerDelegate.h"
#include "platform/core/OBRange.h"

#include <string_view>

class VXMediaChapter;
class VXMediaItem;
class VXPlayerManifest;

// Posted with a media item as object once its chapters have loaded.
inline constexpr std::string_view VXMediaItemDidLoadChaptersNotification = "VXMediaItemDidLoadChaptersNotification";

class VXMediaPlayer : public VXAVPlayer, public VXAVPlayerDelegate {
public:
    static Ref<VXMediaPlayer> make();
    ~VXMediaPlayer() override;

    void setManifest(const Ref<VXPlayerManifest>& manifest);
    const Ref<VXPlayerManifest>& manifest() const noexcept { return _manifest; }
    void setCurrentMediaItem(const Ref<OBObject>& item);
    const Ref<OBObject>& currentMediaItem() const noexcept { return _currentMediaItem; }
    Ref<OBObject> mediaDelegate() const { return _mediaDelegate.object(); }
    void setMediaDelegate(OBObject* delegate);

    void loadChaptersInAssetURL(const Ref<OBURL>& url);
    bool loadChapter_offset(int64_t index, double offset);
    void triggerChapterAt(double t);
    void triggerChapterBefore(double t);
    void nextMediaItemUserDriven(bool userDriven);
    int64_t currentChapter() const noexcept { return _currentChapterIndex; }
    Ref<OBObject> currentChapterItem() const;
    void nextChapter();
    void previousChapter();
    void goToChapter(int64_t index) { goToChapter_offset(index, 0); }
    void goToChapter_offset(int64_t index, double offset) { loadChapter_offset(index, offset); }
    void nextMediaItem() { nextMediaItemUserDriven(true); }
    void previousMediaItem();
    void setCurrentMediaTime(double m);
    double currentMediaTime() const;
    double mediaDuration() const;
    double currentTimeInCurrentChapter() const;
    double currentChapterDuration() const;

    OBRange currentChapterRange() const noexcept { return _currentChapterRange; }
    int64_t seekingChapterIndex() const noexcept { return _seekingChapterIndex; }
    double seekingChapterTimeOffset() const noexcept { return _seekingChapterTimeOffset; }
    bool suppressUpdatingNowPlaying() const noexcept { return _suppressUpdatingNowPlaying; }
    void setSuppressUpdatingNowPlaying(bool b) { _suppressUpdatingNowPlaying = b; }
    double defaultRate() const noexcept { return _defaultRate; }
    void setDefaultRate(double rate) { _defaultRate = rate; }
    double mediaTimeOfLastFailure() const noexcept { return _mediaTimeOfLastFailure; }
    void setMediaTimeOfLastFailure(double t) { _mediaTimeOfLastFailure = t; }
    int32_t stateAtLastFailure() const noexcept { return _stateAtLastFailure; }
    void setStateAtLastFailure(int32_t s) { _stateAtLastFailure = s; }

    // The base player's messages to its delegate, which is this player.
    void playerStateChanged(VXAVPlayer*) override;
    void playerCurrentItemChanged(VXAVPlayer*) override;
    void playerCurrentItemEnded(VXAVPlayer*) override;
    void playerErrorDidOccur_error(VXAVPlayer*, OBError* error) override;
    void playerDurationAvailable(VXAVPlayer*) override;
    void player_callbackForTime(VXAVPlayer*, double time) override;
    void playerPeriodicUpdate_elapsed_duration_isFinished(VXAVPlayer*, double elapsed, double duration, bool finished) override;
    void playerLoadStateChanged(VXAVPlayer*) override;
    void playerMediaTypeAvailable(VXAVPlayer*) override;
    void playerCurrentItemStopped(VXAVPlayer*) override;

    void onChaptersLoaded(OBNotification* n);

    static void obRegister(OBRegistry&);

private:
    VXMediaPlayer() = default;
    void initMediaPlayer();
    static void checkAnswersProtocols(const OBObject* item);
    VXMediaItem* item() const;
    std::vector<Ref<OBObject>> timeChapters() const;
    // A chapter's file: its own, or the item's when it names none.
    Ref<OBURL> fileOf(VXMediaChapter* chapter) const;
    bool namesOtherFile(VXMediaChapter* chapter) const;
    template <class... A>
    void forward(std::string_view selector, A... args);
    template <class... A>
    void tellMedia(bool flag, std::string_view selector, A... args);
    void prepareAudioSession();

    void impl_setScrubbing(bool scrubbing);
    void impl_updateNowPlayingInfo();
    void impl_rewindFollowingInterruption();
    void impl_playbackFailedWithError(OBError* error);
    void impl_resetPlayer(OBNotification* n);

    Ref<VXPlayerManifest> _manifest;
    Ref<OBObject> _currentMediaItem;
    struct {
        bool delegateChapterStarted : 1;
        bool delegateStateChanged : 1;
        bool delegateErrorDidOccur : 1;
        bool delegateCurrentItemChanged : 1;
        bool delegateCurrentItemInfoChanged : 1;
        bool delegatePeriodicUpdate : 1;
    } _mediaDelegateFlags{};
    int64_t _currentChapterIndex = 0;
    OBRange _currentChapterRange{0, 0};
    bool _ignorePlayStatusUpdate = false;
    int64_t _seekingChapterIndex = 0;
    double _seekingChapterTimeOffset = 0;
    bool _suppressUpdatingNowPlaying = false;
    int32_t _stateAtLastFailure = 0;
    OBWeakDelegate<VXMediaPlayerDelegate> _mediaDelegate;
    double _defaultRate = 1.0;
    double _mediaTimeOfLastFailure = 0;
};
