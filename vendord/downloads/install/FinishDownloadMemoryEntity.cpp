#include "vendord/downloads/install/FinishDownloadMemoryEntity.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "platform/core/OBURL.h"
#include "platform/system/PSDeviceServiceState.h"

#include <filesystem>

OB_REGISTERS(FinishDownloadMemoryEntity);

const std::vector<std::string>& FinishDownloadMemoryEntity::defaultProperties() {
    static const std::vector<std::string> properties{
        "kind", "client_id", "handler_id", "title", "artist_name", "collection_name", "is_restore", "is_from_store", "is_shared",
        "store_account_id", "store_item_id", "transaction_id", "library_id", "document_target_id", "store_account_name", "is_redownload",
        "ref_app", "ref_url", "variant_id", "IFNULL(download_state.has_restore_data, -1)",
        "IFNULL(download_state.restore_state, 0)", "IFNULL(download_state.phase, \"VSDownloadPhaseWaiting\")"};
    return properties;
}

const std::vector<std::string>& FinishDownloadMemoryEntity::assetProperties() {
    static const std::vector<std::string> properties{
        "asset_type", "url", "IFNULL(asset.local_path, VNDDGetAssetPath(asset.download_id, asset.ROWID))", "destination_url", "bytes_total",
        "is_zip_streamable", "path_extension", "file_protection", "is_external", "processing_types", "variant_id"};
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

namespace {

std::string stringOf(const VSMemoryEntity* entity, std::string_view property) {
    OBValue value = entity ? entity->valueForProperty(property) : OBValue();
    return value.isString() ? value.string() : std::string();
}

// An extension that keeps the name one plain file name.
std::string plainExtension(std::string extension) {
    if (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
    return PSDeviceServiceState::isPlainFileName(extension) ? extension : std::string();
}

}  // namespace

bool FinishDownloadMemoryEntity::isPodcastDownload() const { return VSDownloadKindIsPodcastKind(downloadKind()); }

bool FinishDownloadMemoryEntity::isRentalDownload() const {
    return _storeMetadata && _storeMetadata->valueForMetadataKey(VSDownloadMetadataKeyIsRental).boolValue();
}

std::string FinishDownloadMemoryEntity::destinationDirectoryPathForAsset(const VSMemoryEntity* asset) const {
    std::string destination = FinishDownloadMemoryEntity::pathOfFileURLString(stringOf(asset, "destination_url"));
    if (!destination.empty()) return std::filesystem::path(destination).parent_path().string();
    return PurchasesDirectoryPathForDownloadKind(downloadKind());
}

std::string FinishDownloadMemoryEntity::MelodexMetadataDestinationPath() const {
    return (std::filesystem::path(PurchasesDirectoryPathForDownloadKind(downloadKind())) / (std::to_string(databaseID()) + ".plist")).string();
}

std::string FinishDownloadMemoryEntity::destinationFileNameForAsset(const VSMemoryEntity* asset) {
    if (!asset) return {};
    std::string destination = FinishDownloadMemoryEntity::pathOfFileURLString(stringOf(asset, "destination_url"));
    std::string name = std::filesystem::path(destination).filename().string();
    if (PSDeviceServiceState::isPlainFileName(name)) return name;
    std::string extension = plainExtension(stringOf(asset, "path_extension"));
    if (extension.empty()) extension = plainExtension(std::filesystem::path(localPathForAsset(asset)).extension().string());
    if (extension.empty()) {
        Ref<OBURL> url = OBURL::URLWithString(stringOf(asset, "url"));
        if (url) extension = plainExtension(std::filesystem::path(url->path()).extension().string());
    }
    name = std::to_string(asset->databaseID());
    return extension.empty() ? name : name + "." + extension;
}

std::string FinishDownloadMemoryEntity::pathOfFileURLString(const std::string& text) {
    Ref<OBURL> url = text.empty() ? nullptr : OBURL::URLWithString(text);
    return url && url->isFileURL() ? url->path() : std::string();
}

std::string FinishDownloadMemoryEntity::localPathForAsset(const VSMemoryEntity* asset) {
    return stringOf(asset, "IFNULL(asset.local_path, VNDDGetAssetPath(asset.download_id, asset.ROWID))");
}

std::string FinishDownloadMemoryEntity::sourceURLStringForAsset(const VSMemoryEntity* asset) { return stringOf(asset, "url"); }
std::string FinishDownloadMemoryEntity::fileProtectionForAsset(const VSMemoryEntity* asset) { return stringOf(asset, "file_protection"); }
bool FinishDownloadMemoryEntity::isExternalAsset(const VSMemoryEntity* asset) { return asset && asset->valueForProperty("is_external").boolValue(); }
uint64_t FinishDownloadMemoryEntity::processingTypesForAsset(const VSMemoryEntity* asset) {
    return asset ? uint64_t(asset->valueForProperty("processing_types").longLongValue()) : 0;
}
int64_t FinishDownloadMemoryEntity::mediaLibraryProtectionTypeForAsset(const VSMemoryEntity* asset) {
    return asset ? asset->valueForProperty("protection_type").longLongValue() : 0;
}

OBDictionary FinishDownloadMemoryEntity::newMelodexMetadataDictionary() const {
    OBDictionary metadata = _storeMetadata ? _storeMetadata->copyWritableMetadata() : OBDictionary();
    OBDictionary info;
    if (_storeMetadata) {
        OBValue date = _storeMetadata->valueForMetadataKey(VSDownloadMetadataKeyPurchaseDate);
        if (!date.isNull()) info.set(std::string(VSDownloadMetadataKeyPurchaseDate), date);
    }
    OBValue account = storeAccountIdentifier();
    if (!account.isNull()) {
        OBDictionary accountInfo{{"DSPersonID", account}};
        if (!storeAccountName().empty()) accountInfo.set("AccountID", storeAccountName());
        if (_storeMetadata) {
            auto put = [&](std::string_view key, const OBValue& value) {
                if (!value.isNull()) accountInfo.set(std::string(key), value);
            };
            put("DownloaderID", _storeMetadata->downloaderAccountIdentifier());
            put("FamilyID", _storeMetadata->familyAccountIdentifier());
            put("PurchaserID", _storeMetadata->purchaserAccountIdentifier());
        }
        info.set(std::string(VSDownloadMetadataKeyAccountInfo), OBValue(std::move(accountInfo)));
    }
    if (VSDownloadKindIsToneKind(downloadKind())) {
        char guid[32];
        std::snprintf(guid, sizeof guid, "%llx", (unsigned long long)databaseID());
        info.set(std::string(VSDownloadMetadataKeyRingtoneGUID), std::string(guid));
    }
    if (metadata[VSDownloadMetadataKeyIsPurchaseRedownload].isNull() && valueForProperty("is_redownload").boolValue())
        metadata.set(std::string(VSDownloadMetadataKeyIsPurchaseRedownload), true);
    if (!stringValue("ref_app").empty()) info.set(std::string(VSDownloadMetadataKeyReferrerAppName), stringValue("ref_app"));
    if (!stringValue("ref_url").empty()) info.set(std::string(VSDownloadMetadataKeyReferrerURL), stringValue("ref_url"));
    if (metadata["sourceApp"].isNull() && !clientIdentifier().empty()) metadata.set("sourceApp", clientIdentifier());
    if (metadata[VSDownloadMetadataKeyVariantIdentifier].isNull()) {
        std::string variant = stringOf(mediaAsset(), "variant_id");
        if (variant.empty()) variant = stringValue("variant_id");
        if (!variant.empty()) metadata.set(std::string(kVIMetadataVariantIdentifierKey), variant);
    }
    metadata.set(std::string(VSDownloadMetadataKeyAdditionalInfo), OBValue(std::move(info)));
    return metadata;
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
