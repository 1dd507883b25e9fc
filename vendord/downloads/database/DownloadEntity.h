#pragma once
// The row of table "download", seen with its joined rows in "download_state",
// "client" and "application_id". Besides mapping properties to columns it
// decides what ends a download's life in the database: what a failure writes
// and announces, what a final phase keeps or deletes and reports to the store,
// how the asset rows follow an in-memory download, and what goes with the row.
// State changes answer the changeset of what they did; the session unites it.

#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSSQLiteEntity.h"
#include "vendord/downloads/database/DownloadsChangeset.h"

#include <optional>
#include <string>
#include <vector>

class Download;
class DownloadAsset;
class DownloadAssetEntity;
class OBError;
class OBRegistry;
class StoreDownload;
class VSDownloadMetadata;

// Property names that read a joined row with its default when the row is missing.
inline constexpr std::string_view DownloadEntityPropertyPhaseOrWaiting = "IFNULL(download_state.phase, \"VSDownloadPhaseWaiting\")";
inline constexpr std::string_view DownloadEntityPropertyClientBundleID = "IFNULL(application_id.bundle_id, download.client_id)";
inline constexpr std::string_view DownloadEntityPropertyPhase = "download_state.phase";
// The store's dictionary (binary property list) of a queued download not yet started; null once in its folder.
inline constexpr std::string_view DownloadEntityPropertyStoreMetadata = "store_metadata";

class DownloadEntity : public VSSQLiteEntityOf<DownloadEntity> {
public:
    static const VSSQLiteEntityDescription* entityClass();
    // The store record's download properties as download columns (through the write map).
    static OBDictionary copyValueDictionaryWithMetadata(const VSDownloadMetadata* metadata);

    std::string downloadKind();
    uint64_t itemIdentifier();
    std::string MelodexSafeGUID() const;
    Ref<DownloadAssetEntity> anyAssetForAssetType(std::string_view assetType);
    std::vector<Ref<DownloadAssetEntity>> copyAssetsWithAssetType(std::string_view assetType);
    OBArray allAssetCookies();
    void resetAssetLocalPaths();
    void resetAssetURLs();
    // The media-library item of a media download that is downloading, or null.
    OBValue copyDownloadingAudetLibraryItem();
    // The store's dictionary of the download: the one kept in its row until it starts, else its folder's
    // metadata file, else one rebuilt from the row.
    Ref<StoreDownload> copyStoreDownloadMetadata();
    // A queued download's dictionary waits in its row (no folder made per queued download); at its start
    // it becomes the folder's metadata file. False when a dictionary waited and could not be written.
    bool moveStoreMetadataToFolder();
    OBDictionary copyAdditionalMetadataForStoreDownload(const StoreDownload* storeDownload);
    // The rows of the download's assets made like its own, the others of this row deleted; a new row
    // (an id no row had before) has none to find.
    Ref<DownloadsChangeset> setAssetsUsingDownload(const Download* download, bool newRow = false);
    Ref<DownloadsChangeset> failWithError(const Ref<OBError>& error);
    Ref<DownloadsChangeset> finishWithFinalPhase(std::string_view phase);
    Ref<DownloadsChangeset> retryDownload();
    int64_t addPersistentDownloadsWithClientID_kind(const OBValue& clientID, const OBValue& kind);
    bool deleteFromDatabase() override;
    void deleteScratchDirectory() const;

    static void obRegister(OBRegistry&);

private:
    friend class VSSQLiteEntityOf<DownloadEntity>;
    using VSSQLiteEntityOf::VSSQLiteEntityOf;
    void _applyPhase_toUpdateWithStoreItemIdentifier_changeset(std::string_view phase, uint64_t storeItemID,
                                                               DownloadsChangeset* changeset);
    Ref<DownloadAssetEntity> _databaseAssetForAsset(const DownloadAsset* asset);
    void _deleteTransaction();
    void _resetAssetProperty(std::string_view property);
    static bool _shouldSuppressDialogForError(const OBError* error);
};
