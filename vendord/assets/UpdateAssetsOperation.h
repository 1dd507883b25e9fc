#pragma once
// Brings one client's updatable-asset cache up to the server's manifest: the
// manifest is fetched with If-Modified-Since; a version newer than the cached
// one (or, with nothing cached, than the shipped one) is put in place once
// every asset it lacks is in the cache (copied from beside the shipped
// manifest when of the same version, else downloaded, at most 256 MiB, and
// checked against its MD5 before it is kept), the manifest's file is written
// and the current-manifest link moved to it. Any failure leaves the current
// manifest as it was. The completion hears the error (or none) and the
// manifest answer's Last-Modified.

#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class OBData;
class OBError;
class OBRegistry;
class VIStoreURLOperation;
class VSUpdatableAsset;
class VSUpdatableAssetCacheManager;
class VSUpdatableAssetManifest;

inline constexpr std::string_view UpdateAssetsOperationErrorDomain = "UpdateAssetsOperationErrorDomain";
inline constexpr int64_t UpdateAssetsOperationErrorNoData = 100;
inline constexpr int64_t UpdateAssetsOperationErrorNoManifest = 200;
inline constexpr int64_t UpdateAssetsOperationErrorNoVersion = 300;
inline constexpr int64_t UpdateAssetsOperationErrorDigestMismatch = 400;
inline constexpr int64_t UpdateAssetsOperationErrorNoNetwork = 500;

class UpdateAssetsOperation : public VIOperation {
public:
    using Completion = std::function<void(OBError* error, const std::optional<std::string>& lastModified)>;
    static constexpr uint64_t maximumAssetBytes = 256u << 20;

    static Ref<UpdateAssetsOperation> initWithManifestURL_bundledManifestURL_clientIdentifier_userAgent_scheduledInBackground_previousLastModified_completion(
        Ref<OBURL> manifestURL, Ref<OBURL> bundledManifestURL, std::string clientIdentifier, std::optional<std::string> userAgent,
        bool scheduledInBackground, std::optional<std::string> previousLastModified, Completion completion);
    ~UpdateAssetsOperation() override;

    VSUpdatableAssetCacheManager* cacheManager() const noexcept { return _cacheManager.get(); }

    static Ref<OBError> errorWithCode(int64_t code, std::string_view description);
    // http or https with a host.
    static bool isWebURL(const OBURL* url);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    UpdateAssetsOperation() = default;
    // The finished load, or none (with the error when one was reported). A 304 answers the load.
    Ref<VIStoreURLOperation> _downloadRemoteFile_toLocalPath_expectedMD5_ifModifiedSince_error(const OBURL* remote, const OBURL* local,
                                                                                               const std::string& md5,
                                                                                               const std::optional<std::string>& since,
                                                                                               Ref<OBError>* error);
    Ref<VSUpdatableAssetManifest> _bundledManifest();
    std::set<std::string> _allCachedAssetFileNames();
    std::vector<Ref<VSUpdatableAsset>> _uncachedAssetsForManifest(const VSUpdatableAssetManifest* manifest);
    // Whether to update, from the versions at hand; the shipped manifest to copy from.
    bool _shouldUpdateToManifest_bundledManifest(const VSUpdatableAssetManifest* fetched, Ref<VSUpdatableAssetManifest>* bundled);
    Ref<OBError> _updateToManifest_data_bundledManifest(VSUpdatableAssetManifest* manifest, const OBData& data,
                                                        const VSUpdatableAssetManifest* bundled);
    Ref<OBError> _fetchAsset_forManifest_bundledManifest(const VSUpdatableAsset* asset, const VSUpdatableAssetManifest* manifest,
                                                         const VSUpdatableAssetManifest* bundled);
    Ref<OBError> _pointCurrentManifestAt(const VSUpdatableAssetManifest* manifest);
    Ref<OBError> _fetchAndParseManifest(Ref<VSUpdatableAssetManifest>* manifest, OBData* data, bool* notModified);
    void _finishWithError(OBError* error);

    Ref<OBURL> _bundledManifestURL;
    Ref<VSUpdatableAssetCacheManager> _cacheManager;
    Completion _completion;
    Ref<OBURL> _manifestURL;
    std::optional<std::string> _previousLastModified;
    bool _scheduledInBackground = false;
    std::optional<std::string> _userAgent;
    std::optional<std::string> _lastModified;
};
