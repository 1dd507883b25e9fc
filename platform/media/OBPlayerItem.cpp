/*
 * Stands between a playback engine and the player: it starts the engine, turns the engine's events
 * into observable state and notifications, and passes the player what it has to react to. The
 * engine is created on the first attach to a player, and status then moves from unknown to ready
 * or failed. Seeks asked for before readiness wait in a single slot and run once the engine
 * reports ready. A running counter, _seekNumber, ties each engine seek to its request, so a late
 * answer to an overtaken seek is dropped.
 */
#include "OBPlayerItem.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBAudioMix.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/media/OBPlayer.h"

OB_REGISTERS(OBPlayerItem);

Ref<OBPlayerItem> OBPlayerItem::playerItemWithAsset(const Ref<OBURLAsset>& asset) {
    if (!asset) return nullptr;
    return adopt(new OBPlayerItem(asset));
}

Ref<OBPlayerItem> OBPlayerItem::playerItemWithURL(const Ref<OBURL>& url) {
    return playerItemWithAsset(OBURLAsset::URLAssetWithURL_options(url));
}

OBPlayerItem::~OBPlayerItem() {
    if (_engine) _engine->stop();
}

// Announces a change only when the value differs, so observers aren't woken by repeated engine
// reports of the same state.
template <class T>
void OBPlayerItem::change(std::string_view key, T& field, T value) {
    if (field == value) return;
    obWillChangeValueForKey(this, key);
    field = std::move(value);
    obDidChangeValueForKey(this, key);
}

// Indefinite until ready, and again after a failure, even if a length was once known.
OBMediaTime OBPlayerItem::duration() const {
    return _status == OBPlayerItemStatusReadyToPlay ? OBMediaTime::makeWithSeconds(_duration) : OBMediaTime::indefinite();
}

OBMediaTime OBPlayerItem::currentTime() const {
    // A waiting seek reports its destination: after a seek to 30 s on an item that isn't ready,
    // this reads 30 rather than 0.
    if (_hasPendingSeek) return OBMediaTime::makeWithSeconds(_pendingSeek.target);
    return OBMediaTime::makeWithSeconds(_engine && _status == OBPlayerItemStatusReadyToPlay ? _engine->currentTime() : 0);
}

Ref<GFImage> OBPlayerItem::latestFrame() const { return _engine ? _engine->latestFrame() : nullptr; }

void OBPlayerItem::attachToPlayer(OBPlayer* player) {
    _player = Weak<OBPlayer>(player);
    startEngine();
}

void OBPlayerItem::detachFromPlayer(OBPlayer* player) {
    // A detach from a player that no longer holds the item is ignored, so it can't pause playback
    // for the newer one.
    if (_player.lock().get() != player) return;
    _player = {};
    if (_engine) _engine->setRate(0);
}

void OBPlayerItem::startEngine() {
    // Runs once per item: a later attach keeps the existing engine, and a failed item is never
    // restarted.
    if (_engine || _status != OBPlayerItemStatusUnknown) return;
    _engine = OBPlaybackEngine::engineForURL(*_asset->URL());
    if (!_engine) {
        engineFailed(OBError::make(std::string(OBMediaErrorDomain), OBMediaErrorUnsupportedURL, "no engine plays this URL"));
        return;
    }
    // The item owns the engine and the engine keeps these handlers, so a strong reference here
    // would be a cycle. Each handler locks the item for the length of its call.
    Weak<OBPlayerItem> weak(this);
    auto on = [weak](auto fn) {
        return [weak, fn](auto... args) {
            if (Ref<OBPlayerItem> self = weak.lock()) (self.get()->*fn)(args...);
        };
    };
    OBPlaybackEngine::Events events;
    events.ready = on(&OBPlayerItem::engineReady);
    events.failed = on(&OBPlayerItem::engineFailed);
    events.buffering = on(&OBPlayerItem::engineBuffering);
    events.loaded = on(&OBPlayerItem::engineLoaded);
    events.ended = on(&OBPlayerItem::engineEnded);
    events.rateChanged = [weak](double rate) {
        Ref<OBPlayerItem> self = weak.lock();
        if (Ref<OBPlayer> player = self ? self->_player.lock() : nullptr) player->itemEngineChangedRate(self.get(), rate);
    };
    _engine->start(std::move(events));
}

void OBPlayerItem::setStatus(OBPlayerItemStatus status) { change("status", _status, status); }

void OBPlayerItem::engineReady(const OBMediaProbeResult& result) {
    _duration = result.duration;
    if (_hasPendingSeek) {
        _hasPendingSeek = false;
        // The saved number still matches _seekNumber, because a newer seek or a cancel would have
        // replaced or cleared this slot.
        Seek pending = std::exchange(_pendingSeek, Seek{});
        runSeek(pending.target, pending.accurate, std::move(pending.completion), pending.number);
    }
    // The status first, so the player sees a ready item when it applies its rate.
    setStatus(OBPlayerItemStatusReadyToPlay);
    if (Ref<OBPlayer> player = _player.lock()) player->itemBecameReady(this);
}

// Outstanding seek completions hear NO before the status changes, and the player is told last. A
// null error is replaced by a generic one, so a failed item has an error to show.
void OBPlayerItem::engineFailed(Ref<OBError> error) {
    _error = error ? error : OBError::make(std::string(OBMediaErrorDomain), OBMediaErrorUnknown, "playback failed");
    if (_hasPendingSeek && _pendingSeek.completion) _pendingSeek.completion(false);
    _hasPendingSeek = false;
    _pendingSeek = {};
    if (_inFlight) std::exchange(_inFlight, nullptr)(false);
    if (_engine) _engine->stop();
    setStatus(OBPlayerItemStatusFailed);
    if (Ref<OBPlayer> player = _player.lock()) player->itemFailed(this);
}

void OBPlayerItem::engineBuffering(bool empty, bool likelyToKeepUp) {
    // Only the step from filled to empty counts as a stall. _bufferEmpty starts true, so the first
    // buffering posts nothing.
    if (empty && !_bufferEmpty) OBNotificationCenter::defaultCenter()->postNotificationName_object(OBPlayerItemPlaybackStalledNotification, this);
    change("playbackBufferEmpty", _bufferEmpty, empty);
    change("playbackLikelyToKeepUp", _likelyToKeepUp, likelyToKeepUp);
    // Full means loaded through to the end: with a 60 s duration, ranges ending at 60 qualify and
    // ranges ending at 45 don't.
    change("playbackBufferFull", _bufferFull, !empty && likelyToKeepUp && !_loaded.empty() && _loaded.back().endSeconds() >= _duration);
    if (Ref<OBPlayer> player = _player.lock()) player->itemTimingChanged(this);
}

// Each report replaces the list with one range that starts at zero.
void OBPlayerItem::engineLoaded(double end) {
    change("loadedTimeRanges", _loaded,
           std::vector<OBMediaTimeRange>{{OBMediaTime::zero(), OBMediaTime::makeWithSeconds(end)}});
}

void OBPlayerItem::engineEnded() {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(OBPlayerItemDidPlayToEndTimeNotification, this);
    // The player is looked up after the post, so one detached by then isn't told.
    if (Ref<OBPlayer> player = _player.lock()) player->itemDidPlayToEnd(this);
}

void OBPlayerItem::seekToTime_completionHandler(OBMediaTime time, SeekCompletion completion) {
    seekToTime_toleranceBefore_toleranceAfter_completionHandler(time, OBMediaTime::positiveInfinity(),
                                                                OBMediaTime::positiveInfinity(), std::move(completion));
}

void OBPlayerItem::cancelPendingSeeks() {
    // Makes the engine's answer to an earlier seek stale; the engine itself isn't told to stop.
    ++_seekNumber;
    if (_inFlight) std::exchange(_inFlight, nullptr)(false);
    if (_hasPendingSeek && _pendingSeek.completion) _pendingSeek.completion(false);
    _hasPendingSeek = false;
    _pendingSeek = {};
}

void OBPlayerItem::seekToTime_toleranceBefore_toleranceAfter_completionHandler(OBMediaTime time, OBMediaTime before,
                                                                               OBMediaTime after,
                                                                               SeekCompletion completion) {
    const double target = time.seconds();
    // Written as a negation so that NaN is refused along with negative times. A refused seek
    // returns before the cancel below, leaving an earlier seek in force.
    if (!(target >= 0) || _status == OBPlayerItemStatusFailed) {
        if (completion) completion(false);
        return;
    }
    cancelPendingSeeks();
    const uint64_t number = _seekNumber;
    // Tolerances reduce to one flag: 0 and 0 is accurate, 0 and 0.5 is not.
    const bool accurate = before.seconds() == 0 && after.seconds() == 0;
    if (_status != OBPlayerItemStatusReadyToPlay) {
        _pendingSeek = {target, accurate, std::move(completion), number};
        _hasPendingSeek = true;
        return;
    }
    runSeek(target, accurate, std::move(completion), number);
}

// Needs an engine. The completion is stored before the engine is called, so an immediate answer
// finds it.
void OBPlayerItem::runSeek(double target, bool accurate, SeekCompletion completion, uint64_t number) {
    _inFlight = std::move(completion);
    Weak<OBPlayerItem> weak(this);
    _engine->seek(target, accurate, [weak, number] {
        Ref<OBPlayerItem> self = weak.lock();
        // If seek 1 is overtaken by seek 2, its answer sees 2 and stops here; cancelPendingSeeks
        // has already given its completion NO.
        if (!self || self->_seekNumber != number) return;
        // Taken out before the player is called, so a new seek begun from there can't answer this
        // finished one with NO.
        auto done = std::exchange(self->_inFlight, nullptr);
        if (Ref<OBPlayer> player = self->_player.lock()) player->itemTimingChanged(self.get());
        if (done) done(true);
    });
    if (Ref<OBPlayer> player = _player.lock()) player->itemTimingChanged(this);
}

void OBPlayerItem::selectMediaOption_inMediaSelectionGroup(const Ref<OBMediaSelectionOption>& option,
                                                           const Ref<OBMediaSelectionGroup>& group) {
    if (!group) return;
    if (!option && !group->allowsEmptySelection()) return;
    // A null option is stored too, which records "nothing chosen" as distinct from never having
    // chosen. The key is a bare pointer and doesn't keep the group alive.
    _selected[group.get()] = option;
}

Ref<OBMediaSelectionOption> OBPlayerItem::selectedMediaOptionInMediaSelectionGroup(const Ref<OBMediaSelectionGroup>& group) const {
    auto found = _selected.find(group.get());
    // The group's default applies only when no choice was recorded; a recorded null is returned as
    // null.
    return found != _selected.end() ? found->second : (group ? group->defaultOption() : nullptr);
}

// The strings given to change() must match the names exposed here, so rename them together.
void OBPlayerItem::obRegister(OBRegistry& r) {
    r.def<OBPlayerItem, OBObject>("OBPlayerItem")
        .factory(nullptr)
        .exposed("asset", &OBPlayerItem::asset)
        .exposed("status", &OBPlayerItem::status)
        .exposed("error", &OBPlayerItem::error)
        .exposed("loadedTimeRanges", &OBPlayerItem::loadedTimeRanges)
        .exposed("playbackBufferEmpty", &OBPlayerItem::isPlaybackBufferEmpty)
        .exposed("playbackLikelyToKeepUp", &OBPlayerItem::isPlaybackLikelyToKeepUp)
        .exposed("playbackBufferFull", &OBPlayerItem::isPlaybackBufferFull)
        .exposed("duration", &OBPlayerItem::duration)
        .exposed("currentTime", &OBPlayerItem::currentTime)
        .exposed("latestFrame", &OBPlayerItem::latestFrame);
}
