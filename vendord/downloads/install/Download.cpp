#include "vendord/downloads/install/Download.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSNetworkConstraints.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/system/PSDevice.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <algorithm>
#include <map>

OB_REGISTERS(Download);

namespace {

bool isFileOrMissingURL(const DownloadAsset* asset) {
    const OBValue& url = asset->valueForProperty("url");
    if (!url.isString()) return true;
    Ref<OBURL> parsed = OBURL::URLWithString(url.string());
    std::string scheme = parsed ? parsed->scheme().value_or("") : std::string();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return scheme == "file";
}

bool hasHost(const OBValue& url) {
    Ref<OBURL> parsed = url.isString() ? OBURL::URLWithString(url.string()) : nullptr;
    return parsed && !parsed->host().value_or("").empty();
}

Ref<VSDownloadPolicyRule> rule(int64_t sizeLimit, std::set<int64_t> networkTypes, int64_t powerStates, int64_t cellularStates) {
    auto r = VSDownloadPolicyRule::make();
    r->setDownloadSizeLimit(sizeLimit);
    r->setNetworkTypes(std::move(networkTypes));
    r->setPowerStates(powerStates);
    r->setCellularDataStates(cellularStates);
    return r;
}

}  // namespace

const VSSQLiteEntityDescription* Download::databaseEntityClass() const { return DownloadEntity::entityClass(); }

void Download::setDownloadPolicy(const VSDownloadPolicy* policy) { _downloadPolicy = policy ? policy->copy() : nullptr; }

Ref<Download> Download::initWithClientWyreDownload(const OBValue& dictionary) {
    Ref<Download> download = make();
    if (dictionary["0"].isInteger()) download->setDatabaseID(dictionary["0"].longLongValue());
    OBDictionary values;
    if (dictionary["1"].isDictionary()) values = DownloadEntity::copyDatabaseDictionaryToSetClientDictionary(dictionary["1"].dictionary());
    values.set(std::string(VSSQLEntityPropertyPersistentID), download->databaseID());
    download->setPropertyValues(std::move(values));
    if (dictionary["4"].isDictionary()) download->setExternalPropertyValues(dictionary["4"].dictionary());

    bool hasAssetEntry = dictionary["2"].isDictionary();
    size_t fileAssets = 0;
    bool anyExternal = false;
    for (const auto& [type, list] : dictionary["2"].dictionary()) {
        if (!list.isArray()) continue;
        for (const auto& element : list.array()) {
            if (!element.isDictionary()) continue;
            Ref<DownloadAsset> asset = DownloadAsset::initWithClientWyreAsset(element);
            asset->setValue_forProperty(type, "asset_type");
            asset->setValue_forProperty(int64_t(download->_assets.size()), "asset_order");
            if (isFileOrMissingURL(asset.get())) ++fileAssets;
            anyExternal = anyExternal || asset->valueForProperty("is_external").boolValue();
            download->_assets.push_back(asset);
        }
    }
    // Downloads whose every asset is a file already here need no network policy.
    bool noPolicy = !download->valueForExternalProperty(VSDownloadExternalPropertyPolicy).isNull() ||
                    (hasAssetEntry && fileAssets == download->_assets.size());
    if (!noPolicy) {
        download->_downloadPolicy =
            VSDownloadPolicy::initWithDownloadKind_URLBagType(download->valueForProperty("kind").stringValue(), anyExternal ? 2 : 0);
        if (download->valueForProperty("is_automatic").longLongValue() == 2)
            download->_downloadPolicy->unionPolicyRule(rule(VSDownloadSizeLimitNone, {VSNetworkTypeWiFi}, 0, 0).get());
    }
    return download;
}

bool Download::_setDatabasePropertiesWithExternalMetadata_error(const OBValue& metadata, int64_t* errorCode) {
    const std::string& kind = metadata["kind"].stringValue();
    if (kind == "software") setValue_forProperty(std::string(VSDownloadKindSoftwareApplication), "kind");
    else if (kind == "vpn-plugin") setValue_forProperty(std::string(VSDownloadKindVPNPlugin), "kind");
    else {
        *errorCode = 402;
        return false;
    }
    struct Field {
        const char* key;
        const char* column;
    };
    static const Field strings[] = {{"bundle-identifier", "bundle_id"}, {"bundle-version", "bundle_version"},
                                    {"subtitle", "artist_name"}, {"title", "title"}};
    for (const auto& field : strings)
        if (metadata[field.key].isString()) setValue_forProperty(metadata[field.key], field.column);
    if (metadata["has-messages-extension"].isNumber())
        setValue_forProperty(metadata["has-messages-extension"].boolValue(), "has_messages_extension");
    if (metadata["launch-prohibited"].isBool()) setValue_forProperty(metadata["launch-prohibited"], "launch_prohibited");
    if (metadata["UXKiosklyApp"].boolValue()) setValue_forProperty(std::string(VSDownloadSoftwareTypeKioskly), "software_type");
    bool complete = valueForProperty("title").isString() &&
                    (valueForProperty("kind").string() != VSDownloadKindSoftwareApplication || valueForProperty("bundle_id").isString());
    if (!complete) *errorCode = 402;
    return complete;
}

bool Download::_setAssetsWithExternalAssets_error(const OBArray& assets, int64_t* errorCode) {
    _assets.clear();
    for (const auto& element : assets)
        if (element.isDictionary())
            if (auto asset = DownloadAsset::initWithExternalManifestDictionary_validateVariants(element, false)) _assets.push_back(asset);
    if (_assets.empty()) *errorCode = 401;
    return !_assets.empty();
}

void Download::_setThumbnailImageWithExternalAssets(const OBArray& assets) {
    for (const auto& asset : assets) {
        const std::string& kind = asset["kind"].stringValue();
        if (kind == "display-image") {
            if (hasHost(asset["url"])) setValue_forProperty(asset["url"], "thumbnail_url");
            if (asset["needs-shine"].isBool()) setValue_forProperty(!asset["needs-shine"].boolValue(), "artwork_is_prerendered");
            if (asset["UXKiosklyBindingEdge"].isString())
                setValue_forProperty(asset["UXKiosklyBindingEdge"], "thumbnail_kioskly_binding_edge");
            if (asset["UXKiosklyBindingType"].isString())
                setValue_forProperty(asset["UXKiosklyBindingType"], "thumbnail_kioskly_binding_type");
        } else if (kind == "messages-display-image" && hasHost(asset["url"])) {
            setValue_forProperty(asset["url"], "messages_artwork_url");
        }
    }
}

void Download::_setAssetsWithExternalThinnedAssets(const OBArray& assets) {
    std::vector<Ref<DownloadAsset>> candidates;
    for (const auto& element : assets)
        if (element.isDictionary())
            if (auto asset = DownloadAsset::initWithExternalManifestDictionary_validateVariants(element, true)) candidates.push_back(asset);
    if (candidates.empty()) return;
    candidates.insert(candidates.end(), _assets.begin(), _assets.end());
    std::string productType = PSDevice::currentDevice()->propertyForKey("ProductType").stringValue();
    std::string compatible = PSDevice::currentDevice()->propertyForKey("CompatibleProductType").stringValue();
    std::map<std::string, Ref<DownloadAsset>> byType;
    for (const auto& asset : candidates) {
        Ref<DownloadAsset>& holder = byType[asset->valueForProperty("asset_type").stringValue()];
        const OBValue& variant = asset->valueForProperty("variant_id");
        bool takes = !holder || (!variant.isNull() && holder->valueForProperty("variant_id").isNull()) ||
                     (!compatible.empty() && holder->valueForProperty("variant_id").stringValue() == compatible &&
                      variant.stringValue() == productType);
        if (takes) holder = asset;
    }
    _assets.clear();
    for (auto& [type, asset] : byType) _assets.push_back(asset);
}

Ref<Download> Download::initWithExternalManifestDictionary(const OBValue& item) {
    Ref<Download> download = make();
    int64_t errorCode = 200;
    bool built = item.isDictionary() && item["metadata"].isDictionary() && item["assets"].isArray() &&
                 download->_setDatabasePropertiesWithExternalMetadata_error(item["metadata"], &errorCode) &&
                 download->_setAssetsWithExternalAssets_error(item["assets"].array(), &errorCode);
    if (built) {
        download->_setThumbnailImageWithExternalAssets(item["assets"].array());
        if (item["thinned-assets"].isArray()) download->_setAssetsWithExternalThinnedAssets(item["thinned-assets"].array());
        download->_downloadPolicy = VSDownloadPolicy::initWithDownloadKind_URLBagType(download->valueForProperty("kind").stringValue(), 2);
        download->setValue_forProperty(true, "download_state.can_cancel");
        return download;
    }
    if (auto data = VSCodingCreateArchivableData(OBValue(VSError(errorCode)))) download->setValue_forProperty(*data, "download_state.download_error");
    return download;
}

Ref<Download> Download::initWithStoreDownload(const StoreDownload* storeDownload) {
    Ref<Download> download = make();
    if (!storeDownload) return download;
    OBDictionary values = storeDownload->downloadRowValues();
    bool automatic = values["is_automatic"].boolValue();
    if (automatic) {
        for (auto [column, value] : {std::pair<const char*, OBValue>{"cancel_if_duplicate", true},
                                     {"suppress_error_dialogs", true}, {"priority", -1}})
            if (!values.contains(column)) values.set(column, value);
    }
    download->setPropertyValues(std::move(values));
    download->_assets = storeDownload->assets();
    OBValue constraints = storeDownload->valueForMetadataKey(VSDownloadMetadataKeyNetworkConstraints);
    std::string kind = download->valueForProperty("kind").stringValue();
    Ref<VSDownloadPolicy> policy;
    if (constraints.isDictionary()) {
        auto network = VSNetworkConstraints::make();
        network->setSizeLimitsWithStoreConstraintDictionary(constraints.dictionary());
        policy = VSDownloadPolicy::initWithNetworkConstraints(network.get());
    } else {
        policy = VSDownloadPolicy::initWithDownloadKind_URLBagType(kind, 0);
    }
    std::vector<Ref<VSDownloadPolicyRule>> rules = policy->policyRules();
    bool pluggedIn = storeDownload->valueForMetadataKey(VSDownloadMetadataKeyRequiresPluggedIn).boolValue();
    if (pluggedIn) rules.push_back(rule(VSDownloadSizeLimitDisabled, {}, 1, 0));
    if (automatic && !pluggedIn) rules.push_back(rule(VSDownloadSizeLimitNone, {}, 2, 2));
    if (automatic) rules.push_back(rule(VSDownloadSizeLimitNone, {}, 0, 2));
    if (automatic && download->valueForProperty("client_id").isNull()) {
        if (VSDownloadKindIsSoftwareKind(kind)) download->setValue_forProperty("com.orivane.Gallimart", "client_id");
        else if (VSDownloadKindIsEBookKind(kind)) download->setValue_forProperty("com.orivane.Folians", "client_id");
        else if (VSDownloadKindIsMediaKind(kind)) download->setValue_forProperty("com.orivane.Pocketmart", "client_id");
    }
    if (!rules.empty()) policy->setPolicyRules(std::move(rules));
    else if (policy->downloadKind().empty()) policy = nullptr;
    download->_downloadPolicy = policy;
    return download;
}

Ref<DownloadAsset> Download::anyAssetForAssetType(std::string_view assetType) const {
    for (const auto& asset : _assets)
        if (asset->valueForProperty("asset_type").string() == assetType) return asset;
    return nullptr;
}

Ref<DownloadAsset> Download::assetForAssetIdentifier(int64_t assetID) const {
    for (const auto& asset : _assets)
        if (asset->databaseID() == assetID) return asset;
    return nullptr;
}

Ref<StoreDownload> Download::copyStoreDownloadMetadata() const {
    return StoreDownload::initWithContentsOfFile(DownloadDirectoryPathForDownloadID(databaseID(), false) + "/MelodexMetadata.plist");
}

void Download::removeAssetsWithAssetType(std::string_view assetType) {
    std::erase_if(_assets, [&](const Ref<DownloadAsset>& asset) { return asset->valueForProperty("asset_type").string() == assetType; });
}

void Download::unionNetworkConstraints(const VSNetworkConstraints* constraints) {
    if (!constraints) return;
    if (!_downloadPolicy) _downloadPolicy = VSDownloadPolicy::make();
    VSNetworkTypeApplyBlock([&](int64_t type) {
        _downloadPolicy->unionPolicyRule(rule(constraints->sizeLimitForNetworkType(type), {type}, 0, 0).get());
    });
}

Ref<OBObject> Download::copyJobActivity() const {
    OBClass* jobClass = obClassNamed("XMDJobActivity");
    if (!jobClass) return nullptr;
    Ref<OBObject> job = jobClass->makeInstance();
    enum Type { Number, String, Bool, Date };
    struct Field {
        const char* key;
        const char* property;
        Type type;
    };
    static const Field fields[] = {
        {"artistID", "store_artist_id", Number}, {"artistName", "artist_name", String}, {"bundleID", "bundle_id", String},
        {"betaExternalVersionIdentifier", "beta_external_version_identifier", Number},
        {"bundleVersion", "bundle_version", String}, {"buyParameters", "store_redownload_parameters", String},
        {"cancelDownloadURL", "cancel_url", String}, {"cancelIfDuplicate", "cancel_if_duplicate", Bool},
        {"clientID", "client_id", String}, {"collectionName", "collection_name", String},
        {"isDeviceBasedLotwise", "is_device_based_lotwise", Bool}, {"enableExtensions", "enable_extensions", Number},
        {"explicitContent", "is_explicit", Bool}, {"isFromStore", "is_from_store", Bool}, {"isTVTemplate", "is_tv_template", Bool},
        {"genre", "genre_name", String}, {"genreID", "store_genre_id", Number}, {"isInQueue", "is_store_queued", Bool},
        {"isPurchasedRedownload", "is_redownload", Bool}, {"isRestore", "is_restore", Bool}, {"itemID", "store_item_id", Number},
        {"kind", "kind", String}, {"hasMessagesExtension", "has_messages_extension", Bool},
        {"launchProhibited", "launch_prohibited", Bool}, {"messagesArtworkURL", "messages_artwork_url", String},
        {"purchaseDate", "store_purchase_date", Date}, {"releaseDate", "release_date", Date},
        {"storeAccountID", "store_account_id", Number}, {"storeAccountName", "store_account_name", String},
        {"storeDownloadKey", "store_download_key", String}, {"storeTransactionID", "store_transaction_id", String},
        {"softwareIconNeedsShine", "artwork_is_prerendered", Bool},
        {"softwareVersionExternalIdentifier", "store_software_version_id", Number}, {"storeCohort", "store_cohort", String},
        {"thumbnailURL", "thumbnail_url", String}, {"title", "title", String}, {"variantID", "variant_id", String},
    };
    for (const auto& field : fields) {
        const OBValue& value = valueForProperty(field.property);
        bool typed = (field.type == Number && value.isNumber()) || (field.type == String && value.isString()) ||
                     (field.type == Bool && value.isNumber()) || (field.type == Date && (value.isDate() || value.isNumber()));
        if (!typed) continue;
        OBValue set = field.type == Bool ? OBValue(value.boolValue())
                      : field.type == Date && value.isNumber() ? OBValue(OBDate::withTimeIntervalSinceReferenceDate(value.doubleValue()))
                                                               : value;
        obSetValueForKey(job.get(), set, field.key);
    }
    if (!valueForProperty("store_front_id").stringValue().empty())
        obSetValueForKey(job.get(), valueForProperty("store_front_id").stringValue(), "storefront");
    if (databaseID() != 0) obSetValueForKey(job.get(), databaseID(), "divertedTrackingID");
    OBArray assets;
    for (const auto& asset : _assets)
        if (auto jobAsset = asset->copyJobAsset()) assets.push_back(OBValue(jobAsset));
    obSetValueForKey(job.get(), OBValue(assets), "assets");
    return job;
}

Ref<VSMemoryEntity> Download::copy() const {
    Ref<Download> other = make();
    copyValuesInto(other.get());
    other->_assets = _assets;
    other->_downloadPolicy = _downloadPolicy ? _downloadPolicy->copy() : nullptr;
    return other;
}

void Download::obRegister(OBRegistry& r) { r.def<Download, VSMemoryEntity>("Download"); }
