/*
 * Loads the facts about a media URL once and answers questions from the stored result. The status
 * goes from unknown to loading, then to loaded, failed or cancelled. Loading runs in the
 * background through loadValuesAsynchronouslyForKeys, or on the calling thread through loadNow(),
 * which getters such as duration() and tracks() call first. Both use load(), which works without
 * the lock, and finish(), which stores the outcome under it and calls the waiting handlers.
 */
#include "OBURLAsset.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/media/OBFakePlaybackEngine.h"

#include <algorithm>

OB_REGISTERS(OBURLAsset);

Ref<OBURLAsset> OBURLAsset::URLAssetWithURL_options(const Ref<OBURL>& url, const OBDictionary&) {
    // Without a URL no asset is made, so the other methods can use _url unchecked.
    if (!url) return nullptr;
    return adopt(new OBURLAsset(url));
}

bool OBURLAsset::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const OBURLAsset*>(other);
    return o && (o == this || o->_url->absoluteString() == _url->absoluteString());
}

// Writes only to its two out parameters, neither of which may be null, and takes no lock, so a
// slow probe does not block status questions.
bool OBURLAsset::load(OBMediaProbeResult* result, Ref<OBError>* error) const {
    // Tested before the scheme, so with the process switch on a file or web URL is also answered
    // from its description.
    if (OBPlaybackEngine::isFakeURL(*_url) || OBPlaybackEngine::usesFakeEngine()) {
        const OBFakeMediaDescription d = OBFakePlaybackEngine::descriptionForURL(*_url);
        if (d.failure) {
            *error = d.failure;
            return false;
        }
        *result = d.probeResult();
        return true;
    }
    const std::string scheme = _url->scheme().value_or("");
    if (scheme == "file") return OBMediaProbe::probe(_url->path(), result, error);
    if (scheme == "http" || scheme == "https") return OBMediaProbe::probe(_url->absoluteString(), result, error);
    *error = OBError::make(std::string(OBMediaErrorDomain), OBMediaErrorUnsupportedURL,
                           "unsupported URL scheme \"" + scheme + "\"");
    return false;
}

void OBURLAsset::finish(OBMediaProbeResult result, Ref<OBError> error) {
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard g(_lock);
        // Only the first outcome counts. When loadNow() and a background load overlap, the second
        // to arrive finds the status already settled and is dropped, just like one that arrives
        // after a cancel.
        if (_status != OBKeyValueStatusLoading) return;  // cancelled meanwhile
        _error = error;
        _status = error ? OBKeyValueStatusFailed : OBKeyValueStatusLoaded;
        _result = std::move(result);
        _tracks.clear();
        for (const auto& t : _result.tracks) _tracks.push_back(OBAssetTrack::make(t));
        // Swapping empties the shared list, so each handler is called by either finish() or
        // cancelLoading(), not both.
        waiting.swap(_waiting);
    }
    // Called outside the lock, because a handler will usually ask for a status, which takes the
    // same lock.
    for (auto& w : waiting)
        if (w) w();
}

const std::vector<std::string>& OBURLAsset::loadableKeys() {
    static const auto* keys = new std::vector<std::string>{"tracks", "duration", "playable", "chapters",
                                                           "availableMediaCharacteristicsWithMediaSelectionOptions"};
    return *keys;
}

void OBURLAsset::loadValuesAsynchronouslyForKeys_completionHandler(const std::vector<std::string>& keys,
                                                                   std::function<void()> handler) {
    {
        std::lock_guard g(_lock);
        // Keys are noted whatever the status, since statusOfValueForKey_error tells asked keys
        // from others while loading.
        _asked.insert(_asked.end(), keys.begin(), keys.end());
        if (_status == OBKeyValueStatusLoaded || _status == OBKeyValueStatusFailed || _status == OBKeyValueStatusCancelled) {
            // Even when the outcome is known the handler goes through the queue, so it does not
            // run inside this call. A cancelled asset is not loaded again here; loadNow() does
            // start afresh.
            obDispatchAsync(obDispatchGetGlobalQueue(), std::move(handler));
            return;
        }
        _waiting.push_back(std::move(handler));
        // A load is already running and will call the handler just added, so no second one is
        // started.
        if (_status == OBKeyValueStatusLoading) return;
        _status = OBKeyValueStatusLoading;
    }
    // The reference held by the block keeps the asset alive until the load has finished.
    Ref<OBURLAsset> self(this);
    obDispatchAsync(obDispatchGetGlobalQueue(), [self] {
        OBMediaProbeResult result;
        Ref<OBError> error;
        self->load(&result, &error);
        self->finish(std::move(result), error);
    });
}

// Blocks the caller for the length of the probe. If a background load is under way it does not
// wait for it but probes too, and whichever finishes first sets the result.
void OBURLAsset::loadNow() {
    {
        std::lock_guard g(_lock);
        if (_status == OBKeyValueStatusLoaded || _status == OBKeyValueStatusFailed) return;
        _status = OBKeyValueStatusLoading;
    }
    OBMediaProbeResult result;
    Ref<OBError> error;
    load(&result, &error);
    finish(std::move(result), error);
}

OBKeyValueStatus OBURLAsset::statusOfValueForKey_error(std::string_view key, Ref<OBError>* error) const {
    const auto& known = loadableKeys();
    if (std::find(known.begin(), known.end(), key) == known.end()) {
        if (error) *error = OBError::make(std::string(OBMediaErrorDomain), OBMediaErrorUnknown, "no key \"" + std::string(key) + "\"");
        return OBKeyValueStatusFailed;
    }
    std::lock_guard g(_lock);
    const bool asked = std::find(_asked.begin(), _asked.end(), key) != _asked.end();
    // One load fetches all keys together, but while it runs only the asked ones show as loading.
    // After asking for "duration" alone, "tracks" reads unknown during the load and loaded
    // afterwards.
    if (_status == OBKeyValueStatusLoading && !asked) return OBKeyValueStatusUnknown;
    if (error && _status == OBKeyValueStatusFailed) *error = _error;
    return _status;
}

// Has an effect only while loading. The probe itself runs on, but finish() discards its outcome;
// the waiting handlers are called now and find the status cancelled.
void OBURLAsset::cancelLoading() {
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard g(_lock);
        if (_status != OBKeyValueStatusLoading) return;
        _status = OBKeyValueStatusCancelled;
        waiting.swap(_waiting);
    }
    for (auto& w : waiting)
        if (w) w();
}

OBMediaProbeResult OBURLAsset::probeResult() {
    loadNow();
    std::lock_guard g(_lock);
    return _result;
}

OBMediaTime OBURLAsset::duration() {
    loadNow();
    std::lock_guard g(_lock);
    // A failed or cancelled load gives a default time rather than the duration in the stored
    // result.
    return _status == OBKeyValueStatusLoaded ? OBMediaTime::makeWithSeconds(_result.duration) : OBMediaTime{};
}

bool OBURLAsset::isPlayable() {
    loadNow();
    std::lock_guard g(_lock);
    // A source that loads but has no tracks is not playable.
    return _status == OBKeyValueStatusLoaded && !_tracks.empty();
}

std::vector<Ref<OBAssetTrack>> OBURLAsset::tracks() {
    loadNow();
    std::lock_guard g(_lock);
    return _tracks;
}

std::vector<Ref<OBAssetTrack>> OBURLAsset::tracksWithMediaType(std::string_view mediaType) {
    auto all = tracks();
    // tracks() returns a copy, so filtering it leaves the asset's own list whole.
    std::erase_if(all, [&](const Ref<OBAssetTrack>& t) { return t->mediaType() != mediaType; });
    return all;
}

std::vector<Ref<OBAssetTrack>> OBURLAsset::tracksWithMediaCharacteristic(std::string_view characteristic) {
    auto all = tracks();
    std::erase_if(all, [&](const Ref<OBAssetTrack>& t) { return !t->hasMediaCharacteristic(characteristic); });
    return all;
}

std::vector<std::string> OBURLAsset::availableMediaCharacteristicsWithMediaSelectionOptions() {
    if (tracksWithMediaCharacteristic(OBMediaCharacteristicLegible).empty()) return {};
    return {std::string(OBMediaCharacteristicLegible)};
}

Ref<OBMediaSelectionGroup> OBURLAsset::mediaSelectionGroupForMediaCharacteristic(std::string_view characteristic) {
    if (characteristic != OBMediaCharacteristicLegible) return nullptr;
    // One group for the asset's life: an item keeps its selection by group, so a group made afresh on every
    // question would lose it.
    {
        // The lock is let go before the options are gathered, because tracks() and loadNow() take
        // it again.
        std::lock_guard lock(_lock);
        if (_legibleGroup) return _legibleGroup;
    }
    std::vector<Ref<OBMediaSelectionOption>> options;
    for (const auto& t : tracksWithMediaCharacteristic(characteristic)) {
        // Without a language the track number serves as the name, as in "Track 3".
        const std::string name = t->languageCode().empty() ? "Track " + std::to_string(t->trackID()) : t->languageCode();
        options.push_back(OBMediaSelectionOption::make(t->mediaType(), t->languageCode(), name, t->trackID()));
    }
    // Nothing is stored in this case, so a later call looks at the tracks again.
    if (options.empty()) return nullptr;
    Ref<OBMediaSelectionGroup> group = OBMediaSelectionGroup::make(std::move(options), true);
    std::lock_guard lock(_lock);
    // Two threads may both have built a group by now. The first one stored is kept and both
    // callers receive it.
    if (!_legibleGroup) _legibleGroup = std::move(group);
    return _legibleGroup;
}

std::vector<OBMediaChapterInfo> OBURLAsset::chapters() { return probeResult().chapters; }

void OBURLAsset::obRegister(OBRegistry& r) {
    r.def<OBURLAsset, OBObject>("OBURLAsset")
        .factory(nullptr)
        .exposed("URL", &OBURLAsset::URL)
        .exposed("duration", &OBURLAsset::duration)
        .exposed("tracks", &OBURLAsset::tracks)
        .exposed("isPlayable", &OBURLAsset::isPlayable)
        .exposed("cancelLoading", &OBURLAsset::cancelLoading);
}
