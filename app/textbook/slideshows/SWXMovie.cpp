/*
 * Wraps a media player and its item as one movie, and turns player events into looping, delayed
 * starts and an end callback. A start request either schedules p_playMovie on the main queue or,
 * while the item's status is unknown, is stored as a due time that itemStatusChanged picks up.
 * Outside teardown, rate changes go through setRate, whose backward flag lets rateChanged tell a
 * reached start from a pause. Work put off to a later turn holds the movie weakly and looks at
 * mPlayer again, so a cleared mPlayer is what marks a stopped movie.
 */
#include "app/textbook/slideshows/SWXMovie.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBAssetImageGenerator.h"
#include "platform/media/OBMediaProbe.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/media/OBURLAsset.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

OB_REGISTERS(SWXMovie);

namespace {

// Ticks a second for the media times made here: 1.05 s becomes 94,500 ticks.
constexpr int32_t kTimeBase = 90000;
constexpr double kPosterOffset = 0.05;
// The player layer and the still refer to each other under these two keys; the second is also the
// player layer's own name.
constexpr std::string_view kTextureLayerKey = "textureLayer";
constexpr std::string_view kMovieLayerKey = "movieLayer";

// Show files and engines may give times that are no number; those count as 0.
double finiteOrZero(double seconds) { return std::isfinite(seconds) ? seconds : 0; }

// Layer changes of one step show at once, without implicit animations.
struct ImmediateTransaction {
    ImmediateTransaction() {
        UXTransaction::begin();
        // Set after begin, so that it applies to this transaction. The destructor commits on every
        // way out of the scope, early returns included.
        UXTransaction::setDisableActions(true);
    }
    ~ImmediateTransaction() { UXTransaction::commit(); }
};

// Gives null for no layer, no link, or a link to something other than a layer. The pointer is not
// owned: take a Ref before clearing the link.
UXLayer* textureLayerOf(UXLayer* playerLayer) {
    return playerLayer ? playerLayer->valueForUndefinedKey(std::string(kTextureLayerKey)).objectAs<UXLayer>().get() : nullptr;
}

}  // namespace

bool SWXMovie::showsClosedCaptions() { return !UXAccessibilityStatus::preferredCaptioningMediaCharacteristics().empty(); }

Ref<SWXMovie> SWXMovie::makeWithURL_looping_volume_name_audioOnly(const Ref<OBURL>& url, std::string_view looping,
                                                                  double volume, std::string name, bool audioOnly) {
    Ref<SWXMovie> m = adopt(new SWXMovie());
    m->initWithURL_looping_volume_name_audioOnly(url, std::string(looping), float(volume), name, audioOnly);
    return m;
}

// A movie is set up once; a second initialisation is ignored.
void SWXMovie::initWithURL_looping_volume_name_audioOnly(const Ref<OBURL>& url, const std::string& looping, float volume,
                                                         const std::string& name, bool audioOnly) {
    if (mPlayer || mPlayerItem) return;
    // The words are compared exactly, case included: "Looping" plays once.
    mLooping = looping == "looping" ? LoopingRepeat : looping == "loopBackAndForth" ? LoopingBackAndForth : LoopingNone;
    // 1.7 becomes 1 and -0.2 becomes 0. A value that is no number is caught first, because clamp
    // would let it through.
    mVolume = std::isfinite(volume) ? std::clamp(double(volume), 0.0, 1.0) : 0;
    mName = name;
    mAudioOnly = audioOnly;
    mPlayerItem = OBPlayerItem::playerItemWithURL(url);
    mPlayer = OBPlayer::playerWithPlayerItem(mPlayerItem);
    mPlayer->setVolume(float(mVolume));
    ImmediateTransaction transaction;
    // The player does nothing of its own at the end, so p_playerItemDidPlayToEndTime has to stop,
    // rewind or reverse it.
    mPlayer->setActionAtItemEnd(OBPlayerActionAtItemEndNone);
    // Initial reports the item already in the player, and that first report is what attaches the
    // end notice to it. Old and new values let the notice move along if the item is replaced.
    obAddObserver(mPlayer.get(), this, "currentItem",
                  OBKeyValueObservingOptionNew | OBKeyValueObservingOptionOld | OBKeyValueObservingOptionInitial, nullptr);
    obAddObserver(mPlayer.get(), this, "currentItem.status", 0, nullptr);
    obAddObserver(mPlayer.get(), this, "rate", 0, nullptr);
    // The status observer goes either at the first settled status or in teardown; this flag keeps
    // it from being removed twice.
    mIsObservingPlayerItemStatus = true;
    // Sound has no layer, and the methods below take a null mPlayerLayer to mean that there is
    // nothing to show or replace.
    if (!audioOnly) {
        if (p_canLoadEnhancedCaptionsInformationForURL(url.get())) p_setupEnhancedCaptionsInformation();
        mPlayerLayer = UXPlayerLayer::playerLayerWithPlayer(mPlayer);
        mPlayerLayer->setVideoGravity(std::string(UXLayerVideoGravityResize));
        mPlayerLayer->setName(std::string(kMovieLayerKey));
    }
}

// The observers must not outlive the movie they call. After an earlier stop they are already gone
// and stop returns at once.
SWXMovie::~SWXMovie() {
    stop();
    OBNotificationCenter::defaultCenter()->removeObserver(this);
}

// Captions.

bool SWXMovie::p_showsClosedCaptions() const {
    // After a stop the player is gone, but mPlayerItem remains and still answers.
    OBPlayerItem* item = mPlayer ? mPlayer->currentItem().get() : mPlayerItem.get();
    if (!item) return false;
    Ref<OBMediaSelectionGroup> group = item->asset()->mediaSelectionGroupForMediaCharacteristic(OBMediaCharacteristicLegible);
    return group && item->selectedMediaOptionInMediaSelectionGroup(group);
}

void SWXMovie::p_setShowsClosedCaptions(bool shows) {
    OBPlayerItem* item = mPlayer ? mPlayer->currentItem().get() : nullptr;
    if (!item) return;
    Ref<OBMediaSelectionGroup> group = item->asset()->mediaSelectionGroupForMediaCharacteristic(OBMediaCharacteristicLegible);
    if (!group) return;
    if (!shows) {
        item->selectMediaOption_inMediaSelectionGroup(nullptr, group);
        return;
    }
    // The first option in the user's most preferred language that has one.
    for (const std::string& language : OBLocale::preferredLanguages()) {
        // Tries the full tag, then the part before its first hyphen: "en-US" falls back to "en",
        // "zh-Hant-TW" to "zh". If no language matches, the selection is left as it was.
        std::vector<Ref<OBMediaSelectionOption>> options = group->optionsWithLanguage(language);
        if (options.empty() && language.find('-') != std::string::npos)
            options = group->optionsWithLanguage(language.substr(0, language.find('-')));
        if (!options.empty()) {
            item->selectMediaOption_inMediaSelectionGroup(options.front(), group);
            return;
        }
    }
}

bool SWXMovie::p_canLoadEnhancedCaptionsInformationForURL(const OBURL* url) {
    if (!url) return false;
    std::string extension = url->pathExtension();
    // tolower is undefined for negative values, hence the unsigned char parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extension == "m4v";
}

// The preference is applied once the tracks are known: at once when they already are.
void SWXMovie::p_setupEnhancedCaptionsInformation() {
    if (!mPlayerItem) return;
    Ref<OBURLAsset> asset = mPlayerItem->asset();
    // Checks the status again, since a load may end without the tracks, and reads the user's
    // preference at that moment, not when the movie was set up.
    auto apply = [](SWXMovie* movie, OBURLAsset* a) {
        if (a->statusOfValueForKey_error("tracks", nullptr) == OBKeyValueStatusLoaded)
            movie->p_setShowsClosedCaptions(showsClosedCaptions());
    };
    if (asset->statusOfValueForKey_error("tracks", nullptr) == OBKeyValueStatusLoaded) {
        apply(this, asset.get());
        return;
    }
    Weak<SWXMovie> weak(this);
    // The change is passed on to the main queue, where movies are used. The asset is held until
    // then, the movie is not; one stopped meanwhile has no player, and p_setShowsClosedCaptions
    // leaves it alone.
    asset->loadValuesAsynchronouslyForKeys_completionHandler({"tracks"}, [weak, asset, apply] {
        obDispatchAsync(obDispatchGetMainQueue(), [weak, asset, apply] {
            if (Ref<SWXMovie> self = weak.lock()) apply(self.get(), asset.get());
        });
    });
}

// Starting.

void SWXMovie::playAfterDelay(double seconds) {
    seconds = std::max(0.0, finiteOrZero(seconds));
    OBPlayerItem* item = mPlayer ? mPlayer->currentItem().get() : nullptr;
    const OBPlayerItemStatus status = item ? item->status() : OBPlayerItemStatusUnknown;
    if (status == OBPlayerItemStatusReadyToPlay) {
        schedulePlay(seconds);
    } else if (hasFailed()) {
        reportFailure();
    } else {
        // Kept as a clock time, not a delay, so the wait for the item counts towards it. Asked at
        // 10 s with a delay of 2, it stores 12: an item ready at 10.5 starts 1.5 s later, one
        // ready at 13 starts at once. A new request overwrites the time.
        mMoviePlaybackIsQueued = true;
        mQueuedPlaybackTime = OBClock::shared().now() + seconds;
    }
}

// A player without an item counts as failed; a movie without a player, stopped or not yet set up,
// does not.
bool SWXMovie::hasFailed() const {
    OBPlayerItem* item = mPlayer ? mPlayer->currentItem().get() : nullptr;
    return mPlayer && (!item || item->status() == OBPlayerItemStatusFailed);
}

void SWXMovie::reportFailure() {
    if (!mFailureHandler) return;
    Weak<SWXMovie> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        Ref<SWXMovie> self = weak.lock();
        if (!self || !self->mPlayer || !self->mFailureHandler) return;
        // Emptied before the call, so two failed requests run it once and the handler may install
        // a new one. The locked reference keeps the movie alive meanwhile.
        std::function<void()> handler = std::exchange(self->mFailureHandler, nullptr);
        handler();
    });
}

// A scheduled start is not cancelled. It lapses when the weak reference is empty or p_playMovie
// finds no player.
void SWXMovie::schedulePlay(double seconds) {
    Weak<SWXMovie> weak(this);
    obDispatchAfterSeconds(seconds, obDispatchGetMainQueue(), [weak] {
        if (Ref<SWXMovie> self = weak.lock()) self->p_playMovie();
    });
}

void SWXMovie::p_playMovie() {
    if (!mPlayer) return;
    // Set even when paused, since resume needs it to know that the start has come due.
    mMoviePlaybackHasStarted = true;
    if (mPlayerLayer) {
        // The video appears and the still goes in one commit, so no picture shows both or neither.
        ImmediateTransaction transaction;
        mPlayerLayer->setHidden(false);
        if (UXLayer* still = textureLayerOf(mPlayerLayer.get())) still->setHidden(true);
    }
    if (!mMoviePlaybackIsPaused) setRate(1);
}

void SWXMovie::setRate(float rate) {
    // Set before the player is touched, as the rate observer may run inside that call. On a pause
    // during a backward run the flag is then already false, and rateChanged does not take rate 0
    // for the turn at the start.
    mRunsBackward = rate < 0;
    if (mPlayer) mPlayer->setRate(rate);
}

// Before the start this sets just the flag, which p_playMovie honours by showing the video without
// running it.
void SWXMovie::pause() {
    if (mMoviePlaybackIsPaused) return;
    mMoviePlaybackIsPaused = true;
    if (mMoviePlaybackHasStarted) setRate(0);
}

void SWXMovie::resume() {
    if (!mMoviePlaybackIsPaused) return;
    mMoviePlaybackIsPaused = false;
    // Plays forward from the current time, even if the pause interrupted a backward run.
    if (mMoviePlaybackHasStarted) setRate(1);
}

void SWXMovie::registerForMovieEndCallback_target(OBSel selector, OBObject* target) {
    mMovieEndCallbackSelector = selector;
    mMovieEndCallbackTarget = Weak<OBObject>(target);
}

// Observations.

void SWXMovie::observeEndOfItem(OBObject* item, bool observe) {
    // Null drops out here, such as the missing old value in the first report. Passing the item as
    // the notice's object below keeps the ends of other movies' items from being heard.
    if (!dynamic_cast<OBPlayerItem*>(item)) return;
    auto* center = OBNotificationCenter::defaultCenter();
    if (observe)
        center->addObserver_selector_name_object(this, OB_SEL("p_playerItemDidPlayToEndTime:"),
                                                 OBPlayerItemDidPlayToEndTimeNotification, item);
    else
        center->removeObserver_name_object(this, OBPlayerItemDidPlayToEndTimeNotification, item);
}

void SWXMovie::impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object, const OBDictionary& change,
                                           void* context) {
    if (keyPath == "currentItem") {
        // Old before new: were both the same item, the reverse order would remove the notice just
        // added.
        observeEndOfItem(change[OBKeyValueChangeOldKey].objectPointer(), false);
        observeEndOfItem(change[OBKeyValueChangeNewKey].objectPointer(), true);
    } else if (keyPath == "currentItem.status") {
        itemStatusChanged();
    } else if (keyPath == "rate") {
        rateChanged();
    } else {
        obSendSuper<void>(this, obClassOf<OBObject>(), OB_SEL("observeValueForKeyPath:ofObject:change:context:"), keyPath,
                          object, change, context);
    }
}

void SWXMovie::itemStatusChanged() {
    OBPlayerItem* item = mPlayer ? mPlayer->currentItem().get() : nullptr;
    const OBPlayerItemStatus status = item ? item->status() : OBPlayerItemStatusUnknown;
    if (status == OBPlayerItemStatusUnknown) return;
    // A settled status is needed once; with the observer gone, a later change cannot start the
    // movie again.
    obRemoveObserver(mPlayer.get(), this, "currentItem.status");
    mIsObservingPlayerItemStatus = false;
    if (status == OBPlayerItemStatusReadyToPlay && mMoviePlaybackIsQueued)
        schedulePlay(std::max(0.0, mQueuedPlaybackTime - OBClock::shared().now()));
    else if (status == OBPlayerItemStatusFailed && mMoviePlaybackIsQueued)
        reportFailure();
    mMoviePlaybackIsQueued = false;
}

namespace {

// Where a forward run turns: the item's end, since nothing here sets an earlier one.
double forwardEndOf(const OBPlayerItem* item) { return item ? finiteOrZero(item->duration().seconds()) : 0; }

}  // namespace

// The player ends a backward run at the start by stopping there, without an end notice; for a movie that
// plays back and forth that stop is the turn.
void SWXMovie::rateChanged() {
    // Pauses and the end handler go through setRate, which clears the flag first, so rate 0 with
    // the flag still set means that the player stopped by itself.
    if (!mRunsBackward || !mPlayer || mPlayer->rate() != 0 || mLooping != LoopingBackAndForth) return;
    // Cleared now, so that another rate report before the next turn cannot queue a second
    // reversal.
    mRunsBackward = false;
    if (!mMoviePlaybackHasStarted || mMoviePlaybackIsPaused || forwardEndOf(mPlayer->currentItem().get()) <= 0) return;
    Weak<SWXMovie> weak(this);
    // The reversal waits for a later turn instead of changing the rate inside a rate report. The
    // state is tested again because the movie may have been paused, stopped or started in between.
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        Ref<SWXMovie> self = weak.lock();
        if (self && self->mPlayer && self->mMoviePlaybackHasStarted && !self->mMoviePlaybackIsPaused && self->mPlayer->rate() == 0)
            self->p_playerItemDidPlayToEndTime(nullptr);
    });
}

// rateChanged calls this with null, so the notification must stay unused.
void SWXMovie::p_playerItemDidPlayToEndTime(OBNotification*) {
    if (!mPlayer) return;
    OBPlayerItem* item = mPlayer->currentItem().get();
    if (mLooping == LoopingBackAndForth) {
        const double now = item ? finiteOrZero(item->currentTime().seconds()) : 0;
        // Position decides the direction. In a 2 s movie the end notice comes at 2, and 2 >= 2
        // gives -1; the stop at the start is at 0 and gives 1.
        setRate(now >= forwardEndOf(item) ? -1 : 1);
    } else if (mLooping == LoopingRepeat) {
        if (item)
            item->seekToTime_toleranceBefore_toleranceAfter_completionHandler(OBMediaTime::make(0, kTimeBase), OBMediaTime::zero(),
                                                                              OBMediaTime::zero(), nullptr);
        setRate(1);
    } else {
        setRate(0);
        // Without a selector the started flag stays up, and isPlaying goes on answering true.
        if (!mMovieEndCallbackSelector) return;
        mMoviePlaybackHasStarted = false;
        // A selector with another number of parameters still ends the movie, since the flag is
        // already down, but is not called.
        if (mMovieEndCallbackSelector.parameterCount() != 1) return;
        Weak<SWXMovie> weak(this);
        // Put off so that the target does not run, or let go of the movie, inside the end notice.
        obDispatchAsync(obDispatchGetMainQueue(), [weak] {
            if (Ref<SWXMovie> self = weak.lock()) self->callEndTarget();
        });
    }
}

// A movie stopped, or a target gone, since the end changes nothing.
void SWXMovie::callEndTarget() {
    Ref<OBObject> target = mMovieEndCallbackTarget.lock();
    if (!mPlayer || !target || !obRespondsToSelector(target.get(), mMovieEndCallbackSelector)) return;
    obPerformSelector(target.get(), mMovieEndCallbackSelector, OBValue(Ref<OBObject>(this)));
}

// Stopping.

void SWXMovie::stop() {
    if (!mPlayer) return;
    // The poster comes in and the video goes out in one commit, so no gap between them is drawn.
    ImmediateTransaction transaction;
    p_tearDownMoviePlayback();
}

void SWXMovie::p_tearDownMoviePlayback() {
    if (mPlayer) {
        // This observer goes first, so that the rate 0 set below is not reported to rateChanged.
        obRemoveObserver(mPlayer.get(), this, "rate");
        mRunsBackward = false;
        mPlayer->setRate(0);
        mMoviePlaybackHasStarted = false;
        if (mIsObservingPlayerItemStatus) obRemoveObserver(mPlayer.get(), this, "currentItem.status");
        mIsObservingPlayerItemStatus = false;
        obRemoveObserver(mPlayer.get(), this, "currentItem");
        // With the currentItem observer gone, no change of item will detach the last item's end
        // notice, so it is done by hand.
        observeEndOfItem(mPlayer->currentItem().get(), false);
        // Reads the player's current time and the video layer's place in its tree, so it must run
        // before either is let go.
        p_setupPosterFrame();
        mPlayer = nullptr;
    }
    if (mPlayerLayer) {
        // Held before the link is cleared, since that link may be what keeps the still alive. Both
        // directions are cleared so that the layers do not go on referring to each other.
        Ref<UXLayer> still(textureLayerOf(mPlayerLayer.get()));
        mPlayerLayer->setValue_forUndefinedKey(OBValue(), std::string(kTextureLayerKey));
        if (still) still->setValue_forUndefinedKey(OBValue(), std::string(kMovieLayerKey));
        mPlayerLayer->removeFromSuperlayer();
        mPlayerLayer->setPlayer(nullptr);
        mPlayerLayer = nullptr;
    }
}

// The frame just after the stop, where the video was: the object does not jump back to its first picture.
void SWXMovie::p_setupPosterFrame() {
    OBPlayerItem* item = mPlayer ? mPlayer->currentItem().get() : nullptr;
    UXLayer* parent = mPlayerLayer ? mPlayerLayer->superlayer() : nullptr;
    // A sound, or a video whose layer is in no tree, gets no poster.
    if (!item || !parent) return;
    // Stopped at 1 s, a 4 s movie gives its frame at 1.05 s; stopped at 3.98 s, the 4.03 is
    // clamped to 4 below.
    const double at = finiteOrZero(item->currentTime().seconds()) + kPosterOffset;
    Ref<OBAssetImageGenerator> generator = OBAssetImageGenerator::assetImageGeneratorWithAsset(item->asset());
    generator->setRequestedTimeToleranceBefore(OBMediaTime::zero());
    generator->setRequestedTimeToleranceAfter(OBMediaTime::zero());
    // Turns the picture as the track asks, so that the poster stands the same way up as the video.
    generator->setAppliesPreferredTrackTransform(true);
    const double duration = std::max(0.0, finiteOrZero(item->asset()->duration().seconds()));
    const OBMediaTime time = OBMediaTime::makeWithSeconds(std::clamp(at, 0.0, duration), kTimeBase);
    Ref<GFImage> image = generator->copyCGImageAtTime_actualTime_error(time, nullptr, nullptr);
    if (!image) return;
    Ref<UXLayer> poster = UXLayer::make();
    // Geometry is copied part by part, because a layer's frame is a derived box that does not
    // describe a rotated layer.
    poster->setBounds(mPlayerLayer->bounds());
    poster->setAnchorPoint(mPlayerLayer->anchorPoint());
    poster->setPosition(mPlayerLayer->position());
    poster->setTransform(mPlayerLayer->transform());
    poster->setZPosition(mPlayerLayer->zPosition());
    poster->setContents(image);
    poster->setName("posterImage");
    // Next to the video layer, which teardown then removes, the poster takes over its place among
    // the siblings.
    parent->insertSublayer_above(poster.get(), mPlayerLayer.get());
}

// Callers reach the class through these strings, so they must match the selectors in use;
// observeEndOfItem names p_playerItemDidPlayToEndTime: this way. The factory gives an instance
// without player or item, which the exposed initialiser sets up.
void SWXMovie::obRegister(OBRegistry& r) {
    r.def<SWXMovie, OBObject>("SWXMovie")
        .factory([] { return Ref<OBObject>(adopt(new SWXMovie())); })
        .ivar("mLooping", &SWXMovie::mLooping)
        .ivar("mVolume", &SWXMovie::mVolume)
        .ivar("mName", &SWXMovie::mName)
        .ivar("mPlayer", &SWXMovie::mPlayer)
        .ivar("mPlayerLayer", &SWXMovie::mPlayerLayer)
        .ivar("mQueuedPlaybackTime", &SWXMovie::mQueuedPlaybackTime)
        .ivar("mMoviePlaybackIsQueued", &SWXMovie::mMoviePlaybackIsQueued)
        .ivar("mMoviePlaybackHasStarted", &SWXMovie::mMoviePlaybackHasStarted)
        .ivar("mMoviePlaybackIsPaused", &SWXMovie::mMoviePlaybackIsPaused)
        .ivar("mIsObservingPlayerItemStatus", &SWXMovie::mIsObservingPlayerItemStatus)
        .ivar("mAudioOnly", &SWXMovie::mAudioOnly)
        .ivar("mPlayerItem", &SWXMovie::mPlayerItem)
        .classMethod("showsClosedCaptions", &SWXMovie::showsClosedCaptions)
        .exposed("initWithURL:looping:volume:name:audioOnly:", &SWXMovie::initWithURL_looping_volume_name_audioOnly)
        .exposed("p_showsClosedCaptions", &SWXMovie::p_showsClosedCaptions)
        .exposed("p_setShowsClosedCaptions:", &SWXMovie::p_setShowsClosedCaptions)
        .classMethod("p_canLoadEnhancedCaptionsInformationForURL:", &SWXMovie::p_canLoadEnhancedCaptionsInformationForURL)
        .exposed("p_setupEnhancedCaptionsInformation", &SWXMovie::p_setupEnhancedCaptionsInformation)
        .exposed("playAfterDelay:", &SWXMovie::playAfterDelay)
        .exposed("stop", &SWXMovie::stop)
        .exposed("pause", &SWXMovie::pause)
        .exposed("resume", &SWXMovie::resume)
        .exposed("registerForMovieEndCallback:target:", &SWXMovie::registerForMovieEndCallback_target)
        .exposed("p_playMovie", &SWXMovie::p_playMovie)
        .exposed("p_playerItemDidPlayToEndTime:", &SWXMovie::p_playerItemDidPlayToEndTime)
        .exposed("p_setupPosterFrame", &SWXMovie::p_setupPosterFrame)
        .exposed("p_tearDownMoviePlayback", &SWXMovie::p_tearDownMoviePlayback)
        .dispatched("observeValueForKeyPath:ofObject:change:context:", &SWXMovie::impl_observeValueForKeyPath)
        .exposed("playerLayer", &SWXMovie::playerLayer)
        .exposed("name", &SWXMovie::name)
        .exposed("isPlaying", &SWXMovie::isPlaying);
}
