#include "vendord/downloads/queue/StoreDownload.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDateFormatter.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBTimeZone.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/database/DownloadEntity.h"

#include <algorithm>

OB_REGISTERS(StoreDownload);

namespace {

const std::string kClassName = "StoreDownload";

bool hasHost(const std::string& url) {
    Ref<OBURL> parsed = url.empty() ? nullptr : OBURL::URLWithString(url);
    return parsed && !parsed->host().value_or("").empty();
}

Ref<DownloadAsset> storeAssetForURL(const std::string& url, std::string_view type) {
    Ref<VSURLRequestProperties> request = VSURLRequestProperties::initWithURL(url);
    request->setMelodexStoreRequest(true);
    Ref<DownloadAsset> asset = DownloadAsset::initWithURLRequestProperties(request.get());
    asset->setValue_forProperty(std::string(type), "asset_type");
    return asset;
}

// Values the store sends with application downloads for the application-install service only.
constexpr std::string_view kBanrixAttribution = "VSDownloadMetadataKeyBanrixAttribution";
constexpr std::string_view kBanrixConversionDate = "VSDownloadMetadataKeyBanrixConversionDate";
constexpr std::string_view kBanrixImpressionDate = "VSDownloadMetadataKeyBanrixImpressionDate";
constexpr std::string_view kHasMessagesExtension = "VSDownloadMetadataKeyHasMessagesExtension";
constexpr std::string_view kLaunchProhibited = "VSDownloadMetadataKeyLaunchProhibited";
constexpr std::string_view kMessagesArtworkURL = "VSDownloadMetadataKeyMessagesArtworkURL";
constexpr std::string_view kRating = "VSDownloadMetadataKeyRating";

// How a job activity takes a value: as the store gave it, as a number, as a flag, as an address's text, as a date.
enum class JobForm { Plain, Number, Flag, String, Text, Date };

// A date the store wrote as text, read by a formatter of its own (lenient, GMT); none when unreadable.
OBValue _newDateFromString(const std::string& text) {
    Ref<OBDateFormatter> formatter = OBDateFormatter::make();
    formatter->setDateFormat("yyyy-MM-dd'T'HH:mm:ss'Z'");
    formatter->setLenient(true);
    formatter->setTimeZone(OBTimeZone::timeZoneForSecondsFromGMT(0));
    std::optional<OBDate> date = formatter->dateFromString(text);
    return date ? OBValue(*date) : OBValue();
}

bool isDigits(const std::string& text) {
    return !text.empty() && text.size() <= 19 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value in the form the activity takes, or none when the stored value has another form.
OBValue jobValue(const OBValue& value, JobForm form) {
    switch (form) {
    case JobForm::Plain: return value;
    case JobForm::Number:
        if (value.isNumber()) return value;
        return value.isString() && isDigits(value.string()) ? OBValue(int64_t(std::stoll(value.string()))) : OBValue();
    case JobForm::Flag:
        if (value.isNumber()) return OBValue(value.boolValue());
        return value.isString() ? OBValue(value.boolValue()) : OBValue();
    case JobForm::String: return value.isString() ? value : OBValue();
    case JobForm::Text:
        if (value.isString()) return value;
        return value.isInteger() ? OBValue(std::to_string(value.longLongValue())) : OBValue();
    case JobForm::Date:
        if (value.isDate()) return value;
        return value.isString() ? _newDateFromString(value.string()) : OBValue();
    }
    return OBValue();
}

struct JobField {
    std::string_view setter;
    std::string_view key;
    JobForm form;
};

}  // namespace

void StoreDownload::sendToJobRecord(OBObject* record, std::string_view setter, const OBValue& value) {
    if (record && !value.isNull() && obRespondsToSelector(record, obSel(setter))) obSendBoxed(record, obSel(setter), {value});
}

Ref<OBObject> StoreDownload::copyJobActivity() const {
    OBClass* activityClass = obClassNamed("XMDJobActivity");
    Ref<OBObject> activity = activityClass ? activityClass->makeInstance() : nullptr;
    if (!activity) return nullptr;
    if (obRespondsToSelector(activity.get(), obSel("init"))) obSendBoxed(activity.get(), obSel("init"));
    static const JobField fields[] = {
        {"setArtistID:", VSDownloadMetadataKeyArtistIdentifier, JobForm::Number},
        {"setArtistName:", VSDownloadMetadataKeyArtistName, JobForm::Plain},
        {"setBundleID:", VSDownloadMetadataKeyBundleIdentifier, JobForm::Plain},
        {"setBuyParams:", VSDownloadMetadataKeyRedownloadActionParameters, JobForm::Plain},
        {"setCancelDownloadURL:", VSDownloadMetadataKeyCancelDownloadURL, JobForm::String},
        {"setCollectionName:", VSDownloadMetadataKeyCollectionName, JobForm::Plain},
        {"setExplicitContent:", VSDownloadMetadataKeyExplicitContent, JobForm::Flag},
        {"setGenre:", VSDownloadMetadataKeyGenre, JobForm::Plain},
        {"setGenreID:", VSDownloadMetadataKeyGenreIdentifier, JobForm::Number},
        {"setItemID:", VSDownloadMetadataKeyItemIdentifier, JobForm::Number},
        {"setKind:", VSDownloadMetadataKeyKind, JobForm::Plain},
        {"setHasMessagesExtension:", kHasMessagesExtension, JobForm::Flag},
        {"setLaunchProhibited:", kLaunchProhibited, JobForm::Flag},
        {"setMessagesArtworkURL:", kMessagesArtworkURL, JobForm::String},
        {"setPurchaseDate:", VSDownloadMetadataKeyPurchaseDate, JobForm::Date},
        {"setReleaseDate:", VSDownloadMetadataKeyReleaseDate, JobForm::Date},
        {"setStoreDownloadKey:", VSDownloadMetadataKeyDownloadKey, JobForm::Plain},
        {"setStoreTransactionID:", VSDownloadMetadataKeyTransactionIdentifier, JobForm::Plain},
        {"setSoftwareIconNeedsShine:", VSDownloadMetadataKeyArtworkIsPrerendered, JobForm::Flag},
        {"setThumbnailURL:", VSDownloadMetadataKeyThumbnailImageURL, JobForm::String},
        {"setTitle:", VSDownloadMetadataKeyTitle, JobForm::Plain},
        // Set only when the stored value has the form the service reads.
        {"setBetaExternalVersionIdentifier:", VSDownloadMetadataKeyBetaExternalVersionIdentifier, JobForm::Number},
        {"setBundleVersion:", VSDownloadMetadataKeyBundleVersion, JobForm::String},
        {"setCancelIfDuplicate:", VSDownloadMetadataKeyCancelIfDuplicate, JobForm::Flag},
        {"setIsPurchasedRedownload:", VSDownloadMetadataKeyIsPurchaseRedownload, JobForm::Flag},
        {"setBanrixAttribution:", kBanrixAttribution, JobForm::Number},
        {"setBanrixConversionDate:", kBanrixConversionDate, JobForm::Date},
        {"setBanrixImpressionDate:", kBanrixImpressionDate, JobForm::Date},
        {"setIsInQueue:", VSDownloadPropertyIsInStoreQueue, JobForm::Flag},
        {"setStorefront:", VSDownloadMetadataKeyStoreFrontID, JobForm::Text},
        {"setSoftwareVersionExternalIdentifier:", VSDownloadMetadataKeySoftwareExternalVersionID, JobForm::Number},
        {"setStoreCohort:", VSDownloadMetadataKeyStoreCohort, JobForm::String},
        {"setVariantID:", VSDownloadMetadataKeyVariantIdentifier, JobForm::String},
    };
    for (const JobField& field : fields) sendToJobRecord(activity.get(), field.setter, jobValue(valueForMetadataKey(field.key), field.form));
    const OBValue rating = valueForMetadataKey(kRating);
    if (rating.isDictionary()) {
        sendToJobRecord(activity.get(), "setRatingLabel:", jobValue(rating["label"], JobForm::String));
        sendToJobRecord(activity.get(), "setRatingRank:", rating["rank"].isNumber() ? rating["rank"] : OBValue());
    }
    OBArray jobAssets;
    for (const Ref<DownloadAsset>& asset : assets())
        if (Ref<OBObject> jobAsset = asset->copyJobAsset()) jobAssets.push_back(OBValue(jobAsset));
    sendToJobRecord(activity.get(), "setAssets:", OBValue(std::move(jobAssets)));
    return activity;
}

Ref<StoreDownload> StoreDownload::initWithDictionary(OBDictionary dictionary) {
    Ref<StoreDownload> record = adopt(new StoreDownload());
    for (const auto& [key, value] : dictionary) record->setValue_forMetadataKey(value, key);
    return record;
}

Ref<StoreDownload> StoreDownload::initWithContentsOfFile(const std::string& path) {
    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    return plist.isDictionary() ? initWithDictionary(plist.dictionary()) : nullptr;
}

Ref<StoreDownload> StoreDownload::initWithPropertyListData(const OBData& data) {
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, nullptr);
    return plist.isDictionary() ? initWithDictionary(plist.dictionary()) : nullptr;
}

Ref<StoreDownload> StoreDownload::initWithDownload(DownloadEntity* download) {
    Ref<StoreDownload> record = initWithDictionary({});
    if (!download) return record;
    const auto& table = downloadPropertyTable();
    std::vector<std::string> columns;
    for (const auto& entry : table) columns.push_back(DownloadEntity::entityClass()->databasePropertyToGetClientProperty(entry.downloadProperty));
    OBArray values = download->getValues_forProperties(columns);
    if (VSDownloadKindIsPodcastKind(values[0].stringValue())) record->setKeyStyle(1);
    for (size_t i = 0; i < table.size(); ++i) {
        const OBValue& value = values[i];
        OBValue applied = value;
        switch (table[i].conversion) {
        case VSDownloadMetadataConversion::Clearing: break;
        case VSDownloadMetadataConversion::BoolAlways: applied = value.boolValue(); break;
        case VSDownloadMetadataConversion::Bool:
            if (value.isNull()) continue;
            applied = value.boolValue();
            break;
        case VSDownloadMetadataConversion::Date:
            if (!value.isNumber()) continue;
            applied = OBDate::withTimeIntervalSinceReferenceDate(value.doubleValue());
            break;
        case VSDownloadMetadataConversion::Identifier: {
            uint64_t identifier = VSGetItemIdentifierFromValue(value);
            if (!identifier) continue;
            applied = OBValue(identifier);
            break;
        }
        default:
            if (value.isNull()) continue;
        }
        record->setValue_forMetadataKey(applied, table[i].metadataKey);
    }
    return record;
}

std::optional<OBData> StoreDownload::copyPropertyListData(Ref<OBError>* outError) const {
    std::lock_guard guard(_encodedLock);
    if (_encoded && _encoded->first == changeCount()) return _encoded->second;
    std::optional<OBData> data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(dictionary()), OBPropertyListBinaryFormat_v1_0, 0, outError);
    if (data) _encoded.emplace(changeCount(), *data);
    return data;
}

OBDictionary StoreDownload::downloadRowValues() const {
    std::lock_guard guard(_encodedLock);
    if (!_rowValues || _rowValues->first != changeCount()) _rowValues.emplace(changeCount(), DownloadEntity::copyValueDictionaryWithMetadata(this));
    return _rowValues->second;
}

bool StoreDownload::writeToFile_options_error(const std::string& path, uint64_t options, Ref<OBError>* outError) const {
    auto data = copyPropertyListData(outError);
    return data && data->writeToFile_options_error(path, options, outError);
}

OBValue StoreDownload::matchedStatus() const {
    OBValue status = valueForMetadataKey(VSDownloadMetadataKeyMatchedStatus);
    return status.isNumber() ? status : OBValue();
}

OBValue StoreDownload::redownloadedStatus() const {
    OBValue status = valueForMetadataKey(VSDownloadMetadataKeyRedownloadedStatus);
    return status.isNumber() ? status : OBValue();
}

OBValue StoreDownload::purchaserAccountIdentifier() const { return valueForMetadataKey(VSDownloadMetadataKeyPurchaserAccountIdentifier); }
OBValue StoreDownload::downloaderAccountIdentifier() const { return valueForMetadataKey(VSDownloadMetadataKeyDownloaderAccountIdentifier); }
OBValue StoreDownload::familyAccountIdentifier() const { return valueForMetadataKey(VSDownloadMetadataKeyFamilyAccountIdentifier); }

OBDictionary StoreDownload::newDownloadProperties() const {
    OBDictionary properties = VSDownloadMetadata::newDownloadProperties();
    if (!matchedStatus().isNull()) properties.set(std::string(VSDownloadPropertyStoreMatchStatus), matchedStatus());
    if (!redownloadedStatus().isNull()) properties.set(std::string(VSDownloadPropertyStoreRedownloadStatus), redownloadedStatus());
    return properties;
}

std::optional<OBDictionary> StoreDownload::_newAssetPropertiesWithStoreDictionary_assetType(const OBValue& dictionary,
                                                                                           std::string_view assetType) const {
    OBValue url = dictionary[VSDownloadMetadataKeyURL];
    if (url.isNull()) url = dictionary[VSDownloadMetadataKeyURL2];
    if (!url.isString() || url.string().empty()) return std::nullopt;
    OBDictionary columns{{"asset_type", std::string(assetType)}, {"url", url}};
    if (dictionary[VSDownloadMetadataKeyDownloadKey].isString()) columns.set("store_download_key", dictionary[VSDownloadMetadataKeyDownloadKey]);
    OBValue extension = dictionary[VSDownloadMetadataKeyFileExtension];
    if (!extension.isString() && assetType == VSDownloadAssetTypeMedia) extension = dictionary["metadata"][VSDownloadMetadataKeyFileExtension];
    if (extension.isString()) columns.set("path_extension", extension);
    OBValue streamable = dictionary[VSDownloadMetadataKeyIsZipStreamable];
    if (streamable.isNull()) streamable = valueForMetadataKey(VSDownloadMetadataKeyIsZipStreamable);
    if (streamable.isNumber()) columns.set("is_zip_streamable", streamable);
    OBValue uncompressed = dictionary[VSDownloadMetadataKeyUncompressedSize];
    if (uncompressed.isNull()) uncompressed = valueForMetadataKey(VSDownloadMetadataKeyUncompressedSize);
    if (uncompressed.isNumber()) columns.set("uncompressed_size", int64_t(uncompressed.unsignedLongLongValue()));
    const OBValue& info = dictionary[VSDownloadMetadataKeyAssetInfo].isDictionary() ? dictionary[VSDownloadMetadataKeyAssetInfo] : dictionary;
    OBValue size = info[VSDownloadMetadataKeyAssetFileSize];
    if (size.isNumber()) columns.set("bytes_total", size);
    if (info[VSDownloadMetadataKeyAssetFlavor].isString()) columns.set("store_flavor", info[VSDownloadMetadataKeyAssetFlavor]);
    if (dictionary[VSDownloadMetadataKeyVariantIdentifier].isString())
        columns.set("variant_id", dictionary[VSDownloadMetadataKeyVariantIdentifier]);
    OBValue hashes, chunkSize;
    if (dictionary[VSDownloadMetadataKeyHashChunks].isDictionary()) {
        hashes = dictionary[VSDownloadMetadataKeyHashChunks][VSDownloadMetadataKeyHashChunkHashes];
        chunkSize = dictionary[VSDownloadMetadataKeyHashChunks][VSDownloadMetadataKeyHashChunkSize];
    } else if (dictionary[VSDownloadMetadataKeyMD5].isString()) {
        hashes = OBArray{dictionary[VSDownloadMetadataKeyMD5]};
        chunkSize = size;  // one chunk covers the whole file
    }
    if (chunkSize.isNumber()) columns.set("bytes_to_hash", chunkSize);
    if (hashes.isArray())
        if (auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(hashes, OBPropertyListBinaryFormat_v1_0, 0,
                                                                                             nullptr))
            columns.set("hash_array", *data);
    OBValue odr = dictionary[VSDownloadMetadataKeyInitialODRSize];
    columns.set("initial_odr_size", odr.isNumber() ? odr : OBValue());
    return columns;
}

std::vector<Ref<DownloadAsset>> StoreDownload::_newPrimaryAssetsWithAssetDictionary_assetType(const OBValue& dictionary,
                                                                                            std::string_view assetType) const {
    auto columns = _newAssetPropertiesWithStoreDictionary_assetType(dictionary, assetType);
    if (!columns) return {};
    if (dictionary["local-server-info"].isDictionary()) columns->set("is_local_cache_server", true);
    if (!columns->contains("path_extension") && !fileExtension().empty()) columns->set("path_extension", fileExtension());
    Ref<DownloadAsset> asset = DownloadAsset::make();
    // Set whole, so the explicit null of "initial_odr_size" stays a value: a row it is written
    // over loses the size it had.
    asset->setPropertyValues(std::move(*columns));
    return {asset};
}

std::vector<Ref<DownloadAsset>> StoreDownload::_newDeltaPackageAssetsWithAssetDictionary(const OBValue& dictionary) const {
    const OBValue& packages = dictionary[VSDownloadMetadataKeyDeltaPackages];
    if (!packages.isArray()) return {};
    OBValue application = VISoftwareMap::loadedMap()->applicationForBundleIdentifier(bundleIdentifier());
    if (!application.isDictionary() || application["accountDSID"].isNull()) return {};
    VSDebugLog(2, "[%@]: Enumerating delta packages for: %@", kClassName, bundleIdentifier());
    const OBValue& installedVariant = application["MelodexMetadataDictionary"][VSDownloadMetadataKeyVariantIdentifier];
    for (const auto& package : packages.array()) {
        if (!package.isDictionary()) continue;
        const OBValue& prior = package[VSDownloadMetadataKeyPriorVersionExternalIdentifier];
        if (application["versionIdentifier"].isNull() || !(application["versionIdentifier"] == prior)) continue;
        VSDebugLog(2, "[%@]: Found version match for %@: %@ -> %@", kClassName, bundleIdentifier(), application["versionIdentifier"], prior);
        const OBValue& variant = package[VSDownloadMetadataKeyVariantIdentifier];
        if (!(installedVariant == variant)) continue;
        VSDebugLog(2, "[%@]: Found variant match for %@: %@ -> %@", kClassName, bundleIdentifier(), installedVariant, variant);
        VSDebugLog(2, "[%@]: Found delta package for: %@", kClassName, bundleIdentifier());
        return _newPrimaryAssetsWithAssetDictionary_assetType(package, VSDownloadAssetTypeDeltaPackage);
    }
    return {};
}

std::vector<Ref<DownloadAsset>> StoreDownload::assets() const {
    std::vector<Ref<DownloadAsset>> assets;
    OBValue primary = primaryAssetDictionary();
    if (primary.isNull()) primary = OBValue(dictionary());
    if (!primary.isNull()) {
        assets = _newDeltaPackageAssetsWithAssetDictionary(primary);
        for (auto& asset : _newPrimaryAssetsWithAssetDictionary_assetType(primary, VSDownloadAssetTypeMedia)) assets.push_back(asset);
        for (size_t i = 0; i < assets.size(); ++i) assets[i]->setValue_forProperty(int64_t(i), "asset_order");
    }
    std::string kiosklyIcon;
    if (auto images = thumbnailImageCollection()) {
        OBArray icons = images->imagesForKind(VSItemArtworkKindKiosklyIcon);
        if (!icons.empty()) kiosklyIcon = icons.back()["url"].stringValue();
    }
    const std::pair<std::string, std::string_view> extras[] = {{fullSizeImageURL(), VSDownloadAssetTypeArtwork},
                                                              {podcastFeedURL(), VSDownloadAssetTypeXMLFeed},
                                                              {transitMapDataURL(), VSDownloadAssetTypeTransitMapsData},
                                                              {kiosklyIcon, VSDownloadAssetTypeKiosklyArtwork}};
    for (const auto& [url, type] : extras)
        if (hasHost(url)) assets.push_back(storeAssetForURL(url, type));
    return assets;
}

std::string StoreDownload::description() const {
    return obStringWithFormat("%@: %llu / %@", VSDownloadMetadata::description(), (unsigned long long)itemIdentifier(),
                              transactionIdentifier());
}

bool StoreDownload::isEqual(const OBObject* other) const {
    auto record = dynamic_cast<const StoreDownload*>(other);
    return record && record->itemIdentifier() == itemIdentifier() && record->transactionIdentifier() == transactionIdentifier();
}

void StoreDownload::obRegister(OBRegistry& r) {
    r.def<StoreDownload, VSDownloadMetadata>("StoreDownload").exposed("copyJobActivity", &StoreDownload::copyJobActivity);
}
