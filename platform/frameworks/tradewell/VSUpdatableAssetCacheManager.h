#pragma once
// The cache of one client's updatable assets, a folder of its own below the
// daemon's caches named by the client's identifier:
//   Assets/<version>_<name>            each asset file, shared by the manifests naming it
//   Manifests/manifest-<version>.json  each manifest as the server sent it
//   CurrentManifest.json               a link to the current one ("Manifests/…", relative)
// Every file name is made from checked plain values (see the manifest
// parser), so nothing a server sends can name a file outside these folders;
// manifests are read without following a link and only from their folder.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetManifest.h"

#include <string>
#include <vector>

class OBRegistry;

class VSUpdatableAssetCacheManager : public OBObject {
public:
    static Ref<VSUpdatableAssetCacheManager> initWithClientIdentifier(std::string clientIdentifier);
    ~VSUpdatableAssetCacheManager() override;

    const std::string& clientIdentifier() const noexcept { return _clientIdentifier; }
    // "…/Library/Caches/com.orivane.vendord/UpdatableAssets/<client>" under the device root; none for an
    // identifier that is not one plain name (it would name another folder). So are the URLs below.
    Ref<OBURL> cacheRoot() const;
    Ref<OBURL> assetsDirectoryURL() const;
    Ref<OBURL> manifestsDirectoryURL() const;
    Ref<OBURL> currentManifestFileURL() const;

    // Where an asset's file and a manifest's file go; empty or none for values that are not valid.
    std::string assetFileName(const VSUpdatableAsset* asset) const;
    Ref<OBURL> assetFileURL(const VSUpdatableAsset* asset) const;
    std::string manifestFileName(const VSUpdatableAssetManifest* manifest) const;
    Ref<OBURL> manifestFileURL(const VSUpdatableAssetManifest* manifest) const;
    // The link's target for a manifest, relative to the cache root.
    std::string currentManifestLinkDestination(const VSUpdatableAssetManifest* manifest) const;
    // The manifest's own file and each asset's file in the cache; false, with the error, for a value
    // that names no cache file.
    bool setCacheURLsOnManifestAndAssets_error(VSUpdatableAssetManifest* manifest, Ref<OBError>* error) const;

    // The manifest file the current link names, when it names one inside the manifests folder.
    Ref<OBURL> resolvedCurrentManifestFileURL() const;
    // The current manifest with its cache URLs, none when there is none or it cannot be read.
    Ref<VSUpdatableAssetManifest> loadCurrentCachedManifest() const;
    // Every readable manifest of the manifests folder with its cache URLs, by file name.
    std::vector<Ref<VSUpdatableAssetManifest>> allCachedManifests() const;

    static void obRegister(OBRegistry&);

private:
    VSUpdatableAssetCacheManager() = default;
    Ref<OBURL> urlInRoot(const std::string& name, bool isDirectory) const;
    Ref<VSUpdatableAssetManifest> manifestInFolderNamed(const std::string& name) const;
    std::string _clientIdentifier;
};
