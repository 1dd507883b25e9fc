#include "vendord/downloads/database/DownloadEntity.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdateEntity.h"
#include "platform/frameworks/tradewell/VSSoftwareUpdatesDatabaseSchema.h"
#include "vendord/downloads/database/ApplicationHandle.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"
#include "vendord/downloads/database/DownloadsExternalTransaction.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/pipeline/DownloadDiskSpaceError.h"
#include "vendord/downloads/pipeline/DownloadErrorController.h"
#include "vendord/downloads/pipeline/DownloadGenericError.h"
#include "vendord/downloads/database/FinishedDownloadEntity.h"
#include "vendord/downloads/database/PersistentDownloadEntity.h"
#include "vendord/downloads/database/PersistentDownloadManagerEntity.h"
#include "vendord/downloads/database/PersistentDownloadManagerKindEntity.h"
#include "vendord/downloads/database/TransactionEntity.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/install/DownloadAsset.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <filesystem>

OB_REGISTERS(DownloadEntity);

namespace {

Ref<VSSQLitePredicate> equal(std::string property, OBValue value) {
    return VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue(std::move(property), std::move(value));
}

Ref<VSSQLitePredicate> allOf(std::vector<Ref<VSSQLitePredicate>> predicates) {
    return VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(std::move(predicates));
}

bool isTrue(const OBValue& value) { return value.boolValue(); }

Ref<ApplicationHandle> applicationHandle(const OBValue& transactionID, int64_t downloadID, const OBValue& bundleID) {
    return ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(
        transactionID.longLongValue(), downloadID, bundleID.isString() ? std::optional(bundleID.string()) : std::nullopt);
}

// The download_state columns that read as "download_state.<column>", and those with an IFNULL form.
const char* const kStateColumns[] = {"auto_update_state", "blocked_reason", "can_cancel", "can_pause", "can_prioritize",
                                     "phase", "did_restore_data", "download_error", "has_restore_data", "is_restricted",
                                     "is_server_finished", "last_odr_action", "restore_data_size", "restore_state",
                                     "store_queue_refresh_count"};
struct Default {
    const char* column;
    const char* name;  // the property name callers use
    const char* sql;   // what it stands for
};
const Default kStateDefaults[] = {
    {"auto_update_state", "IFNULL(download_state.auto_update_state, 0)", "IFNULL(download_state.auto_update_state, 0)"},
    {"blocked_reason", "IFNULL(download_state.blocked_reason, 0)", "IFNULL(download_state.blocked_reason, 0)"},
    {"can_cancel", "IFNULL(download_state.can_cancel, 1)", "IFNULL(download_state.can_cancel, 1)"},
    {"can_pause", "IFNULL(download_state.can_pause, 1)", "IFNULL(download_state.can_pause, 1)"},
    {"can_prioritize", "IFNULL(download_state.can_prioritize, 1)", "IFNULL(download_state.can_prioritize, 1)"},
    // The name keeps the double quotes callers know it by; the SQL is a proper string literal.
    {"phase", "IFNULL(download_state.phase, \"VSDownloadPhaseWaiting\")", "IFNULL(download_state.phase, 'VSDownloadPhaseWaiting')"},
    {"has_restore_data", "IFNULL(download_state.has_restore_data, -1)", "IFNULL(download_state.has_restore_data, -1)"},
    {"is_restricted", "IFNULL(download_state.is_restricted, 0)", "IFNULL(download_state.is_restricted, 0)"},
    {"is_server_finished", "IFNULL(download_state.is_server_finished, 0)", "IFNULL(download_state.is_server_finished, 0)"},
    {"restore_data_size", "IFNULL(download_state.restore_data_size, 0)", "IFNULL(download_state.restore_data_size, 0)"},
    {"restore_state", "IFNULL(download_state.restore_state, 0)", "IFNULL(download_state.restore_state, 0)"},
};

const std::map<std::string, std::string, std::less<>>& clientGetMap() {
    static const std::map<std::string, std::string, std::less<>> map = {
        {std::string(VSDownloadPropertyCastwayContentType), "castway_content_type"},
        {std::string(VSDownloadPropertyArtistName), "artist_name"},
        {std::string(VSDownloadPropertyArtworkIsPrerendered), "artwork_is_prerendered"},
        {std::string(VSDownloadPropertyArtworkTemplateName), "artwork_template_name"},
        {std::string(VSDownloadPropertyAutomaticType), "is_automatic"},
        {std::string(VSDownloadPropertyAutoUpdateTime), "auto_update_time"},
        {std::string(VSDownloadPropertyBetaExternalVersionIdentifier), "beta_external_version_identifier"},
        {std::string(VSDownloadPropertyBundleIdentifier), "bundle_id"},
        {std::string(VSDownloadPropertyBundleVersion), "bundle_version"},
        {std::string(VSDownloadPropertyStoreCancelURL), "cancel_url"},
        {std::string(VSDownloadPropertyCollectionArtistName), "collection_artist_name"},
        {std::string(VSDownloadPropertyNumberOfCollectionsInGroup), "collection_group_count"},
        {std::string(VSDownloadPropertyNumberOfItemsInCollection), "collection_item_count"},
        {std::string(VSDownloadPropertyCollectionName), "collection_name"},
        {std::string(VSDownloadPropertyComposerName), "composer_name"},
        {std::string(VSDownloadPropertyDivertedJobID), "diverted_job_id"},
        {std::string(VSDownloadPropertyDocumentTargetIdentifier), "document_target_id"},
        {std::string(VSDownloadPropertyDownloadPermalink), "download_permalink"},
        {std::string(VSDownloadPropertyQuenbyTransferType), "quenby_transfer_type"},
        {std::string(VSDownloadPropertyDurationInMilliseconds), "duration_in_ms"},
        {std::string(VSDownloadPropertyEpisodeIdentifier), "episode_id"},
        {std::string(VSDownloadPropertyEpisodeSortIdentifier), "episode_sort_id"},
        {std::string(VSDownloadPropertyEnableExtensions), "enable_extensions"},
        {std::string(VSDownloadPropertyEncodedErrorData), "download_state.download_error"},
        {std::string(VSDownloadPropertyGenre), "genre_name"},
        {std::string(VSDownloadPropertyHandlerID), "handler_id"},
        {std::string(VSDownloadPropertyHasMessagesExtension), "has_messages_extension"},
        {std::string(VSDownloadPropertyHLSPlaylistURL), "hls_playlist_url"},
        {std::string(VSDownloadPropertyIndexInCollection), "index_in_collection"},
        {std::string(VSDownloadPropertyIndexInCollectionGroup), "index_in_collection_group"},
        {std::string(VSDownloadPropertyIsCompilation), "is_compilation"},
        {std::string(VSDownloadPropertyIsDiverted), "is_diverted"},
        {std::string(VSDownloadPropertyIsExplicit), "is_explicit"},
        {std::string(VSDownloadPropertyIsHighDefinition), "is_hd"},
        {std::string(VSDownloadPropertyIsInStoreQueue), "is_store_queued"},
        {std::string(VSDownloadPropertyIsPrivate), "is_private"},
        {std::string(VSDownloadPropertyIsPurchase), "is_purchase"},
        {std::string(VSDownloadPropertyIsRedownload), "is_redownload"},
        {std::string(VSDownloadPropertyIsDeviceBasedLotwise), "is_device_based_lotwise"},
        {std::string(VSDownloadPropertyIsRestore), "is_restore"},
        {std::string(VSDownloadPropertyIsContentRestricted), "IFNULL(download_state.is_restricted, 0)"},
        {std::string(VSDownloadPropertyIsSample), "is_sample"},
        {std::string(VSDownloadPropertyIsSharedResource), "is_shared"},
        {std::string(VSDownloadPropertyIsStoreDownload), "is_from_store"},
        {std::string(VSDownloadPropertyIsTVTemplate), "is_tv_template"},
        {std::string(VSDownloadPropertyKind), "kind"},
        {std::string(VSDownloadPropertyLaunchProhibited), "launch_prohibited"},
        {std::string(VSDownloadPropertyLibraryItemIdentifier), "library_id"},
        {std::string(VSDownloadPropertyLoadingPriority), "loading_priority"},
        {std::string(VSDownloadPropertyLongDescription), "long_description"},
        {std::string(VSDownloadPropertyLongSeasonDescription), "long_season_description"},
        {std::string(VSDownloadPropertyMessagesArtworkURL), "messages_artwork_url"},
        {std::string(VSDownloadPropertyNetworkName), "network_name"},
        {std::string(VSDownloadPropertyClientAuditTokenData), "override_audit_token_data"},
        {std::string(VSDownloadPropertyPageProgressionDirection), "page_progression_direction"},
        {std::string(VSDownloadPropertyPodcastEpisodeGUID), "podcast_episode_guid"},
        {std::string(VSDownloadPropertyPodcastFeedURL), "podcast_feed_url"},
        {std::string(VSDownloadPropertyPodcastType), "podcast_type"},
        {std::string(VSDownloadPropertyPreferredAssetFlavor), "preferred_asset_flavor"},
        {std::string(VSDownloadPropertyPriority), "priority"},
        {std::string(VSDownloadPropertyRateLimit), "rate_limit"},
        {std::string(VSDownloadPropertyReason), "reason"},
        {std::string(VSDownloadPropertyReferrerAppName), "ref_app"},
        {std::string(VSDownloadPropertyReferrerURL), "ref_url"},
        {std::string(VSDownloadPropertyReleaseDate), "release_date"},
        {std::string(VSDownloadPropertyReleaseYear), "release_year"},
        {std::string(VSDownloadPropertyCanCancel), "IFNULL(download_state.can_cancel, 1)"},
        {std::string(VSDownloadPropertyCanPause), "IFNULL(download_state.can_pause, 1)"},
        {std::string(VSDownloadPropertyCanPrioritize), "IFNULL(download_state.can_prioritize, 1)"},
        {std::string(VSDownloadPropertyDownloadPhase), "IFNULL(download_state.phase, \"VSDownloadPhaseWaiting\")"},
        {std::string(VSDownloadPropertyClientBundleIdentifier), "IFNULL(application_id.bundle_id, download.client_id)"},
        {std::string(VSDownloadPropertySeasonNumber), "season_number"},
        {std::string(VSDownloadPropertySeriesName), "series_name"},
        {std::string(VSDownloadPropertyShortDescription), "short_description"},
        {std::string(VSDownloadPropertyShouldCancelIfDuplicate), "cancel_if_duplicate"},
        {std::string(VSDownloadPropertyShouldCancelOnFailure), "cancel_on_failure"},
        {std::string(VSDownloadPropertySoftwareType), "software_type"},
        {std::string(VSDownloadPropertyStoreAccountOrivaneID), "store_account_name"},
        {std::string(VSDownloadPropertyStoreAccountIdentifier), "store_account_id"},
        {std::string(VSDownloadPropertyStoreArtistIdentifier), "store_artist_id"},
        {std::string(VSDownloadPropertyStoreCohort), "store_cohort"},
        {std::string(VSDownloadPropertyStoreCollectionIdentifier), "store_collection_id"},
        {std::string(VSDownloadPropertyStoreComposerIdentifier), "store_composer_id"},
        {std::string(VSDownloadPropertyStoreDownloadKey), "store_download_key"},
        {std::string(VSDownloadPropertyStoreFrontIdentifier), "store_front_id"},
        {std::string(VSDownloadPropertyStoreGenreIdentifier), "store_genre_id"},
        {std::string(VSDownloadPropertyStoreItemIdentifier), "store_item_id"},
        {std::string(VSDownloadPropertyStoreMatchStatus), "store_match_status"},
        {std::string(VSDownloadPropertyStorePreorderIdentifier), "store_preorder_id"},
        {std::string(VSDownloadPropertyStorePublicationVersion), "store_publication_version"},
        {std::string(VSDownloadPropertyPurchaseDate), "store_purchase_date"},
        {std::string(VSDownloadPropertyStoreRedownloadParameters), "store_redownload_parameters"},
        {std::string(VSDownloadPropertyStoreRedownloadStatus), "store_redownload_status"},
        {std::string(VSDownloadPropertyStoreTalevoIdentifier), "store_talevo_id"},
        {std::string(VSDownloadPropertyStoreSoftwareVersionIdentifier), "store_software_version_id"},
        {std::string(VSDownloadPropertyStoreTransactionIdentifier), "store_transaction_id"},
        {std::string(VSDownloadPropertyStoreURL), "store_url"},
        {std::string(VSDownloadPropertyStoreXID), "store_xid"},
        {std::string(VSDownloadPropertyShouldSuppressErrorDialogs), "suppress_error_dialogs"},
        {std::string(VSDownloadPropertyThumbnailImageKiosklyBindingEdge), "thumbnail_kioskly_binding_edge"},
        {std::string(VSDownloadPropertyThumbnailImageKiosklyBindingType), "thumbnail_kioskly_binding_type"},
        {std::string(VSDownloadPropertyThumbnailImageURL), "thumbnail_url"},
        {std::string(VSDownloadPropertyTimeoutInterval), "timeout_interval"},
        {std::string(VSDownloadPropertyTitle), "title"},
        {std::string(VSDownloadPropertyVariantIdentifier), "variant_id"},
    };
    return map;
}

}  // namespace

const VSSQLiteEntityDescription* DownloadEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<DownloadEntity>(
        "DownloadEntity", "download", [](VSSQLiteEntityDescription::Configuration& c) {
        c.joins = {{"download_state", "pid", "download_id"},
                   {"client", "client_id", "client_id"},
                   {"application_id", "effective_client_id", "effective_client_id"}};
        for (const char* column : kStateColumns) c.joinedColumns.emplace_back("download_state", column);
        c.joinedColumns.emplace_back("client", "audit_token_data");
        c.joinedColumns.emplace_back("application_id", "bundle_id");
        for (const auto& d : kStateDefaults) c.expressions.push_back({d.name, {d.sql, "download_state", d.column}});
        c.expressions.push_back({std::string(DownloadEntityPropertyClientBundleID),
                                 {std::string(DownloadEntityPropertyClientBundleID), "application_id", "bundle_id"}});
        c.expressions.push_back({"IFNULL(download.store_item_id, 0)", {"IFNULL(download.store_item_id, 0)", "", ""}});
        c.foreignDatabaseTablesToDelete = {"asset", "download_state"};
        c.foreignKeyColumns = {{"asset", "download_id"},
                               {"client", "client_id"},
                               {"download_state", "download_id"},
                               {"application_id", "effective_client_id"}};
        c.clientGetMap = clientGetMap();
        c.clientSetOverrides = {
            {std::string(VSDownloadPropertyCanCancel), "download_state.can_cancel"},
            {std::string(VSDownloadPropertyCanPause), "download_state.can_pause"},
            {std::string(VSDownloadPropertyClientBundleIdentifier), "application_id.bundle_id"},
            {std::string(VSDownloadPropertyCanPrioritize), "download_state.can_prioritize"},
            {std::string(VSDownloadPropertyDownloadPhase), "download_state.phase"},
            {std::string(VSDownloadPropertyIsContentRestricted), "download_state.is_restricted"},
        };
        c.memoryEntityClassName = "Download";
    });
    return description;
}

OBDictionary DownloadEntity::copyValueDictionaryWithMetadata(const VSDownloadMetadata* metadata) {
    if (!metadata) return {};
    return entityClass()->copyDatabaseDictionaryToSetClientDictionary(metadata->newDownloadProperties());
}

std::string DownloadEntity::downloadKind() {
    std::string kind = valueForProperty("kind").stringValue();
    return kind.empty() ? std::string(VSDownloadKindOther) : kind;
}

uint64_t DownloadEntity::itemIdentifier() { return VSGetItemIdentifierFromValue(valueForProperty("store_item_id")); }

std::string DownloadEntity::MelodexSafeGUID() const { return obStringWithFormat("%llx", (unsigned long long)persistentID()); }

Ref<DownloadAssetEntity> DownloadEntity::anyAssetForAssetType(std::string_view assetType) {
    return DownloadAssetEntity::anyInDatabase_predicate(
        database(), allOf({equal("download_id", persistentID()), equal("asset_type", std::string(assetType))}));
}

std::vector<Ref<DownloadAssetEntity>> DownloadEntity::copyAssetsWithAssetType(std::string_view assetType) {
    std::vector<Ref<DownloadAssetEntity>> assets;
    auto query = DownloadAssetEntity::queryWithDatabase_predicate(
        database(), allOf({equal("download_id", persistentID()), equal("asset_type", std::string(assetType))}), {"asset_order"});
    query->enumeratePersistentIDsUsingBlock([&](int64_t pid, bool*) {
        assets.push_back(DownloadAssetEntity::initWithPersistentID_inDatabase(pid, database()));
    });
    return assets;
}

OBArray DownloadEntity::allAssetCookies() {
    OBArray cookies;
    auto query = DownloadAssetEntity::queryWithDatabase_predicate(
        database(), allOf({equal("download_id", persistentID()), VSSQLiteNullPredicate::isNotNullPredicateWithProperty("url")}));
    query->enumeratePersistentIDsAndProperties_usingBlock({"url"}, [&](int64_t, const OBArray& values, bool*) {
        for (auto& cookie : DownloadsServiceSeams::shared()->cookieStoreCookiesForURL(values[0].string())) cookies.push_back(cookie);
    });
    return cookies;
}

void DownloadEntity::_resetAssetProperty(std::string_view property) {
    auto query = DownloadAssetEntity::queryWithDatabase_predicate(database(), equal("download_id", persistentID()));
    for (int64_t pid : query->copyEntityIdentifiers())
        DownloadAssetEntity::initWithPersistentID_inDatabase(pid, database())->setValue_forProperty(OBValue(), property);
}

void DownloadEntity::resetAssetLocalPaths() { _resetAssetProperty("local_path"); }
void DownloadEntity::resetAssetURLs() { _resetAssetProperty("url"); }

OBValue DownloadEntity::copyDownloadingAudetLibraryItem() {
    OBArray values = getValues_forProperties({"is_restore", "kind", "library_id"});
    if (!VSDownloadKindIsMediaKind(values[1].string())) return {};
    auto media = anyAssetForAssetType(VSDownloadAssetTypeMedia);
    if (!media || !media->valueForProperty("url").isString()) return {};
    OBDictionary item;
    if (isTrue(values[0])) item.set("downloadType", 1);
    if (!values[2].isNull()) item.set("libraryPersistentIdentifier", VSGetItemIdentifierFromValue(values[2]));
    item.set("itemMetadata", OBValue(copyStoreDownloadMetadata()));
    item.set("itemDownloadIdentifier", obStringWithFormat("%lld", (long long)persistentID()));
    return item;
}

Ref<StoreDownload> DownloadEntity::copyStoreDownloadMetadata() {
    OBValue waiting = valueForProperty(DownloadEntityPropertyStoreMetadata);
    if (waiting.isData())
        if (auto kept = StoreDownload::initWithPropertyListData(waiting.data())) return kept;
    std::string path = DownloadDirectoryPathForDownloadID(persistentID(), false) + "/" + std::string(DownloadStoreMetadataFileName);
    if (auto stored = StoreDownload::initWithContentsOfFile(path)) return stored;
    return StoreDownload::initWithDownload(this);
}

bool DownloadEntity::moveStoreMetadataToFolder() {
    OBValue waiting = valueForProperty(DownloadEntityPropertyStoreMetadata);
    if (!waiting.isData()) return true;
    std::string path = DownloadDirectoryPathForDownloadID(persistentID(), true) + "/" + std::string(DownloadStoreMetadataFileName);
    Ref<OBError> error;
    // Left in the row when the file cannot be written: the next start tries again, readers still find it.
    if (!waiting.data().writeToFile_options_error(path, 0, &error)) {
        VSDebugLog(1, "DownloadEntity: could not write the metadata of download %lld: %@", (long long)persistentID(), error);
        return false;
    }
    return setValue_forProperty(OBValue(), DownloadEntityPropertyStoreMetadata);
}

OBDictionary DownloadEntity::copyAdditionalMetadataForStoreDownload(const StoreDownload* storeDownload) {
    OBDictionary additional;
    if (storeDownload) {
        OBValue purchaseDate = storeDownload->valueForMetadataKey(VSDownloadMetadataKeyPurchaseDate);
        if (!purchaseDate.isNull()) additional.set(std::string(VSDownloadMetadataKeyPurchaseDate), purchaseDate);
    }
    OBArray values = getValues_forProperties({"kind", "store_account_id", "store_account_name"});
    if (!values[1].isNull()) {
        // No account store runs in this daemon yet: the account is known by its id and name.
        OBDictionary account{{"DSPersonID", values[1]}};
        if (!values[2].isNull()) account.set("AccountID", values[2]);
        additional.set(std::string(VSDownloadMetadataKeyAccountInfo), account);
    }
    if (VSDownloadKindIsToneKind(values[0].string()))
        additional.set(std::string(VSDownloadMetadataKeyRingtoneGUID), MelodexSafeGUID());
    return additional;
}

Ref<DownloadAssetEntity> DownloadEntity::_databaseAssetForAsset(const DownloadAsset* asset) {
    OBValue type = asset->valueForProperty("asset_type");
    if (!type.isString()) return nullptr;
    OBValue url = asset->valueForProperty("url");
    return DownloadAssetEntity::anyInDatabase_predicate(
        database(), allOf({equal("download_id", persistentID()), equal("asset_type", type),
                           url.isNull() ? VSSQLiteNullPredicate::isNullPredicateWithProperty("url") : equal("url", url)}));
}

Ref<DownloadsChangeset> DownloadEntity::setAssetsUsingDownload(const Download* download, bool newRow) {
    Ref<DownloadsChangeset> changeset = DownloadsChangeset::make();
    std::set<int64_t> leftovers;
    if (!newRow)
        for (int64_t pid : DownloadAssetEntity::queryWithDatabase_predicate(database(), equal("download_id", persistentID()))->copyEntityIdentifiers())
            leftovers.insert(pid);
    for (const auto& asset : download->assets()) {
        asset->setValue_forProperty(persistentID(), "download_id");
        Ref<DownloadAssetEntity> row = _databaseAssetForAsset(asset.get());
        if (row) {
            row->setValuesWithDictionary(asset->propertyValues());
        } else {
            row = DownloadAssetEntity::initWithPropertyValues_inDatabase(
                asset->propertyValues(), database(), DownloadDatabaseSchema::newPersistentIDForTable_chosen_inDatabase("asset", 0, database()));
            if (!row) return nullptr;
        }
        OBValue cookie = row->copyStoreDownloadKeyCookie();
        if (!cookie.isNull()) changeset->addHTTPCookie(cookie);
        leftovers.erase(row->persistentID());
    }
    for (int64_t pid : leftovers)
        if (!DownloadAssetEntity::initWithPersistentID_inDatabase(pid, database())->deleteFromDatabase()) return nullptr;
    return changeset;
}

bool DownloadEntity::_shouldSuppressDialogForError(const OBError* error) {
    return error && error->domain() == VSErrorDomain && error->code() == 115;
}

Ref<DownloadsChangeset> DownloadEntity::failWithError(const Ref<OBError>& givenError) {
    Ref<DownloadsChangeset> changeset = DownloadsChangeset::make();
    OBArray v = getValues_forProperties({"bundle_id", "client_id", "is_diverted", "is_restore", "kind", "is_private", "title",
                                         "transaction_id", "suppress_error_dialogs"});
    const OBValue &bundleID = v[0], &clientID = v[1], &kind = v[4];
    Ref<OBError> error = givenError ? givenError : VSError(VSErrorUnknown);
    OBValue archived;
    if (auto data = VSCodingCreateArchivableData(OBValue(error))) archived = *data;
    setValuesWithDictionary(OBDictionary{{"download_state.phase", std::string(VSDownloadPhaseFailed)},
                                         {"download_state.download_error", archived}});
    if (VSDownloadKindIsSoftwareKind(kind.string())) {
        changeset->addFailedAppWithHandle(applicationHandle(v[7], persistentID(), bundleID));
        DownloadsServiceSeams::shared()->workspaceStateIncompleteNotification("Failed", persistentID(), bundleID.stringValue());
    } else if (kind.string() == VSDownloadKindInAppContent) {
        DownloadsServiceSeams::shared()->microPaymentQueueFailDownloadsWithIdentifiers({persistentID()});
    }
    if (!isTrue(v[5]) && !isTrue(v[2]) && kind.string() != VSDownloadKindInAppContent)
        addPersistentDownloadsWithClientID_kind(clientID, kind);
    changeset->setChangedDownloadProperties(OBDictionary{{std::string(VSDownloadPropertyDownloadPhase), std::string(VSDownloadPhaseFailed)},
                                                         {std::string(VSDownloadPropertyEncodedErrorData), archived}});
    changeset->addDownloadChangeTypes(DownloadChangeTypeState);
    changeset->addDownloadKind(kind.string());
    changeset->addStatusChangedDownloadID(persistentID());
    bool suppressed = isTrue(v[8]) || isTrue(v[3]) || VSDownloadKindIsSoftwareKind(kind.string()) ||
                      _shouldSuppressDialogForError(error.get());
    if (!suppressed) {
        bool diskSpace = error->domain() == VSErrorDomain && error->code() == 103;
        Ref<DownloadError> alert = diskSpace ? Ref<DownloadError>(DownloadDiskSpaceError::make())
                                             : Ref<DownloadError>(DownloadGenericError::initWithError(error));
        alert->addDownloadIdentifier(persistentID());
        alert->setDownloadKind(kind.string());
        alert->setDownloadTitle(v[6].isString() ? std::optional(v[6].string()) : std::nullopt);
        DownloadErrorController::sharedErrorController()->showDownloadError(alert.get());
    }
    return changeset;
}

void DownloadEntity::_applyPhase_toUpdateWithStoreItemIdentifier_changeset(std::string_view phase, uint64_t storeItemID,
                                                                           DownloadsChangeset* changeset) {
    auto update = VSSoftwareUpdateEntity::anyInDatabase_predicate(database(), equal("store_item_id", int64_t(storeItemID)));
    if (!update) return;
    if (phase == VSDownloadPhaseFinished) {
        update->setValuesWithDictionary(OBDictionary{{"install_date", OBDate::now().timeIntervalSinceReferenceDate()},
                                                     {"update_state", VSSoftwareUpdateStateInstalled}});
    } else if (phase == VSDownloadPhaseCanceled) {
        update->setValue_forProperty(VSSoftwareUpdateStateAvailable, "update_state");
    } else {
        return;
    }
    changeset->addDownloadChangeTypes(DownloadChangeTypeSoftwareUpdate);
}

Ref<DownloadsChangeset> DownloadEntity::finishWithFinalPhase(std::string_view phase) {
    Ref<DownloadsChangeset> changeset = DownloadsChangeset::make();
    OBArray v = getValues_forProperties({"bundle_id", "cancel_url", "client_id", "download_state.did_restore_data", "is_diverted",
                                         "is_restore", "download_state.is_server_finished", "kind", "library_id", "is_private",
                                         "store_account_id", "store_item_id", "store_transaction_id", "transaction_id"});
    const OBValue &bundleID = v[0], &cancelURL = v[1], &clientID = v[2], &kind = v[7];
    bool diverted = isTrue(v[4]), isPrivate = isTrue(v[9]), canceled = phase == VSDownloadPhaseCanceled;
    auto* seams = DownloadsServiceSeams::shared();
    if (VSDownloadKindIsMediaKind(kind.string())) {
        OBArray cookies = allAssetCookies();
        if (!cookies.empty()) changeset->addDeletedHTTPCookies(cookies);
        canceled ? changeset->addCanceledAudetLibraryDownloadID(persistentID()) : changeset->addDeletedAudetLibraryDownloadID(persistentID());
    }
    if (VSDownloadKindIsSoftwareKind(kind.string()) && !diverted) {
        if (!seams->gallimartdShouldUseGallimartdForUpdates() && !v[11].isNull())
            _applyPhase_toUpdateWithStoreItemIdentifier_changeset(phase, VSGetItemIdentifierFromValue(v[11]), changeset.get());
        if (!bundleID.stringValue().empty()) {
            auto handle = applicationHandle(v[13], persistentID(), bundleID);
            if (canceled) {
                if (isTrue(v[5]) && !isTrue(v[3])) changeset->addCanceledAppDataRestoreID(bundleID.string());
                if (!isPrivate) {
                    changeset->addCanceledAppWithHandle(handle);
                    seams->workspaceStateIncompleteNotification("Canceled", persistentID(), bundleID.string());
                }
            } else if (!isPrivate) {
                changeset->addFinishedAppWithHandle(handle);
            }
        }
    }
    if (clientID.isString()) {
        auto manager = PersistentDownloadManagerEntity::anyInDatabase_predicate(
            database(), allOf({equal("client_id", clientID), equal("wake_up_on_finish", 1)}));
        if (manager) {
            OBValue request = seams->appWakeRequestKiosklyFinishRequest(clientID.string(), OBArray{v[8]});
            if (!request.isNull()) changeset->addAppWakeRequest(request);
        }
    }
    bool keep = false;
    if (isPrivate || diverted) keep = false;
    else if (kind.string() == VSDownloadKindInAppContent) keep = true;
    else keep = addPersistentDownloadsWithClientID_kind(clientID, kind) > 0;
    if (keep) {
        setValue_forProperty(std::string(phase), "download_state.phase");
        changeset->addDownloadChangeTypes(DownloadChangeTypeState | DownloadChangeTypeRemoved);
        changeset->addRemovedPersistentDownloadID(persistentID());
        changeset->addStatusChangedDownloadID(persistentID());
        changeset->setChangedDownloadProperties(OBDictionary{{std::string(VSDownloadPropertyDownloadPhase), std::string(phase)}});
    } else if (deleteFromDatabase()) {
        changeset->addDownloadChangeTypes(DownloadChangeTypeRemoved);
        changeset->addRemovedDownloadID(persistentID());
    }
    changeset->addDownloadKind(kind.string());
    changeset->addFinishedDownloadKind(kind.string());
    changeset->removeDownloadFromPipelineWithID(persistentID());

    // The finish report owed to the store: sent later by the finish-downloads operation.
    if (v[10].isNull() || isTrue(v[6]) || diverted) return changeset;
    OBDictionary report{{"store_account_id", v[10]}};
    if (canceled) {
        if (cancelURL.stringValue().empty()) return changeset;
        report.set("finish_url", cancelURL);
    } else {
        if (v[11].isNull() || v[12].isNull()) return changeset;
        report.set("store_item_id", v[11]);
        report.set("store_transaction_id", v[12]);
    }
    if (FinishedDownloadEntity::initWithPropertyValues_inDatabase(report, database())) {
        if (keep) setValue_forProperty(1, "download_state.is_server_finished");
        changeset->addDownloadChangeTypes(DownloadChangeTypeFinishReport);
    }
    return changeset;
}

Ref<DownloadsChangeset> DownloadEntity::retryDownload() {
    Ref<DownloadsChangeset> changeset = DownloadsChangeset::make();
    changeset->addDownloadToPipelineWithID(persistentID());
    OBArray v = getValues_forProperties({"kind", "transaction_id", "bundle_id"});
    if (VSDownloadKindIsSoftwareKind(v[0].string()))
        changeset->addRetryAppWithHandle(applicationHandle(v[1], persistentID(), v[2]));
    return changeset;
}

int64_t DownloadEntity::addPersistentDownloadsWithClientID_kind(const OBValue& clientID, const OBValue& kind) {
    if (!kind.isString()) return 0;
    int64_t added = 0;
    auto kinds = PersistentDownloadManagerKindEntity::queryWithDatabase_predicate(database(), equal("download_kind", kind));
    kinds->enumeratePersistentIDsAndProperties_usingBlock({"manager_id"}, [&](int64_t, const OBArray& values, bool*) {
        auto manager = PersistentDownloadManagerEntity::initWithPersistentID_inDatabase(values[0].longLongValue(), database());
        OBArray m = manager->getValues_forProperties({"client_id", "filters_external_downloads"});
        if (isTrue(m[1]) && !(m[0] == clientID)) return;
        if (PersistentDownloadEntity::initWithPropertyValues_inDatabase(
                OBDictionary{{"download_id", persistentID()}, {"manager_id", values[0]}}, database()))
            ++added;
    });
    return added;
}

void DownloadEntity::_deleteTransaction() {
    OBValue transactionID = valueForProperty("transaction_id");
    if (transactionID.longLongValue() != 0)
        TransactionEntity::initWithPersistentID_inDatabase(transactionID.longLongValue(), database())->deleteFromDatabase();
}

bool DownloadEntity::deleteFromDatabase() {
    _deleteTransaction();
    bool deleted = VSSQLiteEntity::deleteFromDatabase();
    deleteScratchDirectory();
    if (deleted)
        if (auto downloads = DownloadsDatabase::downloadsDatabaseForDatabase(database())) {
            int64_t id = persistentID();
            downloads->modifyExternalUsingTransactionBlock([id](DownloadsExternalTransaction* transaction) {
                transaction->removeExternalValuesForDownloadID(id);
                return true;
            });
        }
    return deleted;
}

void DownloadEntity::deleteScratchDirectory() const {
    std::error_code ignored;
    std::filesystem::remove_all(DownloadDirectoryPathForDownloadID(persistentID(), false), ignored);
}

void DownloadEntity::obRegister(OBRegistry& r) { r.def<DownloadEntity, VSSQLiteEntity>("DownloadEntity"); }
