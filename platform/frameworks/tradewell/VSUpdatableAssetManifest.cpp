/*
 * Holds a parsed manifest and answers lookups by asset name and comparisons by version. The
 * factory does no checks of its own, and the cache URL stays null until someone sets it.
 */
#include "platform/frameworks/tradewell/VSUpdatableAssetManifest.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringCompare.h"

OB_REGISTERS(VSUpdatableAssetManifest);

Ref<VSUpdatableAssetManifest> VSUpdatableAssetManifest::initWithVersion_pollInterval_assets(std::string version, double pollInterval,
                                                                                             std::vector<Ref<VSUpdatableAsset>> assets) {
    Ref<VSUpdatableAssetManifest> manifest = adopt(new VSUpdatableAssetManifest());
    manifest->_version = std::move(version);
    manifest->_pollInterval = pollInterval;
    manifest->_assets = std::move(assets);
    return manifest;
}

// Walks the list in order and gives the first match or null. The pointer is borrowed: the manifest
// owns the asset, so keep the manifest alive while using it.
VSUpdatableAsset* VSUpdatableAssetManifest::assetWithName(std::string_view name) const {
    for (const auto& asset : _assets)
        if (asset->name() == name) return asset.get();
    return nullptr;
}

// Use only the sign of the result, not its size.
int VSUpdatableAssetManifest::compareVersions(std::string_view a, std::string_view b) {
    return int(obCompare(a, b, OBNumericSearch));
}

void VSUpdatableAssetManifest::obRegister(OBRegistry& r) {
    using C = VSUpdatableAssetManifest;
    r.def<C, OBObject>("VSUpdatableAssetManifest")
        .exposed("version", &C::version)
        .exposed("pollInterval", &C::pollInterval);
}
