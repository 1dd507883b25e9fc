/*
 * Moves the player in repeated jumps while a skip is held, in one jump for a single skip, or by
 * handing a continuous seek to the player. A held skip runs from startSkip_cover through timer
 * ticks to endSkip, or to reset when it is cut short; every jump goes through onSkipTimer. The
 * delegate hears of the stages of a run, and the flags for skipping and seeking decide which
 * ending calls have an effect.
 */
#include "DXAudiobookSkipController.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBNumberFormatter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/media/OBRemoteCommandCenter.h"

#include <cmath>

OB_REGISTERS(DXAudiobookSkipController);

DXAudiobookSkipController::DXAudiobookSkipController(Ref<VXMediaPlayer> player)
    : _player(std::move(player)), _wasPlaying(DXDampingToggle::makeWithValue(false)) {
    // Without the click every step is silent; nothing else changes.
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<DXAudiobookSkipController>());
    const std::string path = bundle ? bundle->pathForResource("skipFX", "aiff") : std::string();
    if (!path.empty()) _fxPlayer = OBAudioPlayer::makeWithContentsOfURL(OBURL::fileURLWithPath(path));
    if (_fxPlayer) _fxPlayer->prepareToPlay();
}

Ref<DXAudiobookSkipController> DXAudiobookSkipController::makeWithMediaPlayer(Ref<VXMediaPlayer> player) {
    return adopt(new DXAudiobookSkipController(std::move(player)));
}

// The mark is taken from the stored reference, so passing null clears it along with the delegate.
void DXAudiobookSkipController::setDelegate(OBObject* delegate) {
    _delegate.set(delegate);
    _hadDelegate = _delegate.object() != nullptr;
}

void DXAudiobookSkipController::startSkip_cover(bool forward, bool cover) {
    if (!canStartSkip()) return;
    cancelSkip();
    // Set before the delegate is called, so a delegate that asks during those calls already sees
    // an active run.
    _isSkipping = true;
    _skippingWithCover = cover;
    if (auto d = liveDelegate()) {
        d->audiobookSkipControllerWillBeginSkippingInDirection_skippingWithCover_skipController(forward ? 1 : 0, cover, this);
        d->audiobookSkipControllerWillPause(this);
    }
    // This has to be read before pause(), or endSkip would find false and leave the book paused.
    // Playback that is still pending counts as playing.
    _wasPlaying->setValue(_player->isPlaying() || _player->playbackPending());
    _player->pause();
    // Zero means no jump has happened yet; endSkip relies on this to recognise a short press.
    _skipStepCount = 0;
    _isSkippingForward = forward;
    scheduleSkipTimer(FirstStepInterval);
}

void DXAudiobookSkipController::scheduleSkipTimer(double interval) {
    // The block holds a strong reference, so the controller stays alive while the timer does.
    // cancelSkip must run to let go of it.
    Ref<DXAudiobookSkipController> self(this);  // a scheduled timer keeps its target
    _skipTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(interval, true, [self](OBTimer* t) { self->onSkipTimer(t); });
}

void DXAudiobookSkipController::cancelSkip() {
    if (_skipTimer) _skipTimer->invalidate();
    _skipTimer = nullptr;
}

// Performs one jump. The timer calls it, and so do endSkip and singleSkip_interval with null,
// which works because the argument is not used.
void DXAudiobookSkipController::onSkipTimer(OBTimer*) {
    if (delegateWent()) {
        // The screen went: nothing of its run is left to show or resume.
        cancelSkip();
        _isSkipping = false;
        _skippingWithCover = false;
        return;
    }
    ++_skipStepCount;
    // Skip lengths are in listening time, so the media distance grows with the rate: 15 seconds at
    // rate 2 moves the position by 30.
    const double rate = _player->playbackRate();
    double t = _player->currentMediaTime();
    if (_isSkippingForward) t += double(_forwardSkipTime) * rate;
    else t -= double(_backwardSkipTime) * rate;
    _player->setCurrentMediaTime(t);
    if (auto d = liveDelegate()) d->audiobookSkipControllerShouldIncrementRepeatCount(this);
    // The first jump is silent, so a short press or a single skip makes no click. Rewinding the
    // sound first lets it start afresh even if the last click is still playing.
    if (_skipStepCount >= 2) {
        if (_fxPlayer) {
            _fxPlayer->setCurrentTime(0);
            _fxPlayer->play();
        }
        // The test is for equality so that the change to the fast interval happens once per run;
        // later ticks pass it by. The slow timer must be cancelled first, or both would keep
        // firing.
        if (_skipStepCount == StepsBeforeFast) {
            cancelSkip();
            scheduleSkipTimer(FastStepInterval);
        }
    }
    if (auto d = liveDelegate()) d->audiobookSkipControllerUpdateSkipCountPerUpdate_skipController(1, this);
}

void DXAudiobookSkipController::endSkip() {
    if (!_isSkipping) return;
    cancelSkip();
    if (_wasPlaying->value()) _player->play();
    // The press ended before the first tick, so the jump is made here and a short press still
    // moves once. The second cancelSkip makes sure no timer outlives the run.
    if (_skipStepCount == 0) {
        onSkipTimer(nullptr);
        cancelSkip();
    }
    if (!_isSkipping) return;  // the screen went during that step
    finishRun();
}

// The delegate is called before the state is cleared, so wasPlayingBeforeSkipSeek still gives the
// answer for this run inside that callback. Resuming playback is not done here but in endSkip.
void DXAudiobookSkipController::finishRun() {
    _player->updateNowPlayingInfo();
    if (auto d = liveDelegate()) d->audiobookSkipControllerDidEndSkippingWithCover_skipController(_skippingWithCover, this);
    _wasPlaying->setValue(false);
    _skippingWithCover = false;
    _isSkipping = false;
}

// One jump without a run: _isSkipping stays as it is, the player is not paused, and the delegate
// gets no begin or end call. The given interval replaces the configured one only for the jump, so
// the push and pop must enclose onSkipTimer.
void DXAudiobookSkipController::singleSkip_interval(bool forward, double interval) {
    if (!canStartSkip()) return;
    cancelSkip();
    _skipStepCount = 0;
    _isSkippingForward = forward;
    if (auto d = liveDelegate()) d->audiobookSkipControllerShouldIncrementRepeatCount(this);
    const double stash = pushTemporaryTimeInterval(interval, forward);
    onSkipTimer(nullptr);
    popToStashedTimeInterval(stash, forward);
    cancelSkip();
}

// Returns the configured length for the later pop, whether or not it was replaced. With 30
// configured, an interval of 15.7 stores 15 and returns 30, while 0 leaves 30 in place. The size
// limit keeps the conversion to an integer within range.
double DXAudiobookSkipController::pushTemporaryTimeInterval(double interval, bool forward) {
    int64_t& field = forward ? _forwardSkipTime : _backwardSkipTime;
    const double before = double(field);
    // A remote interval is outside input: one that is not a finite number keeps the configured time.
    if (interval != 0 && std::isfinite(interval) && std::fabs(interval) < 1e9) field = int64_t(std::trunc(interval));
    return before;
}

void DXAudiobookSkipController::popToStashedTimeInterval(double interval, bool forward) {
    (forward ? _forwardSkipTime : _backwardSkipTime) = int64_t(std::trunc(interval));
}

void DXAudiobookSkipController::startSeek(bool forward) {
    if (!canStartSkip()) return;
    _player->startSeek(forward);
    // Remembered so that endSeek passes the end on to the player only for a seek begun here; a
    // stray or second call does nothing there.
    _isSeeking = true;
}

void DXAudiobookSkipController::endSeek() {
    if (_isSeeking) _player->endSeek();
    _isSeeking = false;
}

void DXAudiobookSkipController::endSeekIfSeeking() {
    if (_isSeeking) endSeek();
}

// Copies the stored lengths into the fields and offers the same values to the system's remote
// controls. Call it after the settings change; a held skip reads the fields at every jump, so its
// next one uses the new length.
void DXAudiobookSkipController::updateSkipInterval() {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    _forwardSkipTime = defaults->integerForKey(DXAudiobookSkipForwardDefaultsKey);
    _backwardSkipTime = defaults->integerForKey(DXAudiobookSkipBackwardDefaultsKey);
    OBRemoteCommandCenter* center = OBRemoteCommandCenter::sharedCommandCenter();
    center->skipForwardCommand()->preferredIntervals = {double(_forwardSkipTime)};
    center->skipBackwardCommand()->preferredIntervals = {double(_backwardSkipTime)};
}

std::string DXAudiobookSkipController::stringForValue(int64_t value) {
    return OBNumberFormatter::localizedStringFromNumber_numberStyle(OBValue(value), OBNumberFormatterDecimalStyle);
}

// Ends whatever is active. Unlike endSkip, it neither makes up a missing first jump nor restarts
// playback; the delegate still gets its end call through finishRun.
void DXAudiobookSkipController::reset() {
    if (_isSkipping) {
        cancelSkip();
        finishRun();
    } else if (_isSeeking) {
        endSeek();
    }
    _isSeeking = false;
    _isSkipping = false;
}

// With neither a skip nor a seek active the answer is false, whatever value is still held.
bool DXAudiobookSkipController::wasPlayingBeforeSkipSeek() const {
    return (_isSkipping || _isSeeking) && _wasPlaying->value();
}

// The strings are the names the runtime knows, and they can differ from the C++ ones, as
// "_onSkipTimer:" does, so renaming a method must not alter its string.
void DXAudiobookSkipController::obRegister(OBRegistry& r) {
    r.def<DXAudiobookSkipController, OBObject>("DXAudiobookSkipController")
        .factory(nullptr)
        .exposed("isSkippingForward", &DXAudiobookSkipController::isSkippingForward)
        .exposed("isSkippingWithCover", &DXAudiobookSkipController::isSkippingWithCover)
        .exposed("isSkipping", &DXAudiobookSkipController::isSkipping)
        .exposed("isSeeking", &DXAudiobookSkipController::isSeeking)
        .exposed("isActive", &DXAudiobookSkipController::isActive)
        .exposed("startSkip:cover:", &DXAudiobookSkipController::startSkip_cover)
        .exposed("endSkip", &DXAudiobookSkipController::endSkip)
        .exposed("singleSkip:interval:", &DXAudiobookSkipController::singleSkip_interval)
        .exposed("startSeek:", &DXAudiobookSkipController::startSeek)
        .exposed("endSeek", &DXAudiobookSkipController::endSeek)
        .exposed("endSeekIfSeeking", &DXAudiobookSkipController::endSeekIfSeeking)
        .exposed("updateSkipInterval", &DXAudiobookSkipController::updateSkipInterval)
        .exposed("reset", &DXAudiobookSkipController::reset)
        .exposed("wasPlayingBeforeSkipSeek", &DXAudiobookSkipController::wasPlayingBeforeSkipSeek)
        .exposed("_onSkipTimer:", &DXAudiobookSkipController::onSkipTimer);
}
