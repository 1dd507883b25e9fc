#include "vendord/downloads/database/DownloadAssetEntity.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsEntityClass.h"
#include "vendord/downloads/database/DownloadsExternalTransaction.h"

#include <cfloat>
#include <filesystem>

OB_REGISTERS(DownloadAssetEntity);

namespace {

const std::map<std::string, std::string, std::less<>>& clientGetMap() {
    static const std::map<std::string, std::string, std::less<>> map = {
        {std::string(VSDownloadAssetPropertyAllowedRetryCount), "retry_count"},
        {std::string(VSDownloadAssetPropertyBytesTotal), "bytes_total"},
        {std::string(VSDownloadAssetPropertyDestinationURL), "destination_url"},
        {std::string(VSDownloadAssetPropertyDownloadToken), "download_token"},
        {std::string(VSDownloadAssetPropertyFileProtectionType), "file_protection"},
        {std::string(VSDownloadAssetPropertyExpectedDiskSpace), "uncompressed_size"},
        {std::string(VSDownloadAssetPropertyHashes), "hash_array"},
        {std::string(VSDownloadAssetPropertyHashType), "hash_type"},
        {std::string(VSDownloadAssetPropertyHTTPBodyData), "body_data"},
        {std::string(VSDownloadAssetPropertyHTTPBodyDataFilePath), "body_data_file_path"},
        {std::string(VSDownloadAssetPropertyHTTPHeaderData), "http_headers"},
        {std::string(VSDownloadAssetPropertyHTTPMethod), "http_method"},
        {std::string(VSDownloadAssetPropertyInitialODRSize), "initial_odr_size"},
        {std::string(VSDownloadAssetPropertyIsDiscretionary), "is_discretionary"},
        {std::string(VSDownloadAssetPropertyIsExternal), "is_external"},
        {std::string(VSDownloadAssetPropertyIsZipStreamable), "is_zip_streamable"},
        {std::string(VSDownloadAssetPropertyIsLocalCacheServer), "is_local_cache_server"},
        {std::string(VSDownloadAssetPropertyNumberOfBytesToHash), "bytes_to_hash"},
        {std::string(VSDownloadAssetPropertyPathExtension), "path_extension"},
        {std::string(VSDownloadAssetPropertyProcessingTypes), "processing_types"},
        {std::string(VSDownloadAssetPropertyRequestParameterData), "request_parameters"},
        {std::string(VSDownloadAssetPropertyLocalPath), "IFNULL(asset.local_path, VNDDGetAssetPath(asset.download_id, asset.ROWID))"},
        {std::string(VSDownloadAssetPropertyStoreFlavor), "store_flavor"},
        {std::string(VSDownloadAssetPropertyTimeoutInterval), "timeout_interval"},
        {std::string(VSDownloadAssetPropertyType), "asset_type"},
        {std::string(VSDownloadAssetPropertyURL), "url"},
        {std::string(VSDownloadAssetPropertyVideoDimensions), "video_dimensions"},
    };
    return map;
}

// A client names files the daemon will write (the local path) or upload (the body file):
// only files inside the downloads folder are taken.
bool confineClientPaths(const std::string& property, OBValue& value) {
    if (property != "local_path" && property != "body_data_file_path") return true;
    if (value.isString() && DownloadsPathIsInsideDownloadsRoot(value.string())) return true;
    VSDebugLog(1, "DownloadAssetEntity: Dropping %@ outside the downloads folder: %@", property, value.stringValue());
    return false;
}

std::optional<OBData> binaryPropertyList(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListBinaryFormat_v1_0, 0, nullptr);
}

OBValue fromPropertyList(const OBValue& data) {
    if (!data.isData()) return {};
    return OBPropertyListSerialization::propertyListWithData_options_format_error(data.data(), 0, nullptr, nullptr);
}

}  // namespace

const VSSQLiteEntityDescription* DownloadAssetEntity::entityClass() {
    static const VSSQLiteEntityDescription* description = DownloadsMakeEntityClass<DownloadAssetEntity>(
        "DownloadAssetEntity", "asset", [](VSSQLiteEntityDescription::Configuration& c) {
        c.expressions = {{std::string(DownloadAssetEntityPropertyLocalPath), {std::string(DownloadAssetEntityPropertyLocalPath), "", ""}},
                         {"IFNULL(asset.blocked_reason, 0)", {"IFNULL(asset.blocked_reason, 0)", "", ""}}};
        c.clientGetMap = clientGetMap();
        c.clientSetOverrides = {{std::string(VSDownloadAssetPropertyLocalPath), "local_path"}};
        c.clientValueFilter = confineClientPaths;
        c.memoryEntityClassName = "DownloadAsset";
    });
    return description;
}

OBDictionary DownloadAssetEntity::copyDatabaseDictionaryWithRequestProperties(const VSURLRequestProperties* p) {
    OBDictionary values;
    if (!p) return values;
    values.set("retry_count", p->allowedRetryCount());
    values.set("is_external", !p->isMelodexStoreRequest());
    values.set("service_type", p->networkServiceType());
    values.set("timeout_interval", p->timeoutInterval());
    if (p->HTTPBody().isData()) values.set("body_data", p->HTTPBody());
    if (p->HTTPHeaders().isDictionary())
        if (auto data = binaryPropertyList(p->HTTPHeaders())) values.set("http_headers", *data);
    if (!p->HTTPMethod().empty()) values.set("http_method", p->HTTPMethod());
    if (!p->requestParameters().isNull())
        if (auto data = binaryPropertyList(p->requestParameters())) values.set("request_parameters", *data);
    Ref<OBURL> url = OBURL::URLWithString(p->URL());
    if (!url || url->absoluteString().empty()) return values;
    if (!url->path().empty()) values.set("path_extension", url->pathExtension());
    values.set("url", url->absoluteString());
    return values;
}

OBValue DownloadAssetEntity::newDownloadKeyCookieWithValue_URL(const std::string& value, const std::string& url) {
    Ref<OBURL> parsed = OBURL::URLWithString(url);
    if (!parsed) return {};
    return OBValue::dictionary({{"Max-Age", int64_t(604800)},
                                {"Domain", parsed->host().value_or("")},
                                {"Name", "downloadKey"},
                                {"Path", parsed->path()},
                                {"OriginURL", url},
                                {"Value", value}});
}

OBValue DownloadAssetEntity::copyStoreDownloadKeyCookie() {
    OBArray v = getValues_forProperties({"download_id", "store_download_key", "asset_type", "url"});
    OBValue key = v[1];
    if (key.isNull() && v[2].string() == VSDownloadAssetTypeMedia)
        key = DownloadEntity::initWithPersistentID_inDatabase(v[0].longLongValue(), database())->valueForProperty("store_download_key");
    if (!key.isString() || key.string().empty() || !v[3].isString()) return {};
    return newDownloadKeyCookieWithValue_URL(key.string(), v[3].string());
}

Ref<VSURLRequestProperties> DownloadAssetEntity::copyURLRequestProperties() {
    OBArray v = getValues_forProperties({"retry_count", "bytes_total", "body_data", "body_data_file_path", "http_headers",
                                         "http_method", "is_external", "service_type", "request_parameters",
                                         "timeout_interval", "url"});
    Ref<VSURLRequestProperties> p = VSURLRequestProperties::make();
    p->setRequiresExtendedValidationCertificates(false);
    p->setAllowedRetryCount(v[0].longLongValue());
    p->setCachePolicy(1);
    p->setHTTPMethod(v[5].stringValue());
    p->setNetworkServiceType(v[7].longLongValue());
    if (v[9].doubleValue() > DBL_EPSILON) p->setTimeoutInterval(v[9].doubleValue());
    const std::string& bodyFile = v[3].string();
    if (!bodyFile.empty()) {
        // Checked again where it is used: a row written before the check, or by hand, names no
        // file outside the downloads folder either.
        if (!DownloadsPathIsInsideDownloadsRoot(bodyFile)) {
            VSDebugLog(0, "[%@] HTTPBodyDataFilePath is outside the downloads folder: %@", std::string("DownloadAssetEntity"), bodyFile);
        } else if (OBFileManager::defaultManager()->fileExistsAtPath(bodyFile)) {
            VSDebugLog(2, "[%@] Using HTTPBodyDataFilePath: %@", std::string("DownloadAssetEntity"), bodyFile);
            p->setHTTPBodyFilePath(bodyFile);
        } else {
            VSDebugLog(0, "[%@] HTTPBodyDataFilePath is present but does not exist on disk: %@",
                       std::string("DownloadAssetEntity"), bodyFile);
        }
    } else if (v[2].isData()) {
        p->setHTTPBody(v[2]);
    }
    bool external = v[6].boolValue();
    p->setMelodexStoreRequest(!external);
    p->setURLBagType(external ? 2 : 0);
    OBValue headers = fromPropertyList(v[4]);
    if (headers.isDictionary()) p->setHTTPHeaders(headers);
    OBValue parameters = fromPropertyList(v[8]);
    if (!parameters.isNull()) p->setRequestParameters(parameters);
    if (v[10].isString()) p->setURL(v[10].string());
    if (v[1].isNumber()) p->setExpectedContentLength(v[1].longLongValue());
    return p;
}

bool DownloadAssetEntity::deleteFromDatabase() {
    bool deleted = VSSQLiteEntity::deleteFromDatabase();
    if (deleted)
        if (auto downloads = DownloadsDatabase::downloadsDatabaseForDatabase(database())) {
            int64_t id = persistentID();
            downloads->modifyExternalUsingTransactionBlock([id](DownloadsExternalTransaction* transaction) {
                transaction->removeExternalValuesForAssetID(id);
                return true;
            });
        }
    return deleted;
}

void DownloadAssetEntity::obRegister(OBRegistry& r) { r.def<DownloadAssetEntity, VSSQLiteEntity>("DownloadAssetEntity"); }
