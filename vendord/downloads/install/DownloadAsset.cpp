/*
 * Builds asset records from three sources: a client's message, an item of an external manifest, or
 * the properties of a URL request. Each source is turned into values keyed by database column,
 * with DownloadAssetEntity doing the translation for client and request data. Manifest items are
 * the only ones that can be refused, as their kind, URL and device variants are checked first. In
 * the other direction, the stored values can be copied onto a job object whose class is looked up
 * at run time.
 */
#include "vendord/downloads/install/DownloadAsset.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/system/PSDevice.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"

#include <algorithm>

OB_REGISTERS(DownloadAsset);

namespace {

// An unknown or missing kind gives an empty view, which the manifest initializer takes as a reason
// to refuse the item.
std::string_view assetTypeForManifestKind(const std::string& kind) {
    if (kind == "full-size-image") return VSDownloadAssetTypeArtwork;
    if (kind == "software-package" || kind == "vpn-plugin-package") return VSDownloadAssetTypeMedia;
    if (kind == "kioskly-image") return VSDownloadAssetTypeKiosklyArtwork;
    if (kind == "transit-data") return VSDownloadAssetTypeTransitMapsData;
    if (kind == "asset-pack-manifest") return VSDownloadAssetTypeODRManifest;
    return {};
}

bool hasHost(const OBValue& url) {
    if (!url.isString()) return false;
    Ref<OBURL> parsed = OBURL::URLWithString(url.string());
    return parsed && !parsed->host().value_or("").empty();
}

bool contains(const OBArray& values, const std::string& value) {
    return std::find(values.begin(), values.end(), OBValue(value)) != values.end();
}

}  // namespace

const VSSQLiteEntityDescription* DownloadAsset::databaseEntityClass() const { return DownloadAssetEntity::entityClass(); }

// Reads "0" as the database id, "1" as client properties and "2" as an encoded request. A part
// that is missing or of the wrong type is skipped, so the result is never null but may hold few
// values.
Ref<DownloadAsset> DownloadAsset::initWithClientWyreAsset(const OBValue& dictionary) {
    Ref<DownloadAsset> asset = make();
    if (dictionary["0"].isInteger()) asset->setDatabaseID(dictionary["0"].longLongValue());
    OBDictionary values;
    if (dictionary["1"].isDictionary())
        values = DownloadAssetEntity::copyDatabaseDictionaryToSetClientDictionary(dictionary["1"].dictionary());
    // Request values are set after the client properties and therefore win where both name the
    // same column.
    if (auto request = VSURLRequestProperties::initWithWyreEncoding(dictionary["2"]))
        for (const auto& [key, value] : DownloadAssetEntity::copyDatabaseDictionaryWithRequestProperties(request.get()))
            values.set(key, value);
    asset->setPropertyValues(std::move(values));
    return asset;
}

// Returns null for an unknown kind, a URL without a host or, when variants are validated, an item
// meant for other devices. Callers must check the result.
Ref<DownloadAsset> DownloadAsset::initWithExternalManifestDictionary_validateVariants(const OBValue& dictionary, bool validateVariants) {
    std::string_view type = assetTypeForManifestKind(dictionary["kind"].stringValue());
    const OBValue& url = dictionary["url"];
    if (type.empty() || !hasHost(url)) return nullptr;
    std::string matchedVariant;
    // Artwork and map data are accepted whatever "variantIds" they carry.
    bool variantsApply = type == VSDownloadAssetTypeMedia || type == VSDownloadAssetTypeODRManifest;
    std::string productType = PSDevice::currentDevice()->propertyForKey("ProductType").stringValue();
    // An item without a "variantIds" array is taken to fit any device, and the comparison is also
    // skipped when the device's product type is unknown.
    if (variantsApply && !productType.empty() && dictionary["variantIds"].isArray()) {
        const OBArray& variants = dictionary["variantIds"].array();
        std::string compatible = PSDevice::currentDevice()->propertyForKey("CompatibleProductType").stringValue();
        // The exact product type is preferred over the compatible one. On a device "A1" compatible
        // with "B2", the list [B2, A1] matches "A1" and [B2] matches "B2", while [C3] matches
        // nothing.
        if (contains(variants, productType)) matchedVariant = productType;
        else if (!compatible.empty() && contains(variants, compatible)) matchedVariant = compatible;
        if (validateVariants && matchedVariant.empty()) return nullptr;
    }
    Ref<DownloadAsset> asset = make();
    asset->setValue_forProperty(true, "is_external");
    asset->setValue_forProperty(std::string(type), "asset_type");
    asset->setValue_forProperty(url, "url");
    // The variant is recorded only when it was validated; without validation a mismatch neither
    // refuses the item nor leaves a trace.
    if (validateVariants && !matchedVariant.empty()) asset->setValue_forProperty(matchedVariant, "variant_id");
    OBArray hashes;
    int64_t chunkSize = 0;
    // A single "md5" takes precedence and is stored as a one-element list with chunk size 0.
    // Otherwise "md5s" needs a positive "md5-size" and string entries throughout: three hashes
    // with size 1000 give a list of three and 1000 in "bytes_to_hash". One entry that is not a
    // string discards the whole list.
    if (dictionary["md5"].isString()) {
        hashes = {dictionary["md5"]};
    } else if (dictionary["md5s"].isArray() && !dictionary["md5s"].array().empty() && dictionary["md5-size"].isNumber() &&
               dictionary["md5-size"].longLongValue() >= 1 &&
               std::all_of(dictionary["md5s"].array().begin(), dictionary["md5s"].array().end(),
                           [](const OBValue& v) { return v.isString(); })) {
        hashes = dictionary["md5s"].array();
        chunkSize = dictionary["md5-size"].longLongValue();
    }
    // The list is stored as binary property list data, and the chunk size is written only along
    // with it, so the two columns stay in step.
    if (!hashes.empty())
        if (auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(hashes),
                                                                                             OBPropertyListBinaryFormat_v1_0, 0, nullptr)) {
            asset->setValue_forProperty(*data, "hash_array");
            asset->setValue_forProperty(chunkSize, "bytes_to_hash");
        }
    return asset;
}

Ref<DownloadAsset> DownloadAsset::initWithURLRequestProperties(const VSURLRequestProperties* properties) {
    Ref<DownloadAsset> asset = make();
    asset->setPropertyValues(DownloadAssetEntity::copyDatabaseDictionaryWithRequestProperties(properties));
    return asset;
}

// Returns null when the job class is not present in the running program. Values are set by key, so
// this code needs no declaration of that class.
Ref<OBObject> DownloadAsset::copyJobAsset() const {
    OBClass* jobClass = obClassNamed("XMDJobAsset");
    if (!jobClass) return nullptr;
    Ref<OBObject> job = jobClass->makeInstance();
    struct Field {
        const char* key;
        const char* property;
    };
    static const Field plain[] = {{"assetType", "asset_type"}, {"assetURL", "url"}, {"hashArrayData", "hash_array"},
                                  {"numberOfBytesToHash", "bytes_to_hash"}, {"variantID", "variant_id"}};
    // Null values are skipped, leaving the job object's own defaults in place.
    for (const auto& field : plain)
        if (!valueForProperty(field.property).isNull()) obSetValueForKey(job.get(), valueForProperty(field.property), field.key);
    if (valueForProperty("initial_odr_size").isInteger())
        obSetValueForKey(job.get(), valueForProperty("initial_odr_size"), "initialODRSize");
    // Turns a stored number into a real boolean, such as 1 into true; a missing value leaves the
    // key untouched instead of setting it to false.
    auto flag = [&](const OBValue& value, const char* key) {
        if (value.isNumber()) obSetValueForKey(job.get(), OBValue(value.boolValue()), key);
    };
    flag(valueForProperty("is_local_cache_server"), "isLocallyCacheable");
    flag(valueForExternalProperty("is_external"), "isExternal");
    flag(valueForProperty("is_zip_streamable"), "isZipStreamable");
    return job;
}

std::string DownloadAsset::description() const {
    return obStringWithFormat("%@ [url = %@, variantID = %@]", VSMemoryEntity::description(), valueForProperty("url").stringValue(),
                              valueForProperty("variant_id").stringValue());
}

void DownloadAsset::obRegister(OBRegistry& r) { r.def<DownloadAsset, VSMemoryEntity>("DownloadAsset"); }
