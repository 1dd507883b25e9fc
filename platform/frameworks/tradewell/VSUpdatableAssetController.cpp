/*
 * Finds the manifest a client should use, first in its cache and then in the manifest file shipped
 * with the system. Both lookups read through the cache manager on each call and keep no result, so
 * a changed cache shows at the next call. The shipped file goes through the same parser as a
 * downloaded one, then gets local file URLs so that its assets can be used in place.
 */
#include "platform/frameworks/tradewell/VSUpdatableAssetController.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetManifestJSONParser.h"

OB_REGISTERS(VSUpdatableAssetController);

Ref<VSUpdatableAssetController> VSUpdatableAssetController::initWithBundledManifestURL_clientIdentifier(Ref<OBURL> bundledManifestURL,
                                                                                                        std::string clientIdentifier) {
    Ref<VSUpdatableAssetController> controller = adopt(new VSUpdatableAssetController());
    controller->_bundledManifestURL = std::move(bundledManifestURL);
    controller->_cacheManager = VSUpdatableAssetCacheManager::initWithClientIdentifier(std::move(clientIdentifier));
    return controller;
}

// Errors of the shipped manifest are dropped here. A caller that needs the reason calls
// bundledManifestAtURL_error itself.
Ref<VSUpdatableAssetManifest> VSUpdatableAssetController::currentManifest() const {
    if (Ref<VSUpdatableAssetManifest> cached = _cacheManager->loadCurrentCachedManifest()) return cached;
    return _bundledManifestURL ? bundledManifestAtURL_error(_bundledManifestURL.get(), nullptr) : nullptr;
}

Ref<VSUpdatableAssetManifest> VSUpdatableAssetController::newestCachedManifest() const {
    Ref<VSUpdatableAssetManifest> newest;
    // The comparison is strict, so of two manifests with equal versions the first one listed
    // stays. With "1.9", "1.10" and "1.2" the second replaces the first and the third changes
    // nothing.
    for (auto& manifest : _cacheManager->allCachedManifests())
        if (!newest || VSUpdatableAssetManifest::compareVersions(manifest->version(), newest->version()) > 0) newest = manifest;
    if (newest) return newest;
    return _bundledManifestURL ? bundledManifestAtURL_error(_bundledManifestURL.get(), nullptr) : nullptr;
}

Ref<VSUpdatableAssetManifest> VSUpdatableAssetController::bundledManifestAtURL_error(const OBURL* url, Ref<OBError>* error) {
    // A null URL and a URL without a file path take the same way out.
    std::optional<std::string> path = url ? url->filePath() : std::nullopt;
    if (!path) {
        if (error) *error = OBError::make(std::string(VSUpdatableAssetManifestErrorDomain), VSUpdatableAssetManifestErrorNotJSON, "No shipped manifest file");
        return nullptr;
    }
    // The size is asked for before the content is read, so an oversized file is turned down
    // without being loaded into memory. The parser checks the length of the data again.
    OBDictionary attributes = OBFileManager::defaultManager()->attributesOfItemAtPath(*path, error);
    if (attributes.empty()) return nullptr;
    if (attributes[OBFileSize].longLongValue() > int64_t(VSUpdatableAssetManifestJSONParser::maximumManifestBytes)) {
        if (error) *error = OBError::make(std::string(VSUpdatableAssetManifestErrorDomain), VSUpdatableAssetManifestErrorTooLarge, "The manifest is too large");
        return nullptr;
    }
    std::optional<OBData> data = OBFileManager::defaultManager()->contentsAtPath(*path, error);
    if (!data) return nullptr;
    Ref<VSUpdatableAssetManifest> manifest = VSUpdatableAssetManifestJSONParser::manifestWithData_error(*data, error);
    if (!manifest) return nullptr;
    // The parser lets a missing version pass as an empty string, but a shipped manifest without
    // one is refused here.
    if (manifest->version().empty()) {
        if (error) *error = OBError::make(std::string(VSUpdatableAssetManifestErrorDomain), VSUpdatableAssetManifestErrorNoVersion, "The manifest has no version");
        return nullptr;
    }
    manifest->setCacheURL(OBURL::fileURLWithPath(*path));
    Ref<OBURL> own = OBURL::fileURLWithPath(*path);
    // Only relative addresses have a file beside the manifest: "files/a.css" is looked for in the
    // "files" folder next to it. Whether that file exists is not checked.
    for (const auto& asset : manifest->assets())
        if (asset->hasRelativeServerURL()) asset->setCacheURL(asset->serverURLRelativeToManifestURL(own.get()));
    return manifest;
}

void VSUpdatableAssetController::obRegister(OBRegistry& r) {
    using C = VSUpdatableAssetController;
    r.def<C, OBObject>("VSUpdatableAssetController")
        .classMethod("initWithBundledManifestURL:clientIdentifier:", &C::initWithBundledManifestURL_clientIdentifier)
        .exposed("currentManifest", &C::currentManifest)
        .exposed("newestCachedManifest", &C::newestCachedManifest);
}
