/*
 * Plays one media asset at a time on a platform player and turns that player's changes into
 * states, delegate messages and now-playing details. Setting an asset puts a new item in the
 * player; key-value observation then reports its status, and play or seek requests made too early
 * wait in _playbackPending and _lastSeekingTime until the item is ready. Stopping drops the asset,
 * so one has to be set again before playing. The same object routes the picture between its own
 * view and a second screen, and uses _wasPlaying to resume after stalls and interruptions.
 */
#include "VXAVPlayer.h"

#include "app/mediacore/media/VXExternalVideoView.h"
#include "app/mediacore/media/VXVideoView.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/media/OBAssetImageGenerator.h"
#include "platform/media/OBAssetTrack.h"
#include "platform/media/OBAudioMix.h"
#include "platform/media/OBAudioSession.h"
#include "platform/media/OBMediaItem.h"
#include "platform/media/OBMediaItemArtwork.h"
#include "platform/media/OBNowPlayingInfoCenter.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/media/OBURLAsset.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include <cmath>
#include <limits>

OB_REGISTERS(VXAVPlayer);

// One string under two names: observers of either constant hear the platform's own interruption
// notice.
const std::string_view kFLPlayerPlaybackWasInterruptedNotification = OBPlayerPlaybackWasInterruptedNotification;

namespace {

// One second is a billion units, so timeOf(1.5) is 1,500,000,000 over this scale. The scale itself
// still fits int32_t, whose largest value is 2,147,483,647.
constexpr int32_t kTimeScale = 1000000000;
// The item's keys the player waits for before it tells of media type and duration.
const std::vector<std::string> kItemKeys = {"tracks", "duration"};
// The single-precision 0.01 below which a fade is no fade.
constexpr double kNoFade = double(0.01f);

OBMediaTime timeOf(double seconds) { return OBMediaTime::makeWithSeconds(seconds, kTimeScale); }

const Ref<OBLog>& playerLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("mediacore", "player");
    return log;
}

// onRouteChange asks this about the outputs of the route that was left; ports other than these
// three leave _wasPlaying as it was.
bool isHeadphoneLike(std::string_view type) {
    return type == OBAudioSessionPortHeadphones || type == OBAudioSessionPortLineOut ||
           type == OBAudioSessionPortBluetoothA2DP;
}

// The drawing layer's image limits: a still frame past them is refused before anything is allocated.
constexpr double kMaxImageSide = 32767;
// 1 << 28 is 268,435,456 pixels, which a square of 16384 by 16384 meets exactly.
constexpr double kMaxImagePixels = double(1 << 28);

// Sides and area are both checked, as the sides alone let too much through: 20000 by 20000 passes
// on its sides yet has 400,000,000 pixels. A zero size passes; a negative or NaN one fails, since
// comparisons with NaN are false.
bool fitsImageLimits(GFSize pixels) {
    return pixels.width >= 0 && pixels.height >= 0 && pixels.width <= kMaxImageSide && pixels.height <= kMaxImageSide &&
           pixels.width * pixels.height <= kMaxImagePixels;
}

// The three gravities of the player's scale values.
const std::string_view* gravityForScale(int32_t scale) {
    static const std::string_view gravities[] = {UXLayerVideoGravityResizeAspect, UXLayerVideoGravityResizeAspectFill,
                                                 UXLayerVideoGravityResize};
    // Scales 0, 1 and 2 pick aspect, aspect fill and plain resize. Other values give null, on
    // which updateScale leaves the layers as they are. The pointer stays good because the table is
    // static.
    return scale >= 0 && scale < 3 ? &gravities[scale] : nullptr;
}

}  // namespace

// Set-up runs after adopt and not in the constructor, because initPlayer hands this to the video
// view and the notification centre, and the object has an owner by then.
Ref<VXAVPlayer> VXAVPlayer::make() {
    Ref<VXAVPlayer> player = adopt(new VXAVPlayer);
    player->initPlayer();
    return player;
}

// Made on the first call and leaked, so the shared player is never destroyed and its destructor
// doesn't run at exit.
VXAVPlayer* VXAVPlayer::sharedPlayer() {
    static VXAVPlayer* shared = make().leak();
    return shared;
}

VXAVPlayer::VXAVPlayer() = default;

void VXAVPlayer::initPlayer() {
    _videoView = VXVideoView::make(GFRectZero);
    _videoView->setBackgroundColor(UXColor::blackColor());
    _videoView->setPlayer(this);
    auto* center = OBNotificationCenter::defaultCenter();
    OBObject* session = OBAudioSession::sharedInstance();
    // The session's notices are filtered by sender. The item, screen and defaults notices further
    // down pass null and come from every sender, so a handler that cares has to compare the object
    // itself.
    center->addObserver_selector_name_object(this, OB_SEL("playbackWasPaused:"), kFLPlayerPlaybackWasInterruptedNotification, session);
    center->addObserver_selector_name_object(this, OB_SEL("onInterruption:"), OBAudioSessionInterruptionNotification, session);
    center->addObserver_selector_name_object(this, OB_SEL("onRouteChange:"), OBAudioSessionRouteChangeNotification, session);
    center->addObserver_selector_name_object(this, OB_SEL("resetPlayer:"), OBAudioSessionMediaServicesWereResetNotification, session);
    center->addObserver_selector_name_object(this, OB_SEL("playerItemDidReachEnd:"), OBPlayerItemDidPlayToEndTimeNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("onScreenConnection:"), UXScreenDidConnectNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("onScreenDisonnection:"), UXScreenDidDisconnectNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("onPrefernceChanged:"), OBUserDefaultsDidChangeNotification, nullptr);
}

// Nothing here may hand the dying object out: an observer keeping it would hold a dangling reference. So the
// platform player is stopped and every observation ends without a notification or a delegate message.
VXAVPlayer::~VXAVPlayer() { tearDownQuietly(); }

void VXAVPlayer::tearDownQuietly() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    if (_seekTimer) _seekTimer->invalidate();
    _seekTimer = nullptr;
    if (_player) {
        if (_player->currentItem()) observeItem(_player->currentItem().get(), false);
        // Observers come off before setRate(0), as the rate change would otherwise reach
        // impl_observe and set the state, which tells the delegate and posts a notification.
        for (const char* key : {"currentItem", "rate", "castwayVideoActive"}) obRemoveObserver(_player.get(), this, key);
        _player->setRate(0);
        if (_endTimeObserver) _player->removeTimeObserver(_endTimeObserver);
        if (_periodicTimeObserver) _player->removeTimeObserver(_periodicTimeObserver);
        for (const auto& token : _timeObservers) _player->removeTimeObserver(token);
        _player->replaceCurrentItemWithPlayerItem(nullptr);
    }
    _endTimeObserver = _periodicTimeObserver = nullptr;
    _timeObservers.clear();
    if (_videoView) {
        _videoView->setPlayer(nullptr);
        _videoView->setVideoLayer(nullptr);
    }
    if (_externalVideoView) _externalVideoView->removeFromSuperview();
    if (_externalVideoWindow) _externalVideoWindow->resignKeyWindow();
    _externalVideoView = nullptr;
    _externalVideoWindow = nullptr;
}

// Loading.

void VXAVPlayer::setAsset(const Ref<OBURLAsset>& asset) {
    // An equal asset is left playing and not reloaded. Null always goes on, so clearing twice just
    // empties the player again.
    if (_asset && asset && _asset->isEqual(asset.get())) return;
    _asset = asset;
    updatePlayer();
}

void VXAVPlayer::setAssetURL(const Ref<OBURL>& url) {
    Ref<OBURL> current = assetURL();
    if (url && current && url->isEqual(current.get())) return;
    if (!url && !current) {
        setAsset(nullptr);
        return;
    }
    setAsset(url ? OBURLAsset::URLAssetWithURL_options(url) : nullptr);
}

void VXAVPlayer::setAssetURL_withStartTime(const Ref<OBURL>& url, double startTime) {
    Ref<OBURL> current = assetURL();
    // For the URL already loaded the start time is dropped too, and playback goes on where it is.
    if (url && current && url->isEqual(current.get())) return;
    // Has to be stored before setAssetURL, which leads to updatePlayer, where the time is used
    // once and set back to 0.
    _preloadingTime = startTime;
    setAssetURL(url);
}

Ref<OBURL> VXAVPlayer::assetURL() const {
    Ref<OBPlayerItem> item = currentItem();
    return item && item->asset() ? item->asset()->URL() : nullptr;
}

Ref<OBPlayerItem> VXAVPlayer::currentItem() const { return _player ? _player->currentItem() : nullptr; }

void VXAVPlayer::updatePlayer() {
    // -1 stands for no seek. With both times equal, itemStatusChanged finds nothing left to seek
    // to when the new item becomes ready.
    _lastSeekedTime = _lastSeekingTime = -1;
    _seeking = false;
    _videoView->setVideoLayer(nullptr);
    clearExternalDisplay();
    if (!_asset) {
        if (_player) _player->replaceCurrentItemWithPlayerItem(nullptr);
        return;
    }
    // Idle is set before the items are swapped, so a rate of 0 reported during the swap isn't
    // taken for a pause.
    setState(VXAVPlayerStateIdle);
    Ref<OBPlayerItem> item = OBPlayerItem::playerItemWithAsset(_asset);
    if (_preloadingTime > 0) {
        item->seekToTime_toleranceBefore_toleranceAfter_completionHandler(
            timeOf(_preloadingTime), _contextDependentTolerance(), _contextDependentTolerance(), nullptr);
        _preloadingTime = 0;
    }
    if (_player) {
        // The player is kept and only its item changes, so observers on the player stay in place.
        // Emptying it first gives two currentItem changes: the first ends the observation of the
        // old item, the second starts that of the new one.
        _player->replaceCurrentItemWithPlayerItem(nullptr);
        _player->replaceCurrentItemWithPlayerItem(item);
    } else {
        Ref<OBPlayer> player = OBPlayer::playerWithPlayerItem(item);
        // The player does nothing by itself at the end of an item; playerItemDidReachEnd chooses
        // between looping and stopping.
        player->setActionAtItemEnd(OBPlayerActionAtItemEndNone);
        player->setAllowsExternalPlayback(true);
        player->setUsesExternalPlaybackWhileExternalScreenIsActive(true);
        setPlayer(player);
    }
    if (videoViewInWindow()) updateVideoLayer();
}

void VXAVPlayer::setPlayer(const Ref<OBPlayer>& player) {
    if (player == _player) return;
    if (_player) {
        if (_player->currentItem()) observeItem(_player->currentItem().get(), false);
        for (const char* key : {"currentItem", "rate", "castwayVideoActive"}) obRemoveObserver(_player.get(), this, key);
    }
    // These three hand their tokens back through _player, so they have to run while it is still
    // the old player.
    removePeriodicTimeObserver();
    clearTimeObservers();
    clearEndTimeObserver();
    _player = player;
    if (!_player) return;
    addPeriodicTimeObserver();
    obAddObserver(_player.get(), this, "castwayVideoActive", OBKeyValueObservingOptionInitial, nullptr);
    // Initial makes the observer run at once, so the item already in the player gets its own
    // observers without a separate call. Old is needed so that impl_observe can stop observing the
    // item that leaves.
    obAddObserver(_player.get(), this, "currentItem",
                  OBKeyValueObservingOptionInitial | OBKeyValueObservingOptionOld | OBKeyValueObservingOptionNew, nullptr);
    obAddObserver(_player.get(), this, "rate", 0, nullptr);
}

// Infinite tolerance lets a seek land on a nearby position that is quick to reach; zero asks for
// the exact time, which can cost extra decoding.
OBMediaTime VXAVPlayer::_contextDependentTolerance() const {
    return _optimizePerformanceOverAccuracy ? OBMediaTime::positiveInfinity() : OBMediaTime::zero();
}

// Asks the asset only once its duration is loaded, and otherwise gives the last known one. This
// matters after stop, which drops the asset: the length of what has just played can still be told.
double VXAVPlayer::duration() {
    if (_asset && _asset->statusOfValueForKey_error("duration", nullptr) == OBKeyValueStatusLoaded)
        _cachedDuration = _asset->duration().seconds();
    return _cachedDuration;
}

// Gives the furthest loaded end, not the sum: ranges from 0 to 10 and from 30 to 45 yield 45 in
// spite of the gap. With no item or no ranges it is 0.
double VXAVPlayer::loadedDuration() const {
    Ref<OBPlayerItem> item = currentItem();
    double end = 0;
    if (item)
        for (const auto& range : item->loadedTimeRanges()) end = std::max(end, range.endSeconds());
    return end;
}

// Observations.

void VXAVPlayer::observeItem(OBPlayerItem* item, bool observe) {
    // Adding and removing go over the same keys, so an item's observations balance. Initial
    // reports the present values at once, which matters for an item that is ready before it is
    // observed.
    for (const char* key : {"status", "playbackLikelyToKeepUp", "playbackBufferEmpty"}) {
        if (observe)
            obAddObserver(item, this, key, OBKeyValueObservingOptionInitial | OBKeyValueObservingOptionNew, nullptr);
        else
            obRemoveObserver(item, this, key);
    }
}

// Changes of the player and of its current item all arrive here and are told apart by key path
// alone. A new item gets its observers; the other keys feed the state, the load state and the
// video route. Keys not known here go to the base class.
void VXAVPlayer::impl_observe(const std::string& keyPath, OBObject* object, const OBDictionary& change, void* context) {
    if (keyPath == "currentItem") {
        const OBValue& old = change[OBKeyValueChangeOldKey];
        if (auto* oldItem = dynamic_cast<OBPlayerItem*>(old.objectPointer())) observeItem(oldItem, false);
        tellDelegate(_delegateFlags.delegateHasDidChangePlayerItem, "playerCurrentItemChanged:");
        Ref<OBPlayerItem> item = currentItem();
        if (!item) return;
        updateTimeObservers();
        observeItem(item.get(), true);
        // The completion may come on another queue, so the work hops to the main one. Both blocks
        // hold a strong reference, which keeps this object alive until loading has ended.
        Ref<VXAVPlayer> self(this);
        item->asset()->loadValuesAsynchronouslyForKeys_completionHandler(kItemKeys, [self] {
            obDispatchAsync(obDispatchGetMainQueue(), [self] { self->itemKeysLoaded(); });
        });
    } else if (keyPath == "rate") {
        if (_player->rate() == 0) {
            // A rate of 0 means a pause only outside Stopped and Idle. _wasPlaying isn't cleared
            // here, so a halt that didn't come from pause, such as a stall, can be resumed.
            if (_state != VXAVPlayerStateStopped && _state != VXAVPlayerStateIdle) setState(VXAVPlayerStatePaused);
        } else {
            setState(VXAVPlayerStatePlaying);
            setLoadState(VXAVPlayerLoadStatePlayable);
            _wasPlaying = true;
        }
    } else if (keyPath == "status") {
        itemStatusChanged();
    } else if (keyPath == "castwayVideoActive") {
        // The value is computed from the platform player, so its change is announced by hand for
        // those who observe the key on this object.
        obWillChangeValueForKey(this, "castwayVideoActive");
        _videoView->setCastwayActive(castwayVideoActive());
        if (videoViewInWindow()) updateVideoLayer();
        obDidChangeValueForKey(this, "castwayVideoActive");
    } else if (keyPath == "playbackBufferEmpty") {
        Ref<OBPlayerItem> item = currentItem();
        if (item && item->isPlaybackBufferEmpty() && !isPlaying()) setLoadState(VXAVPlayerLoadStateStalled);
    } else if (keyPath == "playbackLikelyToKeepUp") {
        Ref<OBPlayerItem> item = currentItem();
        if (!item || !item->isPlaybackLikelyToKeepUp()) return;
        // Resumes only after a stall, and only if pause hasn't cleared _wasPlaying. The test needs
        // the Stalled value, so it comes before the load state turns Playable.
        if (_loadState == VXAVPlayerLoadStateStalled && _wasPlaying && !isPlaying()) play();
        setLoadState(VXAVPlayerLoadStatePlayable);
    } else {
        obSendSuper<void>(this, obClassOf<OBObject>(), OB_SEL("observeValueForKeyPath:ofObject:change:context:"),
                          keyPath, object, change, context);
    }
}

// Runs on the main queue once the item's keys have finished loading, as the audio mix is built
// from the tracks. The delegate hears of it last, when volume and mix are set.
void VXAVPlayer::itemKeysLoaded() {
    updateVolume();
    _updateAudioParameters();
    tellDelegate(_delegateFlags.delegateMediaTypeAvailable, "playerMediaTypeAvailable:");
    tellDelegate(_delegateFlags.delegateDurationAvailable, "playerDurationAvailable:");
}

void VXAVPlayer::itemStatusChanged() {
    Ref<OBPlayerItem> item = currentItem();
    if (!item) return;
    switch (item->status()) {
    case OBPlayerItemStatusFailed: {
        // The error is taken before stop, which drops the item it came from. With the player set
        // to null, the next asset starts on a fresh platform player. The extra reference holds
        // this object in case a listener lets go of it on the way.
        Ref<VXAVPlayer> keep(this);
        Ref<OBError> error = item->error();
        playbackFailedWithError(error.get());
        stop();
        setPlayer(nullptr);
        tellDelegate(_delegateFlags.delegateErrorDidOccur, "playerErrorDidOccur:error:", error.get());
        break;
    }
    case OBPlayerItemStatusReadyToPlay:
        setLoadState(VXAVPlayerLoadStatePlayable);
        // Carries out what was asked for too early. After setCurrentTime(30) and play() on an
        // unready item, _lastSeekingTime is 30 and playFrom(30) runs; after play() alone it is -1
        // and playback starts where the item stands. Without a pending play, the unequal pair 30
        // and -1 leads to a seek only.
        if (_playbackPending) {
            if (_lastSeekingTime >= 0)
                playFrom(_lastSeekingTime);
            else
                play();
        } else if (_lastSeekingTime != _lastSeekedTime) {
            updateSeekTime(_lastSeekingTime);
        }
        break;
    default:
        setLoadState(VXAVPlayerLoadStateUnknown);
    }
}

// Playing.

void VXAVPlayer::_playWithRate_fadeInTime(float rate, double fade) {
    Ref<OBPlayerItem> item = currentItem();
    // A request made too early is only noted, and itemStatusChanged repeats it once the item is
    // ready. A pause in between withdraws it.
    if (!item || item->status() != OBPlayerItemStatusReadyToPlay) {
        _playbackPending = true;
        return;
    }
    updateTimeObservers();
    // The limit is 0.01f widened to double, about 0.0099999998, so a fade of exactly 0.01 seconds
    // still counts as one.
    if (std::fabs(fade) < kNoFade) {
        _player->setRate(_playbackRate);
    } else {
        Ref<OBPlayer> player = _player;
        // Media is prerolled before the ramp, so the volume doesn't rise over silence while
        // buffers fill. The block needs only the platform player and holds that, not this object.
        player->prerollAtRate_completionHandler(rate, [player, rate, fade](bool) {
            player->setRate_withVolumeRampDuration(rate, timeOf(fade));
        });
    }
    _playbackPending = false;
}

void VXAVPlayer::play() { _playWithRate_fadeInTime(_playbackRate, 0); }

void VXAVPlayer::fadeIn_time(float rate, double duration) { _playWithRate_fadeInTime(rate, duration); }

void VXAVPlayer::fadeOut(double duration) {
    // Unlike pause, this leaves _playbackPending and _wasPlaying as they are.
    if (_player) _player->setRate_withVolumeRampDuration(0, timeOf(duration));
}

void VXAVPlayer::pause() {
    if (_player) _player->setRate(0);
    // Clearing both flags makes the pause last: neither a late ready status nor the end of a stall
    // starts playback again.
    _playbackPending = false;
    _wasPlaying = false;
}

void VXAVPlayer::togglePlayPause() { isPlaying() ? pause() : play(); }

void VXAVPlayer::setPlaybackRate(float rate) {
    _playbackRate = rate;
    // While paused the rate is only stored, because a rate other than 0 would start the platform
    // player. The next play uses it.
    if (!isPlaying()) return;
    _player->setRate(rate);
    updateNowPlayingInfo();
}

void VXAVPlayer::setVolume(float volume) {
    if (volume == _volume) return;
    _volume = volume;
    updateVolume();
}

void VXAVPlayer::updateVolume() {
    if (_player) _player->setVolume(_volume);
}

void VXAVPlayer::_updateAudioParameters() {
    Ref<OBPlayerItem> item = currentItem();
    if (!item) return;
    std::vector<OBAudioMix::InputParameters> inputs;
    for (const auto& track : item->asset()->tracksWithMediaType(OBMediaTypeAudio))
        inputs.push_back({track->trackID(), std::string(OBAudioTimePitchAlgorithmTimeDomain), 1});
    item->setAudioMix(OBAudioMix::make(std::move(inputs)));
}

// Sent by selector and not called directly, so whatever is registered under that name runs;
// obRegister ties it to impl_setScrubbing. The other methods that send to themselves work the same
// way.
void VXAVPlayer::setScrubbing(bool scrubbing) { obSend<void>(this, OB_SEL("setScrubbing:"), scrubbing); }

void VXAVPlayer::impl_setScrubbing(bool scrubbing) {
    if (scrubbing == _scrubbing) return;
    _scrubbing = scrubbing;
    // Leaving scrubbing resumes only what was playing before. While scrubbing is on, reaching the
    // end with no loops left doesn't stop the player.
    if (!scrubbing && _wasPlaying) play();
}

// Seeking.

void VXAVPlayer::setCurrentTime(double t) {
    // Written as !(t >= 0) so that NaN is refused along with negative times.
    if (!(t >= 0)) return;
    // The target is noted before the early return, so requests during a running seek replace one
    // another. With a seek to 10 under way, calls for 20 and 30 leave 30; when 10 lands,
    // seekFinished goes on to 30 and 20 is skipped.
    _lastSeekingTime = t;
    Ref<OBPlayerItem> item = currentItem();
    if (!item || item->status() != OBPlayerItemStatusReadyToPlay || _seeking) return;
    _seeking = true;
    updateSeekTime(t);
}

void VXAVPlayer::updateSeekTime(double t) {
    if (!(t >= 0) || !_player) return;
    Ref<VXAVPlayer> self(this);
    _player->seekToTime_toleranceBefore_toleranceAfter_completionHandler(
        timeOf(t), _contextDependentTolerance(), _contextDependentTolerance(), [self, t](bool finished) {
            if (finished) self->seekFinished(t);
        });
}

void VXAVPlayer::seekFinished(double t) {
    _lastSeekedTime = t;
    if (_lastSeekingTime == t) {
        _seeking = false;
        forceTriggerTimeObserverAt(t);
        updateNowPlayingInfo();
        return;
    }
    // The target has moved meanwhile. The half-second wait lets a fast drag settle, and the target
    // is read when the block runs, so the latest one wins. _seeking stays true until a seek lands
    // on it.
    Ref<VXAVPlayer> self(this);
    obDispatchAfterSeconds(0.5, obDispatchGetMainQueue(), [self] { self->updateSeekTime(self->_lastSeekingTime); });
}

double VXAVPlayer::currentTime() const {
    // During a seek the target is given instead of the real position, so the time doesn't jump
    // back and repeated steps add up: from 30 with a step of 10, two quick ticks ask for 40 and
    // then 50.
    if (_seeking) return _lastSeekingTime;
    if (!_player || !_player->currentItem()) return 0;
    return _player->currentTime().seconds();
}

void VXAVPlayer::playFrom(double t) {
    Ref<OBPlayerItem> item = currentItem();
    bool ready = item && item->status() == OBPlayerItemStatusReadyToPlay;
    // With castwayVideoActive the seek goes ahead even if the item isn't ready. Otherwise the time
    // and the wish to play are kept for itemStatusChanged.
    if (!ready && !castwayVideoActive()) {
        _playbackPending = true;
        _lastSeekingTime = t;
        return;
    }
    if (!_player) return;
    Ref<VXAVPlayer> self(this);
    // The tolerance is infinite whatever _optimizePerformanceOverAccuracy says, which trades the
    // exact spot for a quick start.
    const OBMediaTime any = OBMediaTime::positiveInfinity();
    _player->seekToTime_toleranceBefore_toleranceAfter_completionHandler(timeOf(t), any, any, [self, t](bool finished) {
        if (!finished) return;
        // Both times are made equal so that seekFinished takes its closing branch, which ends
        // _seeking and reports the time, and doesn't schedule another seek.
        self->_lastSeekedTime = self->_lastSeekingTime = t;
        self->play();
        self->seekFinished(t);
    });
}

// Fast forward and rewind.

void VXAVPlayer::startSeek(bool forward) {
    // Ends a seek already running, so two timers never tick at once. If _playWhileSeeking is set,
    // endSeek also calls play, so the rate of 2 or -2 has to be set after it.
    endSeek();
    _skipStepCount = 0;
    _seekForward = forward;
    _seekTimer = OBTimer::scheduledTimerWithTimeInterval_target_selector_userInfo_repeats(_seekDelay, this, OB_SEL("onSeekTimer:"),
                                                                                           OBValue(), true);
    if (!_playWhileSeeking) return;
    if (_player) _player->setRate(forward ? 2.0f : -2.0f);
    updateNowPlayingInfo();
}

void VXAVPlayer::onSeekTimer(OBTimer*) {
    // The step is held within the media: at 95 of 100 a forward step of 10 asks for 100, and at 4
    // a backward one asks for 0.
    ++_skipStepCount;
    if (_seekForward)
        setCurrentTime(std::min(duration(), currentTime() + _seekStep));
    else
        setCurrentTime(std::max(currentTime() - _seekStep, 0.0));
}

void VXAVPlayer::endSeek() {
    if (_seekTimer) _seekTimer->invalidate();
    _seekTimer = nullptr;
    if (_playWhileSeeking) play();
    updateNowPlayingInfo();
}

void VXAVPlayer::singleSkip(bool forward) {
    // The direction is set first because onSeekTimer reads it. The skip is the same step a timer
    // tick takes, and as the timer argument isn't used, null will do.
    _seekForward = forward;
    endSeek();
    onSeekTimer(nullptr);
}

// Stopping and states.

void VXAVPlayer::stop() {
    if (!_player) return;
    // When already stopped, only the seek times and the network indicator are reset, so listeners
    // aren't told of the same stop twice.
    if (_state != VXAVPlayerStateStopped) {
        Ref<VXAVPlayer> keep(this);
        int32_t was = _state;
        // The state changes first, so the rate observer doesn't turn the halt into Paused.
        // Listeners are told while the item is still in place; setAsset(nullptr) removes it
        // afterwards.
        setState(VXAVPlayerStateStopped);
        setLoadState(VXAVPlayerLoadStateUnknown);
        if (was == VXAVPlayerStatePaused) {
            sendItemStoppedNotification();
        } else {
            _player->setRate(0);
            sendItemStoppedNotification();
            // Checked again because a listener may have dropped the platform player during the
            // notice.
            if (_player) _player->seekToTime(OBMediaTime::zero());
        }
        setAsset(nullptr);
    }
    _lastSeekedTime = _lastSeekingTime = -1;
    _seeking = false;
    // Needed after the load state went to Unknown, for which setLoadState turns the indicator on.
    if (auto* app = UXApplication::sharedApplication()) app->setNetworkActivityIndicatorVisible(false);
}

void VXAVPlayer::setState(int32_t state) {
    // Setting the same state again is silent. A new one is stored before anyone is told, so a
    // listener that asks for it gets the new value.
    if (state == _state) return;
    _state = state;
    tellDelegate(_delegateFlags.delegateStateChanged, "playerStateChanged:");
    OBNotificationCenter::defaultCenter()->postNotificationName_object(VXAVPlayerNotification_StateChanged, this);
    updateNowPlayingInfo();
}

void VXAVPlayer::setLoadState(int32_t state) {
    if (state == _loadState) return;
    _loadState = state;
    if (auto* app = UXApplication::sharedApplication()) app->setNetworkActivityIndicatorVisible(state != VXAVPlayerLoadStatePlayable);
    tellDelegate(_delegateFlags.delegateLoadStateChanged, "playerLoadStateChanged:");
}

void VXAVPlayer::sendItemStoppedNotification() {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(VXAVPlayerNotification_PlaybackStopped, this);
    tellDelegate(_delegateFlags.delegateHasDidStopPlayerItem, "playerCurrentItemStopped:");
}

void VXAVPlayer::sendItemEndedNotification() {
    double d = duration();
    // The duration is given as the elapsed time too, so a progress display ends at full even if
    // the last periodic update came earlier.
    if (_delegate) tellDelegate(_delegateFlags.delegatePeriodicUpdate, "playerPeriodicUpdate:elapsed:duration:isFinished:", d, d, true);
    tellDelegate(_delegateFlags.delegateHasDidEndedPlayerItem, "playerCurrentItemEnded:");
}

void VXAVPlayer::playerItemDidReachEnd(OBNotification* n) {
    Ref<OBPlayerItem> item = currentItem();
    // The end of another player's item comes here too and has to be passed over.
    if (!item || n->object() != item.get()) return;
    // A negative count loops without end and a positive one counts down. With _loops at 2 the item
    // starts over twice, so it plays three times before it stops.
    if (_loops != 0) {
        playFrom(0);
        if (_loops > 0) --_loops;
    } else if (!_scrubbing) {
        Ref<VXAVPlayer> keep(this);
        stop();
        sendItemEndedNotification();
    }
}

// End time and time observers.

void VXAVPlayer::setEndTime(double t) {
    if (t == _endTime) return;
    // Only 0 removes the observer at once. Other times wait for updateTimeObservers, which runs at
    // the next play or item change.
    if (t == 0) clearEndTimeObserver();
    _endTime = t;
    _timeObserverNeedsUpdate = true;
}

void VXAVPlayer::clearEndTimeObserver() {
    if (_endTimeObserver && _player) _player->removeTimeObserver(_endTimeObserver);
    _endTimeObserver = nullptr;
}

void VXAVPlayer::setupEndTimeObserver() {
    if (!(_endTime > 0) || !_player) return;
    // Weak, because the platform player keeps the block and this object keeps the player; a strong
    // reference would close a cycle. The other time observers do the same.
    Weak<VXAVPlayer> weak(this);
    _endTimeObserver = _player->addBoundaryTimeObserverForTimes_queue_usingBlock({timeOf(_endTime)}, nullptr, [weak] {
        Ref<VXAVPlayer> self = weak.lock();
        if (!self) return;
        self->stop();
        self->sendItemEndedNotification();
    });
}

void VXAVPlayer::addTimeObserver(double t) {
    if (!(t >= 0)) return;
    // _observingTimes holds the wanted times and _timeObservers the platform's tokens for them.
    // The tokens are made later, by updateTimeObservers.
    _observingTimes.push_back(timeOf(t));
    _timeObserverNeedsUpdate = true;
}

void VXAVPlayer::removeTimeObserver(double t) {
    // The seconds go through the same conversion as in addTimeObserver, so the same number gives
    // an equal time. If it was added twice, both entries go.
    const OBMediaTime time = timeOf(t);
    std::erase_if(_observingTimes, [&](const OBMediaTime& o) { return o == time; });
}

void VXAVPlayer::removeAllTimeObservers() {
    clearTimeObservers();
    _observingTimes.clear();
}

void VXAVPlayer::clearTimeObservers() {
    if (_player)
        for (const auto& token : _timeObservers) _player->removeTimeObserver(token);
    _timeObservers.clear();
}

void VXAVPlayer::updateTimeObservers() {
    if (!_timeObserverNeedsUpdate) return;
    clearEndTimeObserver();
    clearTimeObservers();
    setupEndTimeObserver();
    for (const OBMediaTime& t : std::vector<OBMediaTime>(_observingTimes)) setupTimeObserver(t);
    // Cleared before the delegate can be called by the next line, so a time added from that
    // callback raises the flag again and isn't lost.
    _timeObserverNeedsUpdate = false;
    forceTriggerTimeObserverAt(currentTime());
}

void VXAVPlayer::setupTimeObserver(OBMediaTime time) {
    if (!_player) return;
    Weak<VXAVPlayer> weak(this);
    _timeObservers.push_back(_player->addBoundaryTimeObserverForTimes_queue_usingBlock({time}, nullptr, [weak, time] {
        if (Ref<VXAVPlayer> self = weak.lock()) self->triggerTimeObserverAt(time);
    }));
}

void VXAVPlayer::triggerTimeObserverAt(OBMediaTime time) {
    tellDelegate(_delegateFlags.delegateCallbackForTime, "player:callbackForTime:", time.seconds());
}

void VXAVPlayer::forceTriggerTimeObserverAt(double x) {
    // An exact match wins; otherwise the last time passed is reported, so a jump beyond it is
    // still told. With times 5, 10 and 20, an x of 12 reports 10 and an x of 3 reports nothing.
    // The scan ends at the first later time, so it relies on ascending order.
    const OBMediaTime* passed = nullptr;
    for (const OBMediaTime& t : _observingTimes) {
        double s = t.seconds();
        if (s == x) {
            triggerTimeObserverAt(t);
            return;
        }
        if (s > x) break;
        passed = &t;
    }
    if (passed) triggerTimeObserverAt(OBMediaTime(*passed));
}

void VXAVPlayer::addPeriodicTimeObserver() {
    if (_periodicTimeObserver) return;
    if (!_player) {
        OB_REPORT("-[VXAVPlayer addPeriodicTimeObserver]", "Invalid parameter not satisfying: %s", "_player");
        return;
    }
    Weak<VXAVPlayer> weak(this);
    // The interval is 1,000,000,000 units at 1,000,000,000 per second, which is one second.
    _periodicTimeObserver = _player->addPeriodicTimeObserverForInterval_queue_usingBlock(
        OBMediaTime::make(kTimeScale, kTimeScale), nullptr, [weak](OBMediaTime time) {
            Ref<VXAVPlayer> self = weak.lock();
            if (!self || !self->_delegate) return;
            double d = self->duration();
            self->tellDelegate(self->_delegateFlags.delegatePeriodicUpdate, "playerPeriodicUpdate:elapsed:duration:isFinished:",
                               time.seconds(), d, false);
        });
}

void VXAVPlayer::removePeriodicTimeObserver() {
    if (_periodicTimeObserver && _player) _player->removeTimeObserver(_periodicTimeObserver);
    _periodicTimeObserver = nullptr;
}

// Delegate.

void VXAVPlayer::setDelegate(OBObject* delegate) {
    if (delegate ? _delegate.refersTo(delegate) : !_delegate.object()) return;
    _delegate.set(delegate);
    // The delegate's answers are looked up once and kept as flags, so frequent messages such as
    // the periodic one skip the lookup. Methods it gains later aren't noticed while it stays set.
    auto answers = [&](const char* sel) { return _delegate.respondsToSelector(obSel(sel)); };
    _delegateFlags.delegateStateChanged = answers("playerStateChanged:");
    _delegateFlags.delegateErrorDidOccur = answers("playerErrorDidOccur:error:");
    _delegateFlags.delegateMediaTypeAvailable = answers("playerMediaTypeAvailable:");
    _delegateFlags.delegateDurationAvailable = answers("playerDurationAvailable:");
    _delegateFlags.delegateCallbackForTime = answers("player:callbackForTime:");
    _delegateFlags.delegateLoadStateChanged = answers("playerLoadStateChanged:");
    _delegateFlags.delegatePeriodicUpdate = answers("playerPeriodicUpdate:elapsed:duration:isFinished:");
    _delegateFlags.delegateHasDidChangePlayerItem = answers("playerCurrentItemChanged:");
    _delegateFlags.delegateHasDidStopPlayerItem = answers("playerCurrentItemStopped:");
    _delegateFlags.delegateHasDidEndedPlayerItem = answers("playerCurrentItemEnded:");
}

template <class... A>
void VXAVPlayer::tellDelegate(bool flag, std::string_view selector, A... args) {
    if (!flag) return;
    // Holds the delegate for the length of the call, in case the call makes its owner let go. The
    // null check is needed besides the flag, which says only what the delegate answered when it
    // was set.
    Ref<OBObject> delegate = _delegate.object();
    if (delegate) obSend<void>(delegate.get(), obSel(selector), static_cast<VXAVPlayer*>(this), args...);
}

// Now playing.

void VXAVPlayer::updateNowPlayingInfo() { obSend<void>(this, OB_SEL("updateNowPlayingInfo")); }

void VXAVPlayer::impl_updateNowPlayingInfo() {
    auto* center = OBNowPlayingInfoCenter::defaultCenter();
    if (_state == VXAVPlayerStateStopped) {
        center->setNowPlayingInfo(std::nullopt);
        return;
    }
    OBDictionary info;
    // Seven is the most there can be: three texts, the artwork, the elapsed time, the duration and
    // the rate. Missing or null texts are left out, as is artwork that isn't a UXImage.
    info.reserve(7);
    const std::pair<std::string_view, std::string_view> texts[] = {{VXAVPlayerMetaData_Title, OBMediaItemPropertyTitle},
                                                                   {VXAVPlayerMetaData_Artist, OBMediaItemPropertyArtist},
                                                                   {VXAVPlayerMetaData_Album, OBMediaItemPropertyAlbumTitle}};
    for (const auto& [from, to] : texts)
        if (const OBValue* v = _metaData.find(from); v && !v->isNull()) info.set(std::string(to), *v);
    if (const OBValue* art = _metaData.find(VXAVPlayerMetaData_Artwork))
        if (auto* image = dynamic_cast<UXImage*>(art->objectPointer()))
            info.set(std::string(OBMediaItemPropertyArtwork), OBValue(OBMediaItemArtwork::artworkWithImage(image->gfImage())));
    info.set(std::string(OBNowPlayingInfoPropertyElapsedPlaybackTime), OBValue(currentTime()));
    info.set(std::string(OBMediaItemPropertyPlaybackDuration), OBValue(duration()));
    // A rate of 0 when not playing keeps the system's display from counting on from the elapsed
    // time.
    info.set(std::string(OBNowPlayingInfoPropertyPlaybackRate), OBValue(double(isPlaying() && _player ? _player->rate() : 0)));
    center->setNowPlayingInfo(std::move(info));
}

// Audio session events.

void VXAVPlayer::playbackWasPaused(OBNotification*) {
    // Notes whether playback should come back; onInterruption reads it when the interruption ends.
    _wasPlaying = isPlaying();
    playerLog()->debug("playback was interrupted, wasPlaying %d", int(_wasPlaying));
}

void VXAVPlayer::onInterruption(OBNotification* n) {
    const OBDictionary& details = n->userInfo();
    int64_t type = details[OBAudioSessionInterruptionTypeKey].longLongValue();
    if (type == OBAudioSessionInterruptionTypeEnded) {
        bool resume = details[OBAudioSessionInterruptionOptionKey].longLongValue() & OBAudioSessionInterruptionOptionShouldResume;
        playerLog()->info("interruption ended, shouldResume %d, wasPlaying %d", int(resume), int(_wasPlaying));
        // Playback returns only if the system advises it and _wasPlaying is set. The session is
        // made active in between, before play and even if nothing was playing.
        if (!resume) return;
        OBAudioSession::sharedInstance()->setActive_error(true, nullptr);
        if (!_wasPlaying) return;
        rewindFollowingInterruption();
        play();
    } else if (type == OBAudioSessionInterruptionTypeBegan) {
        playerLog()->debug("interruption began, wasPlaying %d", int(_wasPlaying));
    }
}

void VXAVPlayer::onRouteChange(OBNotification* n) {
    const OBDictionary& details = n->userInfo();
    if (details[OBAudioSessionRouteChangeReasonKey].longLongValue() != OBAudioSessionRouteChangeReasonOldDeviceUnavailable) return;
    auto* previous = dynamic_cast<OBAudioSessionRouteDescription*>(details[OBAudioSessionRouteChangePreviousRouteKey].objectPointer());
    if (!previous) return;
    // With the headphones gone, clearing _wasPlaying keeps the end of a later stall or
    // interruption from starting the sound again on another output.
    for (const auto& port : previous->outputs())
        if (isHeadphoneLike(port->portType())) _wasPlaying = false;
}

void VXAVPlayer::rewindFollowingInterruption() { obSend<void>(this, OB_SEL("rewindFollowingInterruption")); }

void VXAVPlayer::playbackFailedWithError(OBError* error) { obSend<void>(this, OB_SEL("playbackFailedWithError:"), error); }

void VXAVPlayer::resetPlayer(OBNotification* n) { obSend<void>(this, OB_SEL("resetPlayer:"), n); }

// Video routing.

bool VXAVPlayer::isVideo() const {
    // Judged by the item's tracks, so the answer is settled once their loading has been told with
    // playerMediaTypeAvailable:.
    Ref<OBPlayerItem> item = currentItem();
    return item && !item->asset()->tracksWithMediaCharacteristic(OBMediaCharacteristicVisual).empty();
}

bool VXAVPlayer::castwayVideoActive() const { return _player && _player->castwayVideoActive(); }

bool VXAVPlayer::videoViewInWindow() const { return _videoView && _videoView->window(); }

void VXAVPlayer::updateVideoLayer() {
    if (!_player) return;
    std::vector<Ref<UXScreen>> screens = UXScreen::screens();
    // The second screen is used only if there is one, an asset is set, castwayVideoActive is false
    // and _useFullExternalScreen allows it. Failing any of these, a window already up is taken
    // down, so the method can be called after each change.
    if (screens.size() > 1 && _asset && !castwayVideoActive() && _useFullExternalScreen)
        createExternalDisplayOnScreen(screens[1].get());
    else
        clearExternalDisplay();
    _videoView->setExternalDisplay(_externalDisplay);
    _videoView->updateCastwayNoContentView();
    if (_externalDisplay) {
        if (!_externalVideoView->videoLayer()) _externalVideoView->setVideoLayer(UXPlayerLayer::playerLayerWithPlayer(_player));
    } else if (!_videoView->videoLayer()) {
        _videoView->setVideoLayer(UXPlayerLayer::playerLayerWithPlayer(_player));
    }
    // The view's own layer, if it has one, is kept but hidden while the external view shows the
    // picture, so it is at hand when the picture comes back.
    if (UXPlayerLayer* layer = _videoView->videoLayer()) layer->setHidden(_externalDisplay);
    readClosedCaptions();
    // Comes last because a layer made just above doesn't have the chosen gravity yet.
    updateScale();
}

void VXAVPlayer::readClosedCaptions() {
    if (_player) _player->setClosedCaptionDisplayEnabled(OBUserDefaults::standardUserDefaults()->boolForKey(VXAVPlayerDefaults_ClosedCaptioning));
}

void VXAVPlayer::createExternalDisplayOnScreen(UXScreen* screen) {
    // Window and view are made and cleared together. While they are up, further calls only set the
    // flag, so repeated route updates don't build a second window.
    if (!_externalVideoView && !_externalVideoWindow) {
        _externalVideoWindow = UXWindow::make(screen->bounds());
        _externalVideoWindow->setScreen(screen);
        _externalVideoView = VXExternalVideoView::make(screen->bounds());
        _externalVideoView->setBackgroundColor(UXColor::blackColor());
        _externalVideoWindow->addSubview(_externalVideoView.get());
        _externalVideoWindow->makeKeyAndVisible();
    }
    _externalDisplay = true;
}

// Can be called when nothing is shown. updatePlayer does so for each change of asset, and
// updateVideoLayer builds the window anew if it is still wanted.
void VXAVPlayer::clearExternalDisplay() {
    if (_externalVideoView) _externalVideoView->removeFromSuperview();
    _externalVideoView = nullptr;
    if (_externalVideoWindow) _externalVideoWindow->resignKeyWindow();
    _externalVideoWindow = nullptr;
    _externalDisplay = false;
}

void VXAVPlayer::setUseFullExternalScreen(bool use) {
    _useFullExternalScreen = use;
    if (_player) _player->setUsesExternalPlaybackWhileExternalScreenIsActive(use);
    if (videoViewInWindow()) updateVideoLayer();
}

void VXAVPlayer::setScale(int32_t scale) {
    if (scale == _scale) return;
    _scale = scale;
    updateScale();
}

void VXAVPlayer::updateScale() {
    const std::string_view* gravity = gravityForScale(_scale);
    if (!gravity) return;
    // Both layers get the gravity, so the picture keeps its scale when the route changes.
    if (UXPlayerLayer* layer = _videoView->videoLayer()) layer->setVideoGravity(std::string(*gravity));
    if (_externalVideoView)
        if (UXPlayerLayer* layer = _externalVideoView->videoLayer()) layer->setVideoGravity(std::string(*gravity));
}

void VXAVPlayer::onScreenConnection(OBNotification*) {
    if (videoViewInWindow()) updateVideoLayer();
}

void VXAVPlayer::onScreenDisonnection(OBNotification*) {
    if (videoViewInWindow()) updateVideoLayer();
}

void VXAVPlayer::onPrefernceChanged(OBNotification* n) {
    if (n->object() == OBUserDefaults::standardUserDefaults()) readClosedCaptions();
}

Ref<UXImage> VXAVPlayer::stillFrameAt_maxSize_scale(double time, GFSize maxSize, GFFloat scale) {
    GFFloat screenScale = UXScreen::mainScreen()->scale();
    // A scale under 1 means the main screen's. With a maxSize of 200 by 100 and a screen scale of
    // 2, the frame may have up to 400 by 200 pixels.
    if (scale < 1) scale = screenScale;
    const GFSize pixels{maxSize.width * scale, maxSize.height * scale};
    Ref<OBError> error;
    Ref<GFImage> frame;
    if (!_asset) {
        error = OBError::make("VXAVPlayer", 2, "There is no asset to take a still frame of.");
    } else if (!fitsImageLimits(pixels)) {
        error = OBError::make("VXAVPlayer", 1, "The still frame is larger than an image can be.");
    } else {
        Ref<OBAssetImageGenerator> generator = OBAssetImageGenerator::assetImageGeneratorWithAsset(_asset);
        generator->setMaximumSize(pixels);
        // Infinite tolerance on both sides lets the generator take a nearby frame and spares it
        // decoding up to the exact one.
        generator->setRequestedTimeToleranceBefore(OBMediaTime::positiveInfinity());
        generator->setRequestedTimeToleranceAfter(OBMediaTime::positiveInfinity());
        frame = generator->copyCGImageAtTime_actualTime_error(timeOf(time), nullptr, &error);
    }
    // A missing asset, too large a size and a failed generator all end here, with a log entry and
    // null for the caller.
    if (!frame) {
        playerLog()->log(OBLogLevel::Default, "VXAVPlayer::stillFrameAt error: %@", error ? error->localizedDescription() : std::string());
        return nullptr;
    }
    return UXImage::imageWithGFImage_scale_orientation(frame, screenScale, UXImageOrientation::Up);
}

// The selectors given in initPlayer and startSeek are found by these names, so a renamed one has
// to change in both places. The dispatched entries back the methods that send to themselves by
// selector, and impl_observe, through which key-value changes arrive.
void VXAVPlayer::obRegister(OBRegistry& r) {
    r.def<VXAVPlayer, OBObject>("VXAVPlayer")
        .factory([] { return Ref<OBObject>(VXAVPlayer::make()); })
        .classMethod("sharedPlayer", &VXAVPlayer::sharedPlayer)
        .ivar("_state", &VXAVPlayer::_state)
        .ivar("_loadState", &VXAVPlayer::_loadState)
        .ivar("_playbackRate", &VXAVPlayer::_playbackRate)
        .ivar("_wasPlaying", &VXAVPlayer::_wasPlaying)
        .exposed("isPlaying", &VXAVPlayer::isPlaying)
        .exposed("state", &VXAVPlayer::state)
        .exposed("loadState", &VXAVPlayer::loadState)
        .exposed("currentTime", &VXAVPlayer::currentTime)
        .exposed("setCurrentTime:", &VXAVPlayer::setCurrentTime)
        .exposed("duration", &VXAVPlayer::duration)
        .exposed("currentItem", &VXAVPlayer::currentItem)
        .exposed("castwayVideoActive", &VXAVPlayer::castwayVideoActive)
        .exposed("updateVideoLayer", &VXAVPlayer::updateVideoLayer)
        .exposed("delegate", &VXAVPlayer::delegate)
        .exposed("setDelegate:", &VXAVPlayer::setDelegate)
        .exposed("onSeekTimer:", &VXAVPlayer::onSeekTimer)
        .exposed("playerItemDidReachEnd:", &VXAVPlayer::playerItemDidReachEnd)
        .exposed("onScreenConnection:", &VXAVPlayer::onScreenConnection)
        .exposed("onScreenDisonnection:", &VXAVPlayer::onScreenDisonnection)
        .exposed("onPrefernceChanged:", &VXAVPlayer::onPrefernceChanged)
        .exposed("playbackWasPaused:", &VXAVPlayer::playbackWasPaused)
        .exposed("onInterruption:", &VXAVPlayer::onInterruption)
        .exposed("onRouteChange:", &VXAVPlayer::onRouteChange)
        .dispatched("setScrubbing:", &VXAVPlayer::impl_setScrubbing)
        .dispatched("updateNowPlayingInfo", &VXAVPlayer::impl_updateNowPlayingInfo)
        .dispatched("rewindFollowingInterruption", &VXAVPlayer::impl_rewindFollowingInterruption)
        .dispatched("playbackFailedWithError:", &VXAVPlayer::impl_playbackFailedWithError)
        .dispatched("resetPlayer:", &VXAVPlayer::impl_resetPlayer)
        .dispatched("observeValueForKeyPath:ofObject:change:context:", &VXAVPlayer::impl_observe);
    // Names and argument lists have to agree with the lookups in setDelegate and the arguments
    // given to tellDelegate. The methods are optional, so a delegate implements just those it
    // needs.
    r.protocol("VXAVPlayerDelegate")
        .optional<void(VXAVPlayer*)>("playerStateChanged:")
        .optional<void(VXAVPlayer*)>("playerLoadStateChanged:")
        .optional<void(VXAVPlayer*)>("playerDurationAvailable:")
        .optional<void(VXAVPlayer*)>("playerMediaTypeAvailable:")
        .optional<void(VXAVPlayer*)>("playerCurrentItemChanged:")
        .optional<void(VXAVPlayer*)>("playerCurrentItemStopped:")
        .optional<void(VXAVPlayer*)>("playerCurrentItemEnded:")
        .optional<void(VXAVPlayer*, OBError*)>("playerErrorDidOccur:error:")
        .optional<void(VXAVPlayer*, double)>("player:callbackForTime:")
        .optional<void(VXAVPlayer*, double, double, bool)>("playerPeriodicUpdate:elapsed:duration:isFinished:");
}
