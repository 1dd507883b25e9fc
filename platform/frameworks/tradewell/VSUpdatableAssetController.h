#pragma once
// What a client has of its updatable assets: the cache's current manifest,
// else the one shipped with the system (its files lie beside it), and the
// newest manifest the cache holds, whose poll interval times the next
// refresh. Reads only; the daemon's updater writes the cache.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetCacheManager.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetManifest.h"

#include <string>
#include <string_view>

class OBRegistry;

// Posted system-wide when a client's cache has a new current manifest.
inline constexpr std::string_view kVSNotificationAssetsUpdated = "com.orivane.melodexstore.UpdatableAssetsUpdated";
inline constexpr int64_t VSUpdatableAssetManifestErrorNoVersion = 4;

class VSUpdatableAssetController : public OBObject {
public:
    static Ref<VSUpdatableAssetController> initWithBundledManifestURL_clientIdentifier(Ref<OBURL> bundledManifestURL, std::string clientIdentifier);

    VSUpdatableAssetCacheManager* cacheManager() const noexcept { return _cacheManager.get(); }
    // The cache's current manifest, else the shipped one; none without either.
    Ref<VSUpdatableAssetManifest> currentManifest() const;
    // The cached manifest of the highest version, else the shipped one.
    Ref<VSUpdatableAssetManifest> newestCachedManifest() const;

    // A shipped manifest with its own URL as its cache URL and each asset's file beside it (its relative
    // server path in the manifest's folder; an asset with a web address has none there). None, with the
    // error, when the file cannot be read (a file error), does not parse (the parser's) or has no version.
    static Ref<VSUpdatableAssetManifest> bundledManifestAtURL_error(const OBURL* url, Ref<OBError>* error);

    static void obRegister(OBRegistry&);

private:
    VSUpdatableAssetController() = default;
    Ref<OBURL> _bundledManifestURL;
    Ref<VSUpdatableAssetCacheManager> _cacheManager;
};
