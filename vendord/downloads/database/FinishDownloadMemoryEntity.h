#pragma once
// The in-memory view of a download being finished: a snapshot of its row with
// the properties the finish steps read, its assets and its store metadata.
// Read only by the steps; what they change goes through transactions.

#include "platform/frameworks/tradewell/VSMemoryEntity.h"
#include "vendord/downloads/database/FinishDownloadAssetMemoryEntity.h"

#include <optional>
#include <string>
#include <vector>

class DownloadsSession;
class OBRegistry;
class StoreDownload;
class VSSQLiteEntity;


class FinishDownloadMemoryEntity : public VSMemoryEntity {
public:
    static const std::vector<std::string>& defaultProperties();
    static Ref<FinishDownloadMemoryEntity> initWithDatabaseEntity_properties(VSSQLiteEntity* entity, const std::vector<std::string>& properties);
    static Ref<FinishDownloadMemoryEntity> make();
    ~FinishDownloadMemoryEntity() override;
    const VSSQLiteEntityDescription* databaseEntityClass() const override;

    // The download's unblocked asset rows, read in the session: the first delta package, else the first media
    // asset, is the main asset; later ones of those types are dropped; the rest are secondary, in asset order.
    void loadAssetsUsingSession(DownloadsSession* session);
    // Sets the assets as the session would load them, from rows in asset order.
    void setAssets(std::vector<Ref<FinishDownloadAssetMemoryEntity>> assets);
    FinishDownloadAssetMemoryEntity* mediaAsset() const noexcept { return _mediaAsset.get(); }
    const std::vector<Ref<FinishDownloadAssetMemoryEntity>>& secondaryAssets() const noexcept { return _secondaryAssets; }
    FinishDownloadAssetMemoryEntity* secondaryAssetForType(std::string_view assetType) const;

    // Where an asset goes: the folder of its destination URL, else the purchases folder of the kind (made).
    std::string destinationDirectoryPathForAsset(const FinishDownloadAssetMemoryEntity* asset) const;
    // The item's metadata plist beside media the daemon installs: "<id>.plist" in the purchases folder.
    std::string MelodexMetadataDestinationPath() const;
    // The store's item metadata with what the daemon knows of the account, referrer and client.
    OBDictionary newMelodexMetadataDictionary() const;

    // Null-tolerant readers of an asset, for steps that may have none.
    static std::string destinationFileNameForAsset(const FinishDownloadAssetMemoryEntity* asset);
    static std::string localPathForAsset(const FinishDownloadAssetMemoryEntity* asset);
    static std::string pathOfFileURLString(const std::string& text);
    // The media library's protection of the asset's item (a value the rows do not keep: 0 unless set).
    static int64_t mediaLibraryProtectionTypeForAsset(const FinishDownloadAssetMemoryEntity* asset);

    std::string artistName() const { return stringValue("artist_name"); }
    std::string artworkTemplateName() const { return stringValue("artwork_template_name"); }
    int64_t automaticType() const { return valueForProperty("is_automatic").longLongValue(); }
    std::string bundleIdentifier() const { return stringValue("bundle_id"); }
    std::string bundleVersion() const { return stringValue("bundle_version"); }
    std::string clientIdentifier() const { return stringValue("client_id"); }
    std::string collectionName() const { return stringValue("collection_name"); }
    std::string documentTargetIdentifier() const { return stringValue("document_target_id"); }
    std::string downloadKind() const { return stringValue("kind"); }
    std::string downloadPermalink() const { return stringValue("download_permalink"); }
    OBValue durationInMilliseconds() const { return valueForProperty("duration_in_ms"); }
    std::string genreName() const { return stringValue("genre_name"); }
    OBValue handlerIdentifier() const { return valueForProperty("handler_id"); }
    // Any value but 0 counts, the column's "not yet known" -1 included; no state row is false.
    bool hasRestoreData() const;
    bool isDeviceBasedLotwise() const { return valueForProperty("is_device_based_lotwise").boolValue(); }
    bool isPodcastDownload() const;
    bool isRentalDownload() const;
    bool isRestoreDownload() const { return valueForProperty("is_restore").boolValue(); }
    bool isSampleDownload() const { return valueForProperty("is_sample").boolValue(); }
    bool isSharedDownload() const { return valueForProperty("is_shared").boolValue(); }
    bool isStoreDownload() const { return valueForProperty("is_from_store").boolValue(); }
    bool isTvTemplate() const { return valueForProperty("is_tv_template").boolValue(); }
    OBValue libraryItemIdentifier() const { return valueForProperty("library_id"); }
    int64_t priority() const { return valueForProperty("priority").longLongValue(); }
    int64_t restoreState() const { return valueForProperty("IFNULL(download_state.restore_state, 0)").longLongValue(); }
    OBValue storeAccountIdentifier() const { return valueForProperty("store_account_id"); }
    std::string storeAccountName() const { return stringValue("store_account_name"); }
    OBValue storeCollectionIdentifier() const { return valueForProperty("store_collection_id"); }
    OBValue storeFrontIdentifier() const { return valueForProperty("store_front_id"); }
    OBValue storeItemIdentifier() const { return valueForProperty("store_item_id"); }
    OBValue storePublicationVersion() const { return valueForProperty("store_publication_version"); }
    OBValue storeTalevoIdentifier() const { return valueForProperty("store_talevo_id"); }
    OBValue storeTransactionIdentifier() const { return valueForProperty("store_transaction_id"); }
    OBValue storeXID() const { return valueForProperty("store_xid"); }
    std::string title() const { return stringValue("title"); }
    int64_t transactionID() const { return valueForProperty("transaction_id").longLongValue(); }
    StoreDownload* storeMetadata() const noexcept { return _storeMetadata.get(); }
    void setStoreMetadata(Ref<StoreDownload> metadata);

    Ref<VSMemoryEntity> copy() const override;
    static void obRegister(OBRegistry&);

private:
    FinishDownloadMemoryEntity();
    std::string stringValue(std::string_view property) const;
    OBDictionary newAccountInfoDictionary() const;
    Ref<FinishDownloadAssetMemoryEntity> _mediaAsset;
    std::vector<Ref<FinishDownloadAssetMemoryEntity>> _secondaryAssets;
    Ref<StoreDownload> _storeMetadata;
};
