#pragma once
// A media asset named by a URL: a file, an http(s) resource, or a described
// fake ("vyn-fake-media:"); any other scheme fails to load. Its keys (tracks,
// duration, playable, chapters, legible groups) load together, asynchronously,
// each with a status; reading one before it loaded loads it at once.

#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/media/OBAssetTrack.h"
#include "platform/media/OBMediaSelectionGroup.h"
#include "platform/media/OBMediaTime.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class OBError;
class OBURL;

enum OBKeyValueStatus : int64_t {
    OBKeyValueStatusUnknown = 0,
    OBKeyValueStatusLoading = 1,
    OBKeyValueStatusLoaded = 2,
    OBKeyValueStatusFailed = 3,
    OBKeyValueStatusCancelled = 4,
};

class OBURLAsset : public OBObject {
public:
    static Ref<OBURLAsset> URLAssetWithURL_options(const Ref<OBURL>& url, const OBDictionary& options = {});

    const Ref<OBURL>& URL() const noexcept { return _url; }
    bool isEqual(const OBObject* other) const override;

    // The handler runs once every key is loaded or failed, on any thread.
    void loadValuesAsynchronouslyForKeys_completionHandler(const std::vector<std::string>& keys,
                                                           std::function<void()> handler);
    // A key the asset does not have fails; one not asked for yet is unknown until anything loaded the asset.
    OBKeyValueStatus statusOfValueForKey_error(std::string_view key, Ref<OBError>* error) const;
    static const std::vector<std::string>& loadableKeys();
    void cancelLoading();

    OBMediaTime duration();
    bool isPlayable();
    std::vector<Ref<OBAssetTrack>> tracks();
    std::vector<Ref<OBAssetTrack>> tracksWithMediaType(std::string_view mediaType);
    std::vector<Ref<OBAssetTrack>> tracksWithMediaCharacteristic(std::string_view characteristic);
    std::vector<std::string> availableMediaCharacteristicsWithMediaSelectionOptions();
    // Legible only: each legible track is an option, none may be chosen.
    Ref<OBMediaSelectionGroup> mediaSelectionGroupForMediaCharacteristic(std::string_view characteristic);
    std::vector<OBMediaChapterInfo> chapters();
    // Everything the probe found, loading it first.
    OBMediaProbeResult probeResult();

    static void obRegister(OBRegistry&);

private:
    explicit OBURLAsset(Ref<OBURL> url) : _url(std::move(url)) {}
    void loadNow();
    bool load(OBMediaProbeResult* result, Ref<OBError>* error) const;
    void finish(OBMediaProbeResult result, Ref<OBError> error);

    Ref<OBURL> _url;
    mutable std::mutex _lock;
    OBKeyValueStatus _status = OBKeyValueStatusUnknown;
    OBMediaProbeResult _result;
    Ref<OBError> _error;
    std::vector<std::function<void()>> _waiting;
    std::vector<std::string> _asked;
    std::vector<Ref<OBAssetTrack>> _tracks;
    Ref<OBMediaSelectionGroup> _legibleGroup;
};
