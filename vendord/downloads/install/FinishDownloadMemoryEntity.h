#pragma once
// The in-memory view of a download being finished: a snapshot of its row with
// the properties the finish steps read, its assets and its store metadata.
// Read only by the steps; what they change goes through transactions.

#include "platform/frameworks/tradewell/VSMemoryEntity.h"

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
    static const std::vector<std::string>& assetProperties();
    static Ref<FinishDownloadMemoryEntity> initWithDatabaseEntity_properties(VSSQLiteEntity* entity, const std::vector<std::string>& properties);
    static Ref<FinishDownloadMemoryEntity> make();
    ~FinishDownloadMemoryEntity() override;
    const VSSQLiteEntityDescription* databaseEntityClass() const override;

    // The download's asset rows (in asset order), read in the session.
    void loadAssetsUsingSession(DownloadsSession* session);
    const std::vector<Ref<VSMemoryEntity>>& assets() const noexcept { return _assets; }
    void setAssets(std::vector<Ref<VSMemoryEntity>> assets) { _assets = std::move(assets); }
    VSMemoryEntity* mediaAsset() const;
    VSMemoryEntity* secondaryAssetForType(std::string_view assetType) const;

    // Where an asset goes: the folder of its destination URL, else the purchases folder of the kind (made).
    std::string destinationDirectoryPathForAsset(const VSMemoryEntity* asset) const;
    // The item's metadata plist beside media the daemon installs: "<id>.plist" in the purchases folder.
    std::string MelodexMetadataDestinationPath() const;
    // The store's item metadata with what the daemon knows of the account, referrer and client.
    OBDictionary newMelodexMetadataDictionary() const;

    // An asset's name once installed: its destination URL's last component, else its id with its extension.
    // Only a plain name is taken (no "/", "..", NUL): a name that would leave its folder gives the id's.
    static std::string destinationFileNameForAsset(const VSMemoryEntity* asset);
    static std::string localPathForAsset(const VSMemoryEntity* asset);
    // The path of a file URL's text, empty for anything else.
    static std::string pathOfFileURLString(const std::string& text);
    static std::string sourceURLStringForAsset(const VSMemoryEntity* asset);
    // The file protection to set on the installed file, empty for none.
    static std::string fileProtectionForAsset(const VSMemoryEntity* asset);
    static bool isExternalAsset(const VSMemoryEntity* asset);
    static uint64_t processingTypesForAsset(const VSMemoryEntity* asset);
    static int64_t mediaLibraryProtectionTypeForAsset(const VSMemoryEntity* asset);

    int64_t transactionID() const { return valueForProperty("transaction_id").longLongValue(); }
    std::string downloadKind() const { return stringValue("kind"); }
    std::string clientIdentifier() const { return stringValue("client_id"); }
    OBValue handlerIdentifier() const { return valueForProperty("handler_id"); }
    std::string title() const { return stringValue("title"); }
    std::string artistName() const { return stringValue("artist_name"); }
    std::string collectionName() const { return stringValue("collection_name"); }
    std::string documentTargetIdentifier() const { return stringValue("document_target_id"); }
    std::string storeAccountName() const { return stringValue("store_account_name"); }
    OBValue libraryItemIdentifier() const { return valueForProperty("library_id"); }
    bool isPodcastDownload() const;
    bool isRentalDownload() const;
    bool isRestoreDownload() const { return valueForProperty("is_restore").boolValue(); }
    bool hasRestoreData() const { return valueForProperty("IFNULL(download_state.has_restore_data, -1)").longLongValue() == 1; }
    int64_t restoreState() const { return valueForProperty("IFNULL(download_state.restore_state, 0)").longLongValue(); }
    bool isStoreDownload() const { return valueForProperty("is_from_store").boolValue(); }
    bool isSharedDownload() const { return valueForProperty("is_shared").boolValue(); }
    OBValue storeAccountIdentifier() const { return valueForProperty("store_account_id"); }
    StoreDownload* storeMetadata() const noexcept { return _storeMetadata.get(); }
    void setStoreMetadata(Ref<StoreDownload> metadata);

    Ref<VSMemoryEntity> copy() const override;
    static void obRegister(OBRegistry&);

private:
    FinishDownloadMemoryEntity();
    std::string stringValue(std::string_view property) const;
    std::vector<Ref<VSMemoryEntity>> _assets;
    Ref<StoreDownload> _storeMetadata;
};
