/*
 * Plays one item at a time by driving the item's engine, and keeps the rate, volume, ramp and
 * observers that outlive any single item. Rate changes pass through changeRate, which tells
 * key-value observers, applies the rate to a ready engine and treats the change as a jump in time.
 * Time observers share a single pending timer, aimed at the next moment due and set anew after
 * each jump. Delayed work carries a generation number and does nothing if its counter has moved on
 * since. Item events and audio session notifications feed back into the same methods.
 */
#include "OBPlayer.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/media/OBAudioSession.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/media/OBPlayerItem.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(OBPlayer);
OB_REGISTERS(OBPlayerTimeObserver);

namespace {

// Engine times are read a hair late, so an observer due now counts as passed.
constexpr double kTimeSlack = 1e-6;
// A real engine's time drifts from the prediction; a due check that comes early looks again this soon.
constexpr double kRecheckInterval = 0.005;

}  // namespace

void OBPlayerTimeObserver::obRegister(OBRegistry& r) { r.def<OBPlayerTimeObserver, OBObject>("OBPlayerTimeObserver").factory(nullptr); }

Ref<OBPlayer> OBPlayer::make() { return adopt(new OBPlayer); }

Ref<OBPlayer> OBPlayer::playerWithPlayerItem(const Ref<OBPlayerItem>& item) {
    Ref<OBPlayer> player = make();
    player->replaceCurrentItemWithPlayerItem(item);
    return player;
}

OBPlayer::OBPlayer() {
    auto* center = OBNotificationCenter::defaultCenter();
    auto* session = OBAudioSession::sharedInstance();
    // The handlers hold the player weakly: the player keeps their tokens until its destructor, and
    // a strong hold would keep that destructor from running.
    Weak<OBPlayer> weak(this);
    // Wraps a member function as a notification block that does nothing once the player is gone.
    auto handler = [weak](void (OBPlayer::*fn)(OBNotification*)) {
        return [weak, fn](OBNotification* n) {
            if (Ref<OBPlayer> self = weak.lock()) (self.get()->*fn)(n);
        };
    };
    _sessionObservers.push_back(center->addObserverForName_object_queue_usingBlock(
        OBAudioSessionInterruptionNotification, session, nullptr, handler(&OBPlayer::interrupted)));
    _sessionObservers.push_back(center->addObserverForName_object_queue_usingBlock(
        OBAudioSessionRouteChangeNotification, session, nullptr, handler(&OBPlayer::routeChanged)));
    _sessionObservers.push_back(center->addObserverForName_object_queue_usingBlock(
        OBAudioSessionOutputVolumeDidChangeNotification, session, nullptr, [weak](OBNotification*) {
            if (Ref<OBPlayer> self = weak.lock()) self->applyVolume();
        }));
}

OBPlayer::~OBPlayer() {
    for (const auto& token : _sessionObservers) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    if (_item) _item->detachFromPlayer(this);
}

void OBPlayer::replaceCurrentItemWithPlayerItem(const Ref<OBPlayerItem>& item) {
    // Setting the same item again changes nothing, so waiting prerolls and playback go on.
    if (item == _item) return;
    // Waiting prerolls belong to the old item and are told false before it is swapped out. The new
    // reverse generation stops a step back that is already scheduled from seeking in the new item.
    finishPrerolls(false);
    ++_reverseGeneration;
    obWillChangeValueForKey(this, "currentItem");
    if (_item) _item->detachFromPlayer(this);
    _item = item;
    obDidChangeValueForKey(this, "currentItem");
    // With nothing to play the player stops, so the next item starts from a rate of 0.
    if (!_item) changeRate(0);
    if (_item) {
        _item->attachToPlayer(this);
        // An item that is ready before it is attached gets its volume, rate and timer here at
        // once.
        if (_item->status() == OBPlayerItemStatusReadyToPlay) itemBecameReady(_item.get());
    }
    discontinuity(false);
}

double OBPlayer::seconds() const { return _item ? _item->currentTime().seconds() : 0; }

OBMediaTime OBPlayer::currentTime() const { return OBMediaTime::makeWithSeconds(seconds()); }

// Whether time runs forward by itself, which is when a timer makes sense. A rate above 0 is also
// what lets reschedule divide by it.
bool OBPlayer::timeMoves() const {
    return _item && _item->engine() && _item->status() == OBPlayerItemStatusReadyToPlay && _rate > 0 &&
           !_item->isPlaybackBufferEmpty();
}

// No value for NaN or an infinity, which callers must handle; a finite rate is clamped to the same
// limit in both directions.
std::optional<float> OBPlayer::playableRate(float rate) {
    if (!std::isfinite(rate)) return std::nullopt;
    return std::clamp(rate, -MaximumRate, MaximumRate);
}

void OBPlayer::setRate(float asked) {
    const std::optional<float> rate = playableRate(asked);
    if (!rate) return;
    // A plain rate change ends a running volume ramp: its remaining steps find an old generation,
    // and the factor returns to 1 so playback isn't left half faded.
    ++_rampGeneration;
    _rampFactor = 1;
    applyVolume();
    changeRate(*rate);
}

// Changes the rate without touching a volume ramp, which is why the ramp itself, item events and
// reverse play call this and not setRate. An equal rate returns early, so observers hear only of
// real changes.
void OBPlayer::changeRate(float rate) {
    if (rate == _rate) return;
    _checkedTime = seconds();
    obWillChangeValueForKey(this, "rate");
    _rate = rate;
    obDidChangeValueForKey(this, "rate");
    applyRate();
    discontinuity(true);
}

void OBPlayer::applyRate() {
    // Before the item is ready the rate is only remembered in _rate; itemBecameReady comes back
    // here to apply it.
    if (!_item || !_item->engine() || _item->status() != OBPlayerItemStatusReadyToPlay) return;
    const uint64_t generation = ++_reverseGeneration;
    // The engine never gets a negative rate. It stands at 0 while stepBack moves the time by
    // seeking, and the new generation ends an earlier chain of steps.
    _item->engine()->setRate(_rate > 0 ? _rate : 0);
    if (_rate < 0) {
        Weak<OBPlayer> weak(this);
        obDispatchAfterSeconds(ReverseStepInterval, obDispatchGetMainQueue(), [weak, generation] {
            if (Ref<OBPlayer> self = weak.lock()) self->stepBack(generation);
        });
    }
}

// A negative rate is a seek back every step, by rate × step, until the start stops it.
void OBPlayer::stepBack(uint64_t generation) {
    if (generation != _reverseGeneration || !_item || _rate >= 0) return;
    // The rate is negative, so this moves back: at rate -2 and 10 seconds, the target is 10 minus
    // twice the step interval.
    const double target = seconds() + _rate * ReverseStepInterval;
    // Zero tolerance on both sides asks for the exact time, so that the steps stay even.
    const OBMediaTime zero = OBMediaTime::zero();
    _item->seekToTime_toleranceBefore_toleranceAfter_completionHandler(OBMediaTime::makeWithSeconds(std::max(0.0, target)),
                                                                       zero, zero, nullptr);
    // The seek above was held at 0, and the start has been reached. Stopping here schedules no
    // further step.
    if (target <= 0) {
        changeRate(0);
        return;
    }
    Weak<OBPlayer> weak(this);
    obDispatchAfterSeconds(ReverseStepInterval, obDispatchGetMainQueue(), [weak, generation] {
        if (Ref<OBPlayer> self = weak.lock()) self->stepBack(generation);
    });
}

// Fades in when starting and fades out when stopping. A duration that is zero, negative, infinite
// or not a number falls back to a plain setRate, which also handles an unplayable rate.
void OBPlayer::setRate_withVolumeRampDuration(float asked, OBMediaTime duration) {
    const double d = duration.seconds();
    const std::optional<float> playable = playableRate(asked);
    if (!playable || !(d > 0 && std::isfinite(d))) {
        setRate(asked);
        return;
    }
    const float rate = *playable;
    const uint64_t generation = ++_rampGeneration;
    const bool up = rate != 0;
    // A start begins silent, and the volume is applied before the rate so that no loud moment
    // slips through. A stop keeps its rate until the last step.
    _rampFactor = up ? 0 : 1;
    applyVolume();
    if (up) changeRate(rate);
    Weak<OBPlayer> weak(this);
    // The steps are all scheduled now under one generation, so a later setRate or ramp cancels the
    // rest together. With 10 steps over 2 seconds, step 5 runs after 1 second.
    for (int step = 1; step <= VolumeRampSteps; ++step) {
        obDispatchAfterSeconds(d * step / VolumeRampSteps, obDispatchGetMainQueue(), [weak, generation, step, up, rate] {
            if (Ref<OBPlayer> self = weak.lock())
                self->rampStep(generation, step, VolumeRampSteps, up ? 0.f : 1.f, up ? 1.f : 0.f, rate);
        });
    }
}

void OBPlayer::rampStep(uint64_t generation, int step, int steps, float from, float to, float endRate) {
    if (generation != _rampGeneration) return;
    // Linear between the ends: step 3 of 10 from 0 to 1 gives 0.3, and from 1 to 0 gives 0.7.
    _rampFactor = from + (to - from) * float(step) / float(steps);
    applyVolume();
    if (step < steps) return;
    // After a fade-out the factor goes back to 1 for the next start, but the rate drops to 0
    // before the volume is applied, so the engine isn't raised to full volume while still playing.
    _rampFactor = 1;
    if (endRate == 0) changeRate(0);
    applyVolume();
}

void OBPlayer::setVolume(float volume) {
    _volume = std::clamp(volume, 0.f, 1.f);
    applyVolume();
}

void OBPlayer::setMuted(bool muted) {
    _muted = muted;
    applyVolume();
}

void OBPlayer::applyVolume() {
    // The factors multiply: a volume of 0.8, a ramp at 0.5 and a system volume of 0.5 give the
    // engine 0.2. Without an engine nothing is sent, and itemBecameReady applies the volume later.
    if (_item && _item->engine()) _item->engine()->setVolume(
        _muted ? 0 : _volume * _rampFactor * OBAudioSession::sharedInstance()->outputVolume());
}

void OBPlayer::seekToTime(OBMediaTime time) { seekToTime_completionHandler(time, nullptr); }

void OBPlayer::seekToTime_completionHandler(OBMediaTime time, Completion completion) {
    // Infinite tolerances let the seek land wherever is convenient; a caller that needs precision
    // passes its own.
    seekToTime_toleranceBefore_toleranceAfter_completionHandler(time, OBMediaTime::positiveInfinity(),
                                                                OBMediaTime::positiveInfinity(), std::move(completion));
}

void OBPlayer::seekToTime_toleranceBefore_toleranceAfter_completionHandler(OBMediaTime time, OBMediaTime before,
                                                                           OBMediaTime after, Completion completion) {
    if (!_item) {
        // Answered through the main queue, so the completion never runs inside the seek call
        // itself.
        if (completion) obDispatchAsync(obDispatchGetMainQueue(), [completion] { completion(false); });
        return;
    }
    _item->seekToTime_toleranceBefore_toleranceAfter_completionHandler(time, before, after, std::move(completion));
}

// Answers when the current item is ready to play. A ready, failed or absent item is answered
// through the main queue; otherwise the completion waits for itemBecameReady, itemFailed, a change
// of item or a cancel.
void OBPlayer::prerollAtRate_completionHandler(float, Completion completion) {
    if (!completion) return;
    if (!_item || _item->status() == OBPlayerItemStatusFailed) {
        obDispatchAsync(obDispatchGetMainQueue(), [completion] { completion(false); });
        return;
    }
    if (_item->status() == OBPlayerItemStatusReadyToPlay) {
        obDispatchAsync(obDispatchGetMainQueue(), [completion] { completion(true); });
        return;
    }
    _prerolls.push_back(std::move(completion));
}

void OBPlayer::cancelPendingPrerolls() { finishPrerolls(false); }

void OBPlayer::finishPrerolls(bool finished) {
    // The list is emptied before the calls, so a completion may ask for another preroll without
    // disturbing this loop or being called twice.
    auto waiting = std::exchange(_prerolls, {});
    for (auto& c : waiting) c(finished);
}

void OBPlayer::itemBecameReady(OBPlayerItem* item) {
    // A late event from an item that has since been replaced must not affect the current one; the
    // other item events check the same.
    if (item != _item.get()) return;
    // The volume comes before the rate so that the first sound is at the right level. Prerolls are
    // answered last, when the rate and timer are already in place.
    applyVolume();
    applyRate();
    discontinuity(false);
    finishPrerolls(true);
}

void OBPlayer::itemFailed(OBPlayerItem* item) {
    if (item != _item.get()) return;
    finishPrerolls(false);
    changeRate(0);
}

void OBPlayer::itemTimingChanged(OBPlayerItem* item) {
    if (item == _item.get()) discontinuity(true);
}

void OBPlayer::itemDidPlayToEnd(OBPlayerItem* item) {
    if (item != _item.get()) return;
    // The time is settled at the end first, without telling periodic observers, and then the
    // chosen action runs. Advancing leaves this player with no item, which also brings its rate to
    // 0.
    discontinuity(false);
    if (_actionAtItemEnd == OBPlayerActionAtItemEndPause) changeRate(0);
    else if (_actionAtItemEnd == OBPlayerActionAtItemEndAdvance) replaceCurrentItemWithPlayerItem(nullptr);
}

void OBPlayer::itemEngineChangedRate(OBPlayerItem* item, double rate) {
    // The engine already runs at this rate, so _rate is updated and announced without going
    // through applyRate, which would send it back. A rate the player already has is ignored.
    if (item != _item.get() || float(rate) == _rate) return;
    _checkedTime = seconds();
    obWillChangeValueForKey(this, "rate");
    _rate = float(rate);
    obDidChangeValueForKey(this, "rate");
    discontinuity(true);
}

Ref<OBObject> OBPlayer::addBoundaryTimeObserverForTimes_queue_usingBlock(const std::vector<OBMediaTime>& times,
                                                                          OBDispatchQueue* queue, std::function<void()> block) {
    Ref<OBPlayerTimeObserver> o = adopt(new OBPlayerTimeObserver);
    for (const auto& t : times)
        if (t.isNumeric()) o->_times.push_back(t.seconds());
    // Sorted because reschedule finds the next time by binary search. Times that are not numeric
    // were dropped above.
    std::sort(o->_times.begin(), o->_times.end());
    o->_queue = Ref<OBDispatchQueue>(queue);
    o->_boundary = std::move(block);
    _observers.push_back(o);
    reschedule();
    return o;
}

Ref<OBObject> OBPlayer::addPeriodicTimeObserverForInterval_queue_usingBlock(OBMediaTime interval, OBDispatchQueue* queue,
                                                                             std::function<void(OBMediaTime)> block) {
    Ref<OBPlayerTimeObserver> o = adopt(new OBPlayerTimeObserver);
    // An invalid, infinite, zero or negative interval becomes one second; the timer code divides
    // by it, so it must be above zero.
    o->_interval = interval.isNumeric() && interval.seconds() > 0 ? interval.seconds() : 1;
    o->_queue = Ref<OBDispatchQueue>(queue);
    o->_periodic = std::move(block);
    _observers.push_back(o);
    reschedule();
    return o;
}

void OBPlayer::removeTimeObserver(const Ref<OBObject>& observer) {
    std::erase_if(_observers, [&](const Ref<OBPlayerTimeObserver>& o) {
        if (o.get() != observer.get()) return false;
        // Blocks already queued for this observer check the flag and do nothing. An unknown token
        // removes nothing.
        o->_removed = true;
        return true;
    });
    reschedule();
}

void OBPlayer::deliver(const OBPlayerTimeObserver& o, double at) {
    // Without a queue of its own, an observer is called on the main queue.
    OBDispatchQueue* queue = o._queue ? o._queue.get() : obDispatchGetMainQueue();
    // A call already on its way when the observer is removed is dropped.
    Ref<OBPlayerTimeObserver> held(const_cast<OBPlayerTimeObserver*>(&o));
    // Queued even when already on that queue, so a block runs after the player's own work is
    // finished and is free to add or remove observers. The reference keeps the observer alive
    // until then.
    obDispatchAsync(queue, [held, at] {
        if (held->_removed) return;
        if (held->_boundary) held->_boundary();
        if (held->_periodic) held->_periodic(OBMediaTime::makeWithSeconds(at));
    });
}

// A jump of the time (a seek, a start or stop, a new item): boundaries jumped over do not fire, and
// periodic observers hear where the time stands now.
void OBPlayer::discontinuity(bool firePeriodic) {
    // Passed times are counted from here on, so this must be set before reschedule looks for the
    // next one.
    _checkedTime = seconds();
    if (firePeriodic && _item && _item->status() == OBPlayerItemStatusReadyToPlay)
        for (const auto& o : _observers)
            if (o->_periodic) deliver(*o, _checkedTime);
    reschedule();
}

void OBPlayer::reschedule() {
    // Raised even when no timer follows, so that one already pending is dropped.
    const uint64_t generation = ++_timerGeneration;
    if (!timeMoves() || _observers.empty()) return;
    double next = INFINITY;
    for (const auto& o : _observers) {
        // The next whole multiple of the interval: from 2.3 with an interval of 1 it is 3. From
        // 2.9999999 the slack counts 3 as reached and the next is 4, so a tick isn't given twice.
        if (o->_periodic) next = std::min(next, (std::floor(_checkedTime / o->_interval + kTimeSlack) + 1) * o->_interval);
        auto later = std::upper_bound(o->_times.begin(), o->_times.end(), _checkedTime + kTimeSlack);
        if (later != o->_times.end()) next = std::min(next, *later);
    }
    if (!std::isfinite(next)) return;
    // Media seconds turned into clock seconds: 3 seconds ahead at rate 2 is a wait of 1.5. If the
    // engine has already passed the moment, the wait is 0.
    const double delay = std::max(0.0, (next - seconds()) / _rate);
    Weak<OBPlayer> weak(this);
    obDispatchAfterSeconds(delay, obDispatchGetMainQueue(), [weak, generation] {
        if (Ref<OBPlayer> self = weak.lock()) self->timerFired(generation);
    });
}

void OBPlayer::timerFired(uint64_t generation) {
    if (generation != _timerGeneration || !timeMoves()) return;
    const double now = seconds() + kTimeSlack;
    const double since = _checkedTime;
    bool fired = false;
    for (const auto& o : std::vector<Ref<OBPlayerTimeObserver>>(_observers)) {
        // However many intervals went by, a periodic observer gets one call with the latest
        // multiple: from 4.9 to 7.2 with an interval of 1, it hears 7 once.
        if (o->_periodic && std::floor(now / o->_interval) > std::floor(since / o->_interval + kTimeSlack)) {
            deliver(*o, std::floor(now / o->_interval) * o->_interval);
            fired = true;
        }
        // Boundaries at 1, 2 and 5, checked from 0.5 to 2.4, give two calls, for 1 and for 2.
        for (double t : o->_times)
            if (t > since + kTimeSlack && t <= now) {
                deliver(*o, t);  // each time passed is a call of its own
                fired = true;
            }
    }
    if (!fired && !_item->engine()->runsOnDispatchClock()) {
        // Early on a real clock: look again shortly.
        Weak<OBPlayer> weak(this);
        // Keeps the same generation and leaves _checkedTime alone, so the next look still measures
        // from the old point and any jump in between cancels it.
        obDispatchAfterSeconds(kRecheckInterval, obDispatchGetMainQueue(), [weak, generation] {
            if (Ref<OBPlayer> self = weak.lock()) self->timerFired(generation);
        });
        return;
    }
    _checkedTime = now;
    reschedule();
}

void OBPlayer::setAllowsExternalPlayback(bool allows) {
    _allowsExternalPlayback = allows;
    // Forbidding external playback ends an active one at once.
    if (!allows) setCastwayActive(false, "");
}

void OBPlayer::setCastwayActive(bool active, std::string routeName) {
    // The name is updated even when the state stays the same, as when moving from one device to
    // another; observers are told only when the state changes.
    _castwayRouteName = active ? std::move(routeName) : std::string();
    if (active == _castwayActive) return;
    obWillChangeValueForKey(this, "castwayVideoActive");
    _castwayActive = active;
    obDidChangeValueForKey(this, "castwayVideoActive");
}

void OBPlayer::routeChanged(OBNotification* note) {
    // Pulling the headphones (or line out, or a Bluetooth headset) pauses playback rather than going on aloud.
    const OBDictionary& details = note->userInfo();
    if (details[OBAudioSessionRouteChangeReasonKey].longLongValue() == OBAudioSessionRouteChangeReasonOldDeviceUnavailable)
        if (auto* previous = dynamic_cast<OBAudioSessionRouteDescription*>(details[OBAudioSessionRouteChangePreviousRouteKey].objectPointer()))
            if (previous->hasOutputOfType(OBAudioSessionPortHeadphones) || previous->hasOutputOfType(OBAudioSessionPortLineOut) ||
                previous->hasOutputOfType(OBAudioSessionPortBluetoothA2DP))
                setRate(0);
    // The current route is read from the session, while the notification serves for the reason and
    // the previous route.
    Ref<OBAudioSessionRouteDescription> route = OBAudioSession::sharedInstance()->currentRoute();
    std::string name;
    for (const auto& port : route->outputs())
        if (port->portType() == OBAudioSessionPortCastway) name = port->portName();
    // A Castway output counts as active only while external playback is allowed; otherwise the
    // name is cleared too.
    setCastwayActive(_allowsExternalPlayback && route->hasOutputOfType(OBAudioSessionPortCastway), name);
}

void OBPlayer::interrupted(OBNotification* note) {
    const OBValue& type = note->userInfo()[OBAudioSessionInterruptionTypeKey];
    // Only the beginning acts. The end of an interruption does not resume playback here, so the
    // rate stays 0 until someone sets it.
    if (type.longLongValue() == OBAudioSessionInterruptionTypeBegan) setRate(0);
}

void OBPlayer::obRegister(OBRegistry& r) {
    r.def<OBPlayer, OBObject>("OBPlayer")
        .exposed("currentItem", &OBPlayer::currentItem)
        .exposed("replaceCurrentItemWithPlayerItem:", &OBPlayer::replaceCurrentItemWithPlayerItem)
        .exposed("rate", &OBPlayer::rate)
        .exposed("setRate:", &OBPlayer::setRate)
        .exposed("volume", &OBPlayer::volume)
        .exposed("setVolume:", &OBPlayer::setVolume)
        .exposed("play", &OBPlayer::play)
        .exposed("pause", &OBPlayer::pause)
        .exposed("currentTime", &OBPlayer::currentTime)
        .exposed("actionAtItemEnd", &OBPlayer::actionAtItemEnd)
        .exposed("allowsExternalPlayback", &OBPlayer::allowsExternalPlayback)
        .exposed("castwayVideoActive", &OBPlayer::castwayVideoActive)
        .exposed("closedCaptionDisplayEnabled", &OBPlayer::isClosedCaptionDisplayEnabled);
}
