/*
 * Plays one sound through a player that is built for each start and thrown away at each stop or
 * pause; _timeToBeginPlaybackAt carries the position from one player to the next. A start runs
 * through p_play(), a report to the shared controller and then startRate(), while p_stop() saves
 * the position before it tears the player down. Timer ticks, rate changes and end events come back
 * through weak blocks and are passed on to the layout's transport controller. Each flip of the
 * playing state also raises _playGeneration, by which a queued block can tell that its playback is
 * over.
 */
#include "app/textbook/widgets/media/HXWAudioRep.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/media/HXWAVController.h"
#include "app/textbook/widgets/media/HXWAVTransportController.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"
#include "app/textbook/widgets/media/HXWMovieLayout.h"
#include "app/textbook/widgets/reps/HXWPressableRepGestureTargetHandler.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvutility/RVUImage.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXLayer.h"

#include <cmath>
#include <numbers>

OB_REGISTERS(HXWAudioRep);

namespace {

// Turns NaN and infinity into 0, so that the comparisons and subtractions on times below work with
// real numbers. A length of 0 therefore also stands for one that is not known.
double finiteOrZero(double seconds) { return std::isfinite(seconds) ? seconds : 0; }

OBMediaTime mediaTime(double seconds) { return OBMediaTime::makeWithSeconds(seconds, HXWAudioRep::kTimeScale); }

}  // namespace

// Making and leaving.

Ref<OBObject> HXWAudioRep::initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas) {
    // Refuses a layout without a movie info before the base initializer has run, so a rep of the
    // wrong kind is never set up.
    auto* layoutObject = dynamic_cast<RVDLayout*>(layout);
    if (!layoutObject || !dynamic_cast<HXWMovieInfo*>(layoutObject->info())) return nullptr;
    Ref<OBObject> made = obSendSuper<Ref<OBObject>>(self, obClassOf<RVDRep>(), selector, layout, canvas);
    // Set-up runs on the object the base initializer returned, which need not be the one passed
    // in.
    if (auto* rep = dynamic_cast<HXWAudioRep*>(made.get())) rep->setUp();
    return made;
}

// Gives the transport controller a first length before any player exists; reportLengthOnceKnown()
// sends it again when the item's own length turns up.
void HXWAudioRep::setUp() {
    const HXWMovieInfo* info = movieInfo();
    if (HXWAVTransportController* listener = mediaListener(); listener && info)
        listener->durationChanged(listener->duration());
}

// Tears down directly and not through stop(), which would take a Ref to an object already being
// destroyed and send a report. endObservations() is still needed after the cleanup, because the
// cleanup leaves the background observer in place.
HXWAudioRep::~HXWAudioRep() {
    ++_playGeneration;
    p_cleanupPlayerAndController();
    endObservations();
}

HXWMovieLayout* HXWAudioRep::movieLayout() const { return dynamic_cast<HXWMovieLayout*>(layout()); }
HXWMovieInfo* HXWAudioRep::movieInfo() const { return dynamic_cast<HXWMovieInfo*>(info()); }

HXWAVTransportController* HXWAudioRep::mediaListener() const {
    HXWMovieLayout* layout = movieLayout();
    return layout ? layout->mediaListener() : nullptr;
}

OBObject* HXWAudioRep::interactiveCanvasController() const {
    RVDCanvas* c = canvas();
    return c ? c->canvasController() : nullptr;
}

void HXWAudioRep::impl_willBeRemoved() {
    obSendSuper<void>(this, obClassOf<RVDRep>(), OB_SEL("willBeRemoved"));
    stop();
    // _createdPressableHandler stays true, so pressableHandler() returns null from here on and
    // does not build a second handler for a removed rep.
    _pressableHandler = nullptr;  // it holds this rep as its press handler
    // stop() leaves the counter alone when nothing was playing, so it is raised here as well to
    // turn away any block still queued.
    ++_playGeneration;
    endObservations();
}

// The looks.

bool HXWAudioRep::hasPoster() const {
    const HXWMovieInfo* info = movieInfo();
    return info && info->posterImageData();
}

// A poster wins over the control style. Without one, style 1 means the bar and any other value the
// well; without an info there is no look at all.
bool HXWAudioRep::isWellLook() const {
    const HXWMovieInfo* info = movieInfo();
    return info && !info->posterImageData() && info->controlStyle() != 1;
}

// In bounds of 200 × 100 at the origin the well starts at (73, 23). Bounds narrower than the well
// give a negative offset: a width of 40 puts it at x = -7, sticking out equally on both sides.
GFRect HXWAudioRep::wellRect() const {
    const GFRect b = naturalBounds();
    return {{b.origin.x + (b.size.width - kWellSize) / 2, b.origin.y + (b.size.height - kWellSize) / 2}, {kWellSize, kWellSize}};
}

std::string HXWAudioRep::wellImageName(bool playing, bool paused, bool pressed) {
    // Playing is tested before paused, and the image shows what a press will do: a pause sign
    // while playing, a play sign while paused.
    if (playing) return pressed ? "fl_media_btn_pause_bg_well-P" : "fl_media_btn_pause_bg_well";
    if (paused) return pressed ? "fl_media_btn_play_bg_well-P" : "fl_media_btn_play_bg_well";
    return pressed ? "fl_media_btn_audio-P" : "fl_media_btn_audio-N";
}

// With a span from 10 to 30, a current time of 15 gives 5 / 20 = 0.25, and a current time of 10
// gives 0, which is raised to 0.01 so that a trace of the ring shows at once.
double HXWAudioRep::ringProgress(double current, double start, double end) {
    const double p = (current - start) / (end - start);
    // This has to come before std::max, which would hand a NaN first argument straight back. An
    // empty span at its start is 0 / 0 and ends here.
    if (!std::isfinite(p)) return 0;
    return std::max(p, kMinimumRingProgress);
}

void HXWAudioRep::impl_drawInContext(GFContext* context) {
    if (!context || !isWellLook()) return;
    // Reads the handler field and not pressableHandler(), so drawing never creates one. The
    // pressed look needs both a press in progress and a finger still over the rep.
    const bool pressed = _pressableHandler && _pressableHandler->isPressableAtPoint() && _handlingPress;
    const GFRect well = wellRect();
    if (Ref<RVUImage> image = RVUImage::imageNamed_inBundle(wellImageName(_mIsPlaying, _isPaused, pressed), HXBundle()))
        if (image->GFImageForNaturalSize()) context->drawImage(well, *image->GFImageForNaturalSize());
    if (!_mIsPlaying && !_isPaused) return;
    const HXWMovieInfo* info = movieInfo();
    // An end of 0 or less means that the info sets none, and the item's length closes the span
    // instead. The info needs no null check because isWellLook() was true.
    const double end = info->endTimeSeconds() > 0 ? info->endTimeSeconds() : mediaDuration();
    const double p = ringProgress(currentTime(), startTime(), end);
    const GFFloat cx = well.origin.x + well.size.width / 2, cy = well.origin.y + well.size.height / 2;
    context->setStrokeColorRGBA(1, 1, 1, pressed ? 0.5 : 1);
    context->setLineWidth(kRingWidth);
    context->beginPath();
    // The path starts at the top of the ring, the same point as the arc's start angle of -π/2, so
    // no extra line joins the two. A progress of 0.25 ends the arc at angle 0, a quarter turn on.
    context->moveToPoint(cx, cy - kRingRadius);
    context->addArc(cx, cy, kRingRadius, -std::numbers::pi / 2, p * 2 * std::numbers::pi - std::numbers::pi / 2, false);
    context->strokePath();
}

// Only the well takes touches in the well look; in the bar look the bar's own buttons take them.
bool HXWAudioRep::impl_containsPoint_withSlop(GFPoint point, GFFloat) {
    if (!hasPoster() && !isWellLook()) return false;
    // A poster takes touches over the whole rep. In both looks the edges count as inside and the
    // slop is ignored.
    const GFRect area = hasPoster() ? naturalBounds() : wellRect();
    return point.x >= area.origin.x && point.y >= area.origin.y && point.x <= area.origin.x + area.size.width &&
           point.y <= area.origin.y + area.size.height;
}

uint32_t HXWAudioRep::impl_hitTestOptions() { return RVDHitTestSelf | RVDHitTestChildren; }

// Times.

double HXWAudioRep::startTime() const {
    const HXWMovieInfo* info = movieInfo();
    return info ? info->startTimeSeconds() : 0;
}

// A stored start past the media's end (or a media of no known length) starts at its beginning.
double HXWAudioRep::startTimeWithin(double duration) const {
    // A start of 12 in a sound of 10 seconds gives 0, and so does a start of exactly 10, since
    // nothing would be left to play.
    const double start = startTime();
    return start < duration ? start : 0;
}

double HXWAudioRep::playbackRate() const { return _mPlayer ? _mPlayer->rate() : 0; }

double HXWAudioRep::currentTime() const {
    return _mPlayer ? finiteOrZero(_mPlayer->currentTime().seconds()) : _timeToBeginPlaybackAt;
}

// Whole microseconds, so that the result compares directly with the quiet deadline kept in
// _ignoreTimeChangeUpdate.
int64_t HXWAudioRep::nowMicroseconds() { return int64_t(OBClock::shared().now() * 1e6); }

// Transport.

void HXWAudioRep::report(const char* selector) {
    OBObject* listener = mediaListener();
    obSend<void>(HXWAVController::sharedController(), obSel(selector), listener);
}

// The start is announced (and the other media silenced) before the sound is heard.
void HXWAudioRep::play() {
    // The report runs code outside this class that may let go of the rep, so a reference is held
    // until the method returns. The other methods that report do the same.
    Ref<HXWAudioRep> keep(this);
    p_play();
    // p_play() leaves the flag false when there is no asset to open, and then no start is
    // announced.
    if (!_mIsPlaying) return;
    report("transportControllerDidStartPlaying:");
    startRate();
}

void HXWAudioRep::startRate() {
    // Checked again because whoever received the start report may already have stopped the
    // playback.
    if (!_mIsPlaying || !_mPlayer) return;
    _mPlayer->setRate(1);
    if (HXWAVTransportController* listener = mediaListener()) listener->rateChanged(playbackRate());
}

// A pause is a stop that remembers it was a pause: the player goes away, and the next play()
// builds a new one at the saved position. _isPaused is set here and cleared in p_play(), so a
// later stop() does not reset it.
void HXWAudioRep::pause() {
    if (!_mPlayer) return;
    Ref<HXWAudioRep> keep(this);
    p_stop();
    _isPaused = true;
    report("transportControllerDidPausePlaying:");
}

// The report goes out even if nothing was playing. As p_play() calls this first, each start is
// preceded by a stop report.
void HXWAudioRep::stop() {
    Ref<HXWAudioRep> keep(this);
    p_stop();
    report("transportControllerDidStopPlaying:");
}

void HXWAudioRep::togglePlayPause() { _mIsPlaying ? pause() : play(); }

void HXWAudioRep::p_play() {
    _isPaused = false;
    // Ending a running playback first saves its position, from which the new player then carries
    // on.
    stop();
    const HXWMovieInfo* info = movieInfo();
    Ref<OBURLAsset> asset = info ? info->makeAVAsset() : nullptr;
    if (!asset) return;  // nothing the book may open: the widget stays as it is
    Ref<OBPlayerItem> item = OBPlayerItem::playerItemWithAsset(asset);
    p_cleanupPlayerAndController();
    const double duration = finiteOrZero(asset->duration().seconds());
    // With 10 seconds of sound, a saved position of 9.9 leaves 0.1, less than the 0.2 margin, so
    // playback restarts at 0; 9.5 is kept. A length of 0 also leads to 0, whatever was saved.
    if (duration - _timeToBeginPlaybackAt < kRestartMargin || _timeToBeginPlaybackAt < 0) _timeToBeginPlaybackAt = 0;
    const OBMediaTime zero = OBMediaTime::zero();
    // The item is moved before it gets a player, with zero tolerance on both sides, so that
    // playback begins at the saved position and not at a nearby one.
    item->seekToTime_toleranceBefore_toleranceAfter_completionHandler(mediaTime(_timeToBeginPlaybackAt), zero, zero, nullptr);
    _mPlayer = OBPlayer::playerWithPlayerItem(item);
    // A looping sound keeps its rate over the end, where it is sent back to its start.
    _mPlayer->setActionAtItemEnd(info->loopOption() ? OBPlayerActionAtItemEndNone : OBPlayerActionAtItemEndPause);
    // An end inside the sound needs its own observer: for an end of 8 in 10 seconds the block
    // fires at 8. With an end of 12, or none, the item's own end notification does the work. The
    // block holds the rep weakly because the rep owns the player that keeps the block.
    if (const double end = info->endTimeSeconds(); end > 0 && end < duration) {
        Weak<HXWAudioRep> weak(this);
        _endBoundary = _mPlayer->addBoundaryTimeObserverForTimes_queue_usingBlock({mediaTime(end)}, nullptr, [weak] {
            if (Ref<HXWAudioRep> self = weak.lock()) self->p_playerDidPlayToEnd();
        });
    }
    // Must follow the assignment of _mPlayer, because observePlaying() uses the player and its
    // current item without checking them.
    p_setPlaying(true);
    setNeedsDisplay();
}

double HXWAudioRep::mediaDuration() const {
    return _mPlayer && _mPlayer->currentItem() ? finiteOrZero(_mPlayer->currentItem()->duration().seconds()) : 0;
}

void HXWAudioRep::p_stop() {
    if (!_mPlayer) return;
    // Read before the cleanup: once the player is gone, currentTime() merely returns this stored
    // value.
    _timeToBeginPlaybackAt = currentTime();
    p_setPlaying(false);
    p_cleanupPlayerAndController();
    timeChanged(_timeToBeginPlaybackAt);
    setNeedsDisplay();
}

void HXWAudioRep::p_setPlaying(bool playing) {
    // Setting the same state again does nothing, so observers are not registered twice and the
    // generation moves once for each real change.
    if (playing == _mIsPlaying) return;
    _mIsPlaying = playing;
    ++_playGeneration;
    if (playing) {
        observePlaying();  // the rate follows once the start is announced (startRate)
    } else {
        // The rate observer has to go before the rate is set to 0, or this deliberate stop would
        // be reported to rateDidChange().
        endObservations();
        if (_mPlayer) _mPlayer->setRate(0);
    }
    setNeedsDisplay();
    if (HXWAVTransportController* listener = mediaListener()) listener->rateChanged(playbackRate());
}

// Needs a player with an item, and expects the observers of an earlier playback to be gone, since
// it overwrites their tokens. The blocks hold the rep weakly, so neither the notification center
// nor the timer keeps it alive.
void HXWAudioRep::observePlaying() {
    Weak<HXWAudioRep> weak(this);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    _endObservation = center->addObserverForName_object_queue_usingBlock(
        OBPlayerItemDidPlayToEndTimeNotification, _mPlayer->currentItem().get(), nullptr, [weak](OBNotification*) {
            if (Ref<HXWAudioRep> self = weak.lock()) self->p_playerDidPlayToEnd();
        });
    _rateObservation = obObserve(_mPlayer.get(), "rate", OBKeyValueObservingOptionNew, [weak](OBObject*, const OBDictionary&) {
        if (Ref<HXWAudioRep> self = weak.lock()) self->rateDidChange();
    });
    _observingRate = true;
    _mPlaybackTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(kTimerInterval, true, [weak](OBTimer*) {
        if (Ref<HXWAudioRep> self = weak.lock()) self->timerDidTriggerTimeChangedUpdate();
    });
    // Going to the background counts as a stop and not a pause, but the position is saved all the
    // same.
    _backgroundObservation = center->addObserverForName_object_queue_usingBlock(
        UXApplicationDidEnterBackgroundNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<HXWAudioRep> self = weak.lock()) self->stop();
        });
}

// Tokens are tested and then cleared, so calling this again after a stop does no harm. The end
// boundary is not handled here, as it belongs to the player and is removed with it.
void HXWAudioRep::endObservations() {
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    if (_endObservation) center->removeObserver(_endObservation.get());
    if (_backgroundObservation) center->removeObserver(_backgroundObservation.get());
    _endObservation = _backgroundObservation = nullptr;
    if (_rateObservation) _rateObservation->invalidate();
    _rateObservation = nullptr;
    _observingRate = false;
    if (_mPlaybackTimer) _mPlaybackTimer->invalidate();
    _mPlaybackTimer = nullptr;
}

// Drops the player and what hangs on it, but leaves _mIsPlaying and the saved position alone;
// p_stop() has to deal with those first.
void HXWAudioRep::p_cleanupPlayerAndController() {
    if (_mPlaybackTimer) _mPlaybackTimer->invalidate();
    _mPlaybackTimer = nullptr;
    if (_rateObservation) _rateObservation->invalidate();
    _rateObservation = nullptr;
    _observingRate = false;
    if (_endObservation) OBNotificationCenter::defaultCenter()->removeObserver(_endObservation.get());
    _endObservation = nullptr;
    // The boundary observer must be taken off the player that issued it, so this comes before
    // _mPlayer is cleared.
    if (_mPlayer && _endBoundary) _mPlayer->removeTimeObserver(_endBoundary);
    _endBoundary = nullptr;
    if (_mPlayer) _mPlayer->setRate(0);
    _mPlayer = nullptr;
    // The completion of a seek still under way ignores a player that is no longer current. Without
    // this reset the flag would stay set and later seeks would be dropped.
    _seeking = false;
}

// The rate fell to 0 by itself (the engine stopped, an interruption): the playback ends, later on the main
// queue, unless it has started again meanwhile.
void HXWAudioRep::rateDidChange() {
    if (!_mPlayer || _mPlayer->rate() != 0 || !_mIsPlaying) return;
    Weak<HXWAudioRep> weak(this);
    // If the generation is 5 now, a stop and a new start before the block runs make it 7, and the
    // block leaves the new playback alone.
    const uint64_t generation = _playGeneration;
    obDispatchAsync(obDispatchGetMainQueue(), [weak, generation] {
        Ref<HXWAudioRep> self = weak.lock();
        if (!self || self->_playGeneration != generation || !self->_mIsPlaying) return;
        if (self->_mPlayer && self->_mPlayer->rate() != 0) return;
        self->stop();
        // Comes after stop(), which stores the position where the sound broke off; the next
        // playback is to begin at the info's start.
        self->_timeToBeginPlaybackAt = self->startTime();
    });
}

void HXWAudioRep::p_playerDidPlayToEnd() {
    // Both the item's end notification and the end boundary lead here; once a first call has
    // stopped the playback, a second one returns at this line.
    if (!_mIsPlaying) return;
    Ref<HXWAudioRep> keep(this);
    const HXWMovieInfo* info = movieInfo();
    const bool loops = info && info->loopOption();
    // Taken before stop() discards the player, after which the length would read as 0.
    const double duration = mediaDuration();
    if (loops && _mPlayer) {
        const OBMediaTime zero = OBMediaTime::zero();
        // The same player is reused for a loop, so the observers stay in place and no stop or
        // start is reported.
        _mPlayer->seekToTime_toleranceBefore_toleranceAfter_completionHandler(mediaTime(startTimeWithin(duration)), zero, zero, nullptr);
        _mPlayer->setRate(1);
    } else {
        stop();
    }
    // Replaces the end position that stop() has just saved. With a start of 2 in 10 seconds the
    // next playback begins at 2; if the length is unknown, the info's start is taken unchecked.
    _timeToBeginPlaybackAt = duration > 0 ? startTimeWithin(duration) : startTime();
    if (HXWAVTransportController* listener = mediaListener()) listener->mediaDidPlayToEnd();
}

void HXWAudioRep::changeCurrentTimeTo(double seconds) {
    if (!std::isfinite(seconds)) return;  // no place in the media
    // Without a player the time is just remembered for the next start, with -3 becoming 0. Its
    // upper end is checked in p_play(), where the length is known.
    if (!_mPlayer) {
        _timeToBeginPlaybackAt = std::max(0.0, seconds);
        return;
    }
    // Set before the check for a running seek, so even a dropped request extends the quiet time.
    // At 5,000,000 µs the deadline becomes 5,100,000.
    _ignoreTimeChangeUpdate = nowMicroseconds() + kQuietAfterSeekMicroseconds;
    if (_seeking) return;
    _seeking = true;
    Weak<HXWAudioRep> weak(this);
    Ref<OBPlayer> player = _mPlayer;
    const OBMediaTime zero = OBMediaTime::zero();
    player->seekToTime_toleranceBefore_toleranceAfter_completionHandler(mediaTime(seconds), zero, zero, [weak, player](bool) {
        // Comparing players keeps a late completion from clearing the flag of a seek on a newer
        // player. The flag is cleared whether or not the seek finished.
        if (Ref<HXWAudioRep> self = weak.lock(); self && self->_mPlayer == player) self->_seeking = false;
    });
}

void HXWAudioRep::timerDidTriggerTimeChangedUpdate() {
    if (!_mPlayer) return;
    if (_ignoreTimeChangeUpdate != 0) {
        // The tick that finds the deadline passed clears it and still returns, so time reports
        // resume one tick later, about 1/30 s.
        if (nowMicroseconds() > _ignoreTimeChangeUpdate) _ignoreTimeChangeUpdate = 0;
        return;
    }
    reportLengthOnceKnown();
    timeChanged(finiteOrZero(_mPlayer->currentTime().seconds()));
}

void HXWAudioRep::reportLengthOnceKnown() {
    // A span without an end is as long as the sound, known only once its item has loaded.
    const double length = mediaDuration();
    // The stored value begins at 0, the same as the length of an item not yet loaded, so the first
    // ticks of a first playback send nothing.
    if (length == _reportedMediaDuration) return;
    _reportedMediaDuration = length;
    if (HXWAVTransportController* listener = mediaListener()) listener->durationChanged(listener->duration());
}

void HXWAudioRep::timeChanged(double seconds) {
    if (HXWAVTransportController* listener = mediaListener()) listener->timeChanged(seconds);
    // The well's ring is the one thing drawn here that follows the time; in the other looks a
    // redraw on each tick would be wasted.
    if (_mIsPlaying && isWellLook()) setNeedsDisplay();
}

void HXWAudioRep::viewScrollWillChange() {
    // The rate is 0 without a player, so scrolling past a paused or idle sound sends no stop
    // report.
    if (playbackRate() != 0) stop();
}

// Autoplay.

HXWAutoplayConfig* HXWAudioRep::autoplayConfig() {
    HXWMovieInfo* info = movieInfo();
    return info ? info->autoplayConfig() : nullptr;
}

void HXWAudioRep::autoplayStart() {
    if (_mIsPlaying) return;
    Ref<HXWAudioRep> keep(this);
    // No player exists at this point, so this sets the saved position to 0, where p_play() then
    // starts. p_play() is called in place of play() so that the autoplay report goes out and not
    // the ordinary one.
    changeCurrentTimeTo(0);
    p_play();
    if (!_mIsPlaying) return;
    report("transportControllerDidStartAutoplaying:");
    startRate();
}

void HXWAudioRep::autoplayStop() {
    if (!_mIsPlaying) return;
    Ref<HXWAudioRep> keep(this);
    changeCurrentTimeTo(0);
    p_stop();
    // p_stop() has just saved the player's position, which would otherwise be where the next
    // playback starts.
    _timeToBeginPlaybackAt = 0;
    report("transportControllerDidStopAutoplaying:");
}

void HXWAudioRep::autoplayPause() {
    if (_mIsPlaying) pause();
}

// Pressing.

HXWPressableRepGestureTargetHandler* HXWAudioRep::pressableHandler() {
    // Built on first use and at most once; the separate flag records that even after the handler
    // has been released.
    if (!_createdPressableHandler && wantsPressAction()) {
        _createdPressableHandler = true;
        _pressableHandler = HXWPressableRepGestureTargetHandler::makeWithPressableRep_pressHandler(this, this);
    }
    return _pressableHandler.get();
}

UXLayer* HXWAudioRep::pressableAnimationLayer() { return layer(); }

bool HXWAudioRep::canHandleGesture(RVDGesture* gesture) {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    return press && press->canHandleGesture(gesture);
}

bool HXWAudioRep::handleGesture(RVDGesture* gesture) {
    HXWPressableRepGestureTargetHandler* press = pressableHandler();
    const bool handled = press && press->handleGesture(gesture);
    // Redraws even if the gesture was not handled, since the pressed image and the dimmed ring
    // depend on press state that the handler may have changed.
    setNeedsDisplay();
    return handled;
}

// A poster plays from the start, jumps back to it while playing once through, and pauses a loop; the
// well and the bar leave it to the transport controller.
void HXWAudioRep::pressableRepWasPressed_atPoint(OBObject*, GFPoint) {
    Ref<HXWAudioRep> keep(this);
    HXWAVTransportController* listener = mediaListener();
    if (!hasPoster()) {
        if (listener) listener->mediaWasPressed();
        return;
    }
    // hasPoster() was true, so the info is known to exist.
    const HXWMovieInfo* info = movieInfo();
    if (_mIsPlaying && !info->loopOption()) {
        changeCurrentTimeTo(startTime());
    } else if (_mIsPlaying) {
        pause();
    } else {
        // Nothing is playing, so there is no player and this stores the start for p_play() to seek
        // to. The transport controller is asked to play first; play() is called directly when
        // there is none.
        changeCurrentTimeTo(startTime());
        if (listener) listener->playMovie();
        else play();
    }
}

void HXWAudioRep::control_repWasAdded(OBObject* control, OBObject* rep) {
    if (HXWAVTransportController* listener = mediaListener()) listener->control_repWasAdded(control, rep);
}

void HXWAudioRep::control_repWillBeRemoved(OBObject*, OBObject*) {}

void HXWAudioRep::obRegister(OBRegistry& r) {
    using C = HXWAudioRep;
    // The strings are the selector names by which these methods are reached at run time, so they
    // must match what callers send. The impl_ methods are registered as dispatched;
    // impl_willBeRemoved, for one, passes the same selector on to RVDRep.
    r.def<C, RVDRep>("HXWAudioRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWAudioRep())); })
        .adopts("RVKAVPlayerControllerDelegate")
        .adopts(HXWPressableRepProtocol)
        .adopts("RVDGestureTarget")
        .adopts(HXWPressableRepPressHandlerProtocol)
        .adopts("HXWControlHosting")
        .adopts("RVDContainerRep")
        .adopts(HXWAutoplayableProtocol)
        .ivar("mIsPlaying", &C::_mIsPlaying)
        .ivar("handlingPress", &C::_handlingPress)
        .ivar("createdPressableHandler", &C::_createdPressableHandler)
        .ivar("pMuted", &C::_pMuted)
        .ivar("observingRate", &C::_observingRate)
        .ivar("isPaused", &C::_isPaused)
        .ivar("seeking", &C::_seeking)
        .ivar("timeToBeginPlaybackAt", &C::_timeToBeginPlaybackAt)
        .ivar("pVolumeLevel", &C::_pVolumeLevel)
        .ivar("ignoreTimeChangeUpdate", &C::_ignoreTimeChangeUpdate)
        .function("initWithLayout:canvas:", &C::initWithLayout_canvas)
        .dispatched("drawInContext:", &C::impl_drawInContext)
        .dispatched("containsPoint:withSlop:", &C::impl_containsPoint_withSlop)
        .dispatched("hitTestOptions", &C::impl_hitTestOptions)
        .dispatched("willBeRemoved", &C::impl_willBeRemoved)
        .dispatched("childRepsForHitTesting", &C::impl_childRepsForHitTesting)
        .exposed("movieLayout", &C::movieLayout)
        .exposed("movieInfo", &C::movieInfo)
        .exposed("isPlaying", &C::isPlaying)
        .exposed("isPaused", &C::isPaused)
        .exposed("isMuted", &C::isMuted)
        .exposed("setMuted:", &C::setMuted)
        .exposed("volumeLevel", &C::volumeLevel)
        .exposed("setVolumeLevel:", &C::setVolumeLevel)
        .exposed("playbackRate", &C::playbackRate)
        .exposed("currentTime", &C::currentTime)
        .exposed("play", &C::play)
        .exposed("pause", &C::pause)
        .exposed("stop", &C::stop)
        .exposed("togglePlayPause", &C::togglePlayPause)
        .exposed("changeCurrentTimeTo:", &C::changeCurrentTimeTo)
        .exposed("timeChanged:", &C::timeChanged)
        .exposed("autoplayConfig", &C::autoplayConfig)
        .exposed("autoplayAllowed", &C::autoplayAllowed)
        .exposed("autoplayStart", &C::autoplayStart)
        .exposed("autoplayStop", &C::autoplayStop)
        .exposed("autoplayPause", &C::autoplayPause)
        .exposed("viewScrollWillChange", &C::viewScrollWillChange)
        .exposed("timerDidTriggerTimeChangedUpdate", &C::timerDidTriggerTimeChangedUpdate)
        .exposed("pressableHandler", &C::pressableHandler)
        .exposed("pressableAnimationLayer", &C::pressableAnimationLayer)
        .exposed("pressableAnimationShadowLayer", &C::pressableAnimationShadowLayer)
        .exposed("wantsPressAnimation", &C::wantsPressAnimation)
        .exposed("wantsPressAction", &C::wantsPressAction)
        .exposed("shouldRecognizePressOnRep:", &C::shouldRecognizePressOnRep)
        .exposed("handlingPress", &C::handlingPress)
        .exposed("setHandlingPress:", &C::setHandlingPress)
        .exposed("pressableRepWasPressed:atPoint:", &C::pressableRepWasPressed_atPoint)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture)
        .exposed("canExpand", &C::canExpand)
        .exposed("containerInfo", &C::containerInfo)
        .exposed("canSelectChildRep:", &C::canSelectChildRep)
        .exposed("selectChildRep:", &C::selectChildRep)
        .exposed("control:repWasAdded:", &C::control_repWasAdded)
        .exposed("control:repWillBeRemoved:", &C::control_repWillBeRemoved);
}
