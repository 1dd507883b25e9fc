/*
 * Simulates playback by arithmetic on the dispatch clock: a position, the clock time it was taken
 * at and a rate give the current time. start reports ready or the failure through the main queue;
 * after that a timer waits for the next stall or the end. setRate and seek first settle the time
 * reached so far, then schedule anew, and a generation number makes older timers do nothing.
 * Descriptions sit in a table shared by the process under its own lock, and an engine works on its
 * own copy.
 */
#include "OBFakePlaybackEngine.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

OB_REGISTERS(OBFakePlaybackEngine);

namespace {

struct Descriptions {
    std::mutex lock;
    std::map<std::string, OBFakeMediaDescription> byName;
};

Descriptions& descriptions() {
    static Descriptions* d = new Descriptions;
    return *d;
}

}  // namespace

bool OBFakeMediaDescription::hasVideo() const {
    return std::any_of(tracks.begin(), tracks.end(), [](const auto& t) { return t.mediaType == OBMediaTypeVideo; });
}

OBMediaProbeResult OBFakeMediaDescription::probeResult() const {
    OBMediaProbeResult r;
    r.duration = duration;
    r.tracks = tracks;
    // Video tracks show the frames the engine draws, unless the description sizes them itself.
    for (OBMediaTrackInfo& t : r.tracks)
        if (t.mediaType == OBMediaTypeVideo && t.width == 0 && t.height == 0) t.width = double(frameWidth), t.height = double(frameHeight);
    r.chapters = chapters;
    return r;
}

void OBFakePlaybackEngine::describe(const std::string& nameOrURL, OBFakeMediaDescription description) {
    // The engine walks the stalls with one index and searches them by time, both of which need
    // rising order.
    std::sort(description.stalls.begin(), description.stalls.end(), [](auto& a, auto& b) { return a.at < b.at; });
    std::lock_guard g(descriptions().lock);
    descriptions().byName[nameOrURL] = std::move(description);
}

void OBFakePlaybackEngine::forgetDescriptions() {
    std::lock_guard g(descriptions().lock);
    descriptions().byName.clear();
}

OBFakeMediaDescription OBFakePlaybackEngine::descriptionForURL(const OBURL& url) {
    // The part after the scheme is the name, so a fake URL ending in :click finds "click"; other
    // URLs are looked up whole.
    const std::string key = isFakeURL(url) ? url.absoluteString().substr(std::string("vyn-fake-media:").size())
                                           : url.absoluteString();
    std::lock_guard g(descriptions().lock);
    auto found = descriptions().byName.find(key);
    return found != descriptions().byName.end() ? found->second : OBFakeMediaDescription{};
}

Ref<OBFakePlaybackEngine> OBFakePlaybackEngine::makeForURL(const OBURL& url) { return make(descriptionForURL(url)); }

Ref<OBFakePlaybackEngine> OBFakePlaybackEngine::make(OBFakeMediaDescription description) {
    return adopt(new OBFakePlaybackEngine(std::move(description)));
}

// Even a delay of 0 goes through the queue, so fn does not run inside the call that asked for it.
// The weak reference keeps a pending timer from holding the engine alive, and after stop nothing
// queued here runs.
void OBFakePlaybackEngine::after(double seconds, std::function<void(OBFakePlaybackEngine*)> fn) {
    Weak<OBFakePlaybackEngine> weak(this);
    auto run = [weak, fn = std::move(fn)] {
        if (Ref<OBFakePlaybackEngine> self = weak.lock(); self && !self->_stopped) fn(self.get());
    };
    if (seconds > 0) obDispatchAfterSeconds(seconds, obDispatchGetMainQueue(), run);
    else obDispatchAsync(obDispatchGetMainQueue(), run);
}

void OBFakePlaybackEngine::start(Events events) {
    if (_started) return;
    _started = true;
    _events = std::move(events);
    after(_d.timeToReady, [](OBFakePlaybackEngine* self) {
        if (self->_d.failure) {
            if (self->_events.failed) self->_events.failed(self->_d.failure);
            return;
        }
        self->_ready = true;
        // The clock counts from here, so a rate set while loading moves nothing until the media is
        // ready.
        self->_baseClock = OBClock::shared().now();
        if (self->_events.ready) self->_events.ready(self->_d.probeResult());
        if (self->_events.loaded) self->_events.loaded(self->_d.duration);
        if (self->_events.buffering) self->_events.buffering(false, true);
        self->scheduleNext();
    });
}

void OBFakePlaybackEngine::stop() {
    _stopped = true;
    _events = {};
    ++_generation;
}

double OBFakePlaybackEngine::effectiveRate() const { return _ready && !_stalled && !_ended ? _rate : 0; }

double OBFakePlaybackEngine::currentTime() const {
    // From position 3 at rate 1.5, two clock seconds later gives 3 + 2 × 1.5 = 6.
    const double t = _position + (OBClock::shared().now() - _baseClock) * effectiveRate();
    return std::clamp(t, 0.0, _d.duration);
}

void OBFakePlaybackEngine::rebase() {
    // Position first: currentTime still needs the old _baseClock.
    _position = currentTime();
    _baseClock = OBClock::shared().now();
}

void OBFakePlaybackEngine::setRate(double rate) {
    rebase();
    _rate = rate;
    // At the very end a new rate does not restart the media; a seek back has to clear _ended.
    if (_position < _d.duration) _ended = false;
    scheduleNext();
}

// One timer for the next moment anything happens: a stall or the end.
void OBFakePlaybackEngine::scheduleNext() {
    const uint64_t generation = ++_generation;
    const double rate = effectiveRate();
    if (rate <= 0 || _stopped) return;
    double target = _d.duration;
    if (_nextStall < _d.stalls.size()) target = std::min(target, _d.stalls[_nextStall].at);
    // At position 1 and rate 2, a stall at 4 is (4 - 1) / 2 = 1.5 clock seconds away.
    const double delay = std::max(0.0, (target - _position) / rate);
    after(delay, [target, generation](OBFakePlaybackEngine* self) { self->reached(target, generation); });
}

void OBFakePlaybackEngine::reached(double target, uint64_t generation) {
    if (generation != _generation) return;
    _position = target;
    _baseClock = OBClock::shared().now();
    // A stall described at or past the duration does not happen; the end comes instead.
    if (_nextStall < _d.stalls.size() && _d.stalls[_nextStall].at <= target && target < _d.duration) {
        const double lasting = _d.stalls[_nextStall++].lasting;
        _stalled = true;
        // The rate drops before the buffer says it is empty, so a listener sees a player that stopped.
        if (_d.stallStopsRate) {
            _rate = 0;
            if (_events.rateChanged) _events.rateChanged(0);
        }
        if (_events.buffering) _events.buffering(true, false);
        const uint64_t stallGeneration = ++_generation;
        after(lasting, [stallGeneration](OBFakePlaybackEngine* self) { self->stallEnded(stallGeneration); });
        return;
    }
    _ended = true;
    if (_events.ended) _events.ended();
}

void OBFakePlaybackEngine::stallEnded(uint64_t generation) {
    // A seek during the stall has already ended it and raised the generation, so this late refill
    // is dropped.
    if (generation != _generation) return;
    _stalled = false;
    _baseClock = OBClock::shared().now();
    if (_events.buffering) _events.buffering(false, true);
    scheduleNext();
}

void OBFakePlaybackEngine::seek(double seconds, bool accurate, std::function<void()> done) {
    ++_seeks;
    rebase();
    double t = std::clamp(seconds, 0.0, _d.duration);
    // With key frames every 2 seconds, a tolerant seek to 5 lands on floor(5 / 2) × 2 = 4.
    if (!accurate && _d.keyFrameInterval > 0) t = std::floor(t / _d.keyFrameInterval) * _d.keyFrameInterval;
    _position = t;
    _ended = t >= _d.duration;
    // Picks the first stall strictly after t: with stalls at 2 and 5, a seek to 2 goes on to the
    // one at 5, while a seek to 1 makes the one at 2 happen again.
    _nextStall = size_t(std::upper_bound(_d.stalls.begin(), _d.stalls.end(), t,
                                         [](double v, const auto& s) { return v < s.at; }) -
                        _d.stalls.begin());
    if (_stalled) {
        _stalled = false;
        if (_events.buffering) _events.buffering(false, true);
    }
    scheduleNext();
    // The position has already moved; only done waits for the latency, and it is not called if the
    // engine stops first.
    after(_d.seekLatency, [done = std::move(done)](OBFakePlaybackEngine*) {
        if (done) done();
    });
}

Ref<GFImage> OBFakePlaybackEngine::latestFrame() {
    if (!_ready || !_d.hasVideo() || _d.frameWidth == 0 || _d.frameHeight == 0) return nullptr;
    // Bitmap words are 0xAARRGGBB in the machine's order.
    std::vector<uint32_t> rows(_d.frameWidth * _d.frameHeight, _d.frameColor.argb());
    return GFImage::makeWithPixels(_d.frameWidth, _d.frameHeight, GFBitmapFormat::RGBA,
                                   reinterpret_cast<const uint8_t*>(rows.data()), _d.frameWidth * 4);
}

void OBFakePlaybackEngine::obRegister(OBRegistry& r) {
    r.def<OBFakePlaybackEngine, OBPlaybackEngine>("OBFakePlaybackEngine").factory(nullptr);
}
