#include "vendord/downloads/install/FinishDownloadMemoryEntity.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/queue/StoreDownload.h"

OB_REGISTERS(FinishDownloadMemoryEntity);

const std::vector<std::string>& FinishDownloadMemoryEntity::defaultProperties() {
    static const std::vector<std::string> properties{
        "kind", "client_id", "handler_id", "title", "artist_name", "collection_name", "is_restore", "is_from_store", "is_shared",
        "store_account_id", "store_item_id", "transaction_id", "library_id", "IFNULL(download_state.has_restore_data, -1)",
        "IFNULL(download_state.restore_state, 0)", "IFNULL(download_state.phase, \"VSDownloadPhaseWaiting\")"};
    return properties;
}

const std::vector<std::string>& FinishDownloadMemoryEntity::assetProperties() {
    static const std::vector<std::string> properties{
        "asset_type", "url", "IFNULL(asset.local_path, VNDDGetAssetPath(asset.download_id, asset.ROWID))", "destination_url", "bytes_total",
        "is_zip_streamable", "path_extension", "file_protection"};
    return properties;
}

Ref<FinishDownloadMemoryEntity> FinishDownloadMemoryEntity::make() { return adopt(new FinishDownloadMemoryEntity()); }
FinishDownloadMemoryEntity::FinishDownloadMemoryEntity() = default;
FinishDownloadMemoryEntity::~FinishDownloadMemoryEntity() = default;

Ref<FinishDownloadMemoryEntity> FinishDownloadMemoryEntity::initWithDatabaseEntity_properties(VSSQLiteEntity* entity,
                                                                                         const std::vector<std::string>& properties) {
    Ref<FinishDownloadMemoryEntity> download = make();
    download->loadValuesFromDatabaseEntity_properties(entity, properties);
    return download;
}

const VSSQLiteEntityDescription* FinishDownloadMemoryEntity::databaseEntityClass() const { return DownloadEntity::entityClass(); }

void FinishDownloadMemoryEntity::loadAssetsUsingSession(DownloadsSession* session) {
    _assets.clear();
    if (!session) return;
    const auto& properties = assetProperties();
    DownloadAssetEntity::queryWithDatabase_predicate(session->database(),
                                                     VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("download_id", databaseID()),
                                                     {"asset_order"})
        ->enumeratePersistentIDsAndProperties_usingBlock(properties, [&](int64_t pid, const OBArray& values, bool*) {
            _assets.push_back(VSMemoryEntity::snapshotWithDatabaseID_properties_values(pid, properties, values));
        });
}

VSMemoryEntity* FinishDownloadMemoryEntity::mediaAsset() const { return secondaryAssetForType(VSDownloadAssetTypeMedia); }

VSMemoryEntity* FinishDownloadMemoryEntity::secondaryAssetForType(std::string_view assetType) const {
    for (const auto& asset : _assets) {
        OBValue type = asset->valueForProperty("asset_type");
        if (type.isString() && type.string() == assetType) return asset.get();
    }
    return nullptr;
}

void FinishDownloadMemoryEntity::setStoreMetadata(Ref<StoreDownload> metadata) { _storeMetadata = std::move(metadata); }

std::string FinishDownloadMemoryEntity::stringValue(std::string_view property) const {
    OBValue value = valueForProperty(property);
    return value.isString() ? value.string() : std::string();
}

Ref<VSMemoryEntity> FinishDownloadMemoryEntity::copy() const {
    Ref<FinishDownloadMemoryEntity> other = make();
    copyValuesInto(other.get());
    for (const auto& asset : _assets) other->_assets.push_back(asset->copy());
    other->_storeMetadata = _storeMetadata;
    return other;
}

void FinishDownloadMemoryEntity::obRegister(OBRegistry& r) {
    r.def<FinishDownloadMemoryEntity, VSMemoryEntity>("FinishDownloadMemoryEntity")
        .exposed("transactionID", &FinishDownloadMemoryEntity::transactionID)
        .exposed("downloadKind", &FinishDownloadMemoryEntity::downloadKind)
        .exposed("clientIdentifier", &FinishDownloadMemoryEntity::clientIdentifier)
        .exposed("isRestoreDownload", &FinishDownloadMemoryEntity::isRestoreDownload)
        .exposed("hasRestoreData", &FinishDownloadMemoryEntity::hasRestoreData)
        .exposed("restoreState", &FinishDownloadMemoryEntity::restoreState);
}
