#pragma once
// The in-memory form of one download: its values by download column, its
// assets and its download policy, held before it is written to the downloads
// database or when it replaces one. Built from a store client's request, an
// item of an external manifest, or a store download record.

#include "platform/frameworks/tradewell/VSMemoryEntity.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "vendord/downloads/install/DownloadAsset.h"

#include <vector>

class OBRegistry;
class StoreDownload;
class VSDownloadPolicy;
class VSNetworkConstraints;

class Download : public VSMemoryEntity {
public:
    static Ref<Download> make() { return adopt(new Download()); }
    // From a client's message dictionary: "0" the database id, "1" client properties, "2" asset
    // type → array of asset dictionaries, "4" external values. Never fails.
    static Ref<Download> initWithClientWyreDownload(const OBValue& dictionary);
    // A bad item gives a download carrying the archived error in "download_state.download_error".
    static Ref<Download> initWithExternalManifestDictionary(const OBValue& item);
    static Ref<Download> initWithStoreDownload(const StoreDownload* storeDownload);

    const VSSQLiteEntityDescription* databaseEntityClass() const override;
    const std::vector<Ref<DownloadAsset>>& assets() const noexcept { return _assets; }
    void setAssets(std::vector<Ref<DownloadAsset>> assets) { _assets = std::move(assets); }
    VSDownloadPolicy* downloadPolicy() const noexcept { return _downloadPolicy.get(); }
    void setDownloadPolicy(const VSDownloadPolicy* policy);

    Ref<DownloadAsset> anyAssetForAssetType(std::string_view assetType) const;
    Ref<DownloadAsset> assetForAssetIdentifier(int64_t assetID) const;
    Ref<StoreDownload> copyStoreDownloadMetadata() const;
    void removeAssetsWithAssetType(std::string_view assetType);
    void unionNetworkConstraints(const VSNetworkConstraints* constraints);
    // A job of the application-store daemon, or none when that class is not in this program.
    Ref<OBObject> copyJobActivity() const;
    // The values, a copy of the asset list sharing the assets, and a copy of the policy.
    Ref<VSMemoryEntity> copy() const override;

    static void obRegister(OBRegistry&);

private:
    Download() = default;
    bool _setDatabasePropertiesWithExternalMetadata_error(const OBValue& metadata, int64_t* errorCode);
    bool _setAssetsWithExternalAssets_error(const OBArray& assets, int64_t* errorCode);
    void _setThumbnailImageWithExternalAssets(const OBArray& assets);
    void _setAssetsWithExternalThinnedAssets(const OBArray& assets);

    std::vector<Ref<DownloadAsset>> _assets;
    Ref<VSDownloadPolicy> _downloadPolicy;
};
