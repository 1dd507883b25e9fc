#include "vendord/downloads/database/FinishDownloadMemoryEntity.h"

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
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/system/PSDeviceServiceState.h"

#include <filesystem>

OB_REGISTERS(FinishDownloadMemoryEntity);

const std::vector<std::string>& FinishDownloadMemoryEntity::defaultProperties() {
    // The metadata dictionary also reads the variant and the beta version, so they are loaded with the rest.
    static const std::vector<std::string> properties{
        "artist_name", "artwork_template_name", "is_automatic", "bundle_id", "bundle_version", "client_id", "collection_name",
        "document_target_id", "download_permalink", "duration_in_ms", "handler_id", "genre_name", "download_state.has_restore_data",
        "is_device_based_lotwise", "is_redownload", "is_restore", "is_sample", "is_shared", "is_from_store", "is_tv_template", "kind",
        "library_id", "ref_app", "ref_url", "IFNULL(download_state.restore_state, 0)", "store_account_name", "store_account_id",
        "store_collection_id", "store_front_id", "store_item_id", "store_publication_version", "store_talevo_id", "store_transaction_id",
        "store_xid", "title", "transaction_id", "priority", "variant_id", "beta_external_version_identifier",
        "IFNULL(download_state.phase, \"VSDownloadPhaseWaiting\")"};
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
    std::vector<Ref<FinishDownloadAssetMemoryEntity>> assets;
    if (session) {
        Ref<VSSQLitePredicate> predicate = VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
            {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("download_id", databaseID()),
             VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("IFNULL(asset.blocked_reason, 0)", 0)});
        DownloadAssetEntity::queryWithDatabase_predicate(session->database(), predicate, {"asset_order"})
            ->enumeratePersistentIDsAndProperties_usingBlock(FinishDownloadAssetMemoryEntity::defaultProperties(),
                                                             [&](int64_t pid, const OBArray& values, bool*) {
                                                                 assets.push_back(FinishDownloadAssetMemoryEntity::initWithDatabaseID_values(pid, values));
                                                             });
    }
    setAssets(std::move(assets));
}

void FinishDownloadMemoryEntity::setAssets(std::vector<Ref<FinishDownloadAssetMemoryEntity>> assets) {
    Ref<FinishDownloadAssetMemoryEntity> media, delta;
    _secondaryAssets.clear();
    for (auto& asset : assets) {
        std::string type = asset->assetType();
        if (type == VSDownloadAssetTypeMedia) {
            if (!media) media = asset;
        } else if (type == VSDownloadAssetTypeDeltaPackage) {
            if (!delta) delta = asset;
        } else {
            _secondaryAssets.push_back(asset);
        }
    }
    _mediaAsset = delta ? delta : media;
}

FinishDownloadAssetMemoryEntity* FinishDownloadMemoryEntity::secondaryAssetForType(std::string_view assetType) const {
    for (const auto& asset : _secondaryAssets)
        if (asset->assetType() == assetType) return asset.get();
    return nullptr;
}

bool FinishDownloadMemoryEntity::isPodcastDownload() const { return VSDownloadKindIsPodcastKind(downloadKind()); }

bool FinishDownloadMemoryEntity::isRentalDownload() const {
    return _storeMetadata && _storeMetadata->valueForMetadataKey(VSDownloadMetadataKeyIsRental).boolValue();
}

bool FinishDownloadMemoryEntity::hasRestoreData() const {
    OBValue value = valueForProperty("download_state.has_restore_data");
    return !value.isNull() && value.longLongValue() != 0;
}

std::string FinishDownloadMemoryEntity::destinationDirectoryPathForAsset(const FinishDownloadAssetMemoryEntity* asset) const {
    std::string destination = asset ? asset->destinationPath() : std::string();
    if (!destination.empty()) return std::filesystem::path(destination).parent_path().string();
    return PurchasesDirectoryPathForDownloadKind(downloadKind());
}

std::string FinishDownloadMemoryEntity::MelodexMetadataDestinationPath() const {
    return (std::filesystem::path(PurchasesDirectoryPathForDownloadKind(downloadKind())) / (std::to_string(databaseID()) + ".plist")).string();
}

std::string FinishDownloadMemoryEntity::destinationFileNameForAsset(const FinishDownloadAssetMemoryEntity* asset) {
    return asset ? asset->destinationFileName() : std::string();
}

std::string FinishDownloadMemoryEntity::localPathForAsset(const FinishDownloadAssetMemoryEntity* asset) {
    return asset ? asset->localPath() : std::string();
}

int64_t FinishDownloadMemoryEntity::mediaLibraryProtectionTypeForAsset(const FinishDownloadAssetMemoryEntity* asset) {
    return asset ? asset->valueForProperty("protection_type").longLongValue() : 0;
}

std::string FinishDownloadMemoryEntity::pathOfFileURLString(const std::string& text) {
    return FinishDownloadAssetMemoryEntity::pathOfFileURLString(text);
}

namespace {

void setWhenPresent(OBDictionary& dictionary, std::string_view key, const OBValue& value) {
    if (value.isNull() || (value.isString() && value.string().empty())) return;
    dictionary.set(std::string(key), value);
}

}  // namespace

// The account's entry in the item metadata: the account store's own description of it, else its id.
OBDictionary FinishDownloadMemoryEntity::newAccountInfoDictionary() const {
    OBValue account = storeAccountIdentifier();
    Ref<VSAccount> known = VSAccountStore::defaultStore()->accountWithUniqueIdentifier(account.longLongValue());
    OBDictionary info = known ? known->copyPairgateRepresentation() : OBDictionary{{std::string(kVSPairgateKeyAccountDSPersonID), account}};
    if (info[kVSPairgateKeyAccountID].isNull()) setWhenPresent(info, kVSPairgateKeyAccountID, storeAccountName());
    if (_storeMetadata) {
        setWhenPresent(info, "DownloaderID", _storeMetadata->downloaderAccountIdentifier());
        setWhenPresent(info, "FamilyID", _storeMetadata->familyAccountIdentifier());
        setWhenPresent(info, "PurchaserID", _storeMetadata->purchaserAccountIdentifier());
    }
    return info;
}

OBDictionary FinishDownloadMemoryEntity::newMelodexMetadataDictionary() const {
    OBDictionary metadata = _storeMetadata ? _storeMetadata->copyWritableMetadata() : OBDictionary();
    OBDictionary info;
    if (_storeMetadata) setWhenPresent(info, VSDownloadMetadataKeyPurchaseDate, _storeMetadata->valueForMetadataKey(VSDownloadMetadataKeyPurchaseDate));
    if (!storeAccountIdentifier().isNull()) info.set(std::string(VSDownloadMetadataKeyAccountInfo), OBValue(newAccountInfoDictionary()));
    if (VSDownloadKindIsToneKind(downloadKind())) {
        char guid[32];
        std::snprintf(guid, sizeof guid, "%llx", (unsigned long long)databaseID());
        info.set(std::string(VSDownloadMetadataKeyRingtoneGUID), std::string(guid));
    }
    if (metadata[VSDownloadMetadataKeyIsPurchaseRedownload].isNull() && valueForProperty("is_redownload").boolValue())
        metadata.set(std::string(VSDownloadMetadataKeyIsPurchaseRedownload), true);
    setWhenPresent(info, VSDownloadMetadataKeyReferrerAppName, stringValue("ref_app"));
    setWhenPresent(info, VSDownloadMetadataKeyReferrerURL, stringValue("ref_url"));
    if (metadata["sourceApp"].isNull()) setWhenPresent(metadata, "sourceApp", clientIdentifier());
    if (metadata[VSDownloadMetadataKeyVariantIdentifier].isNull()) {
        std::string variant = _mediaAsset ? _mediaAsset->variantIdentifier() : std::string();
        if (variant.empty()) variant = stringValue("variant_id");
        setWhenPresent(metadata, kVIMetadataVariantIdentifierKey, variant);
    }
    // The column's default 0 means none.
    OBValue beta = valueForProperty("beta_external_version_identifier");
    if (beta.longLongValue() != 0) metadata.set(std::string(VSDownloadMetadataKeyBetaExternalVersionIdentifier), beta);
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
    auto copyOf = [](const Ref<FinishDownloadAssetMemoryEntity>& asset) {
        return Ref<FinishDownloadAssetMemoryEntity>(static_cast<FinishDownloadAssetMemoryEntity*>(asset->copy().get()));
    };
    if (_mediaAsset) other->_mediaAsset = copyOf(_mediaAsset);
    for (const auto& asset : _secondaryAssets) other->_secondaryAssets.push_back(copyOf(asset));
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
