#include "vendord/taste/MediaContentTasteUpdateOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "vendord/taste/DaemonPBZorbiPreferences.h"

#include <cerrno>
#include <cfloat>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <strings.h>

OB_REGISTERS(MediaContentTasteUpdateOperation);

namespace fs = std::filesystem;

namespace {
constexpr const char* kLog = "[MediaContentTasteUpdateOperation]";

Ref<OBError> tasteError(int64_t code) { return OBError::make(std::string(VSErrorDomain), code, OBDictionary()); }

OBDictionary headerDictionary(const Ref<OBHTTPURLResponse>& response) {
    OBDictionary headers;
    if (response)
        for (const auto& [field, value] : response->allHeaderFields()) headers.set(field, value);
    return headers;
}

// The taste's key in a merge: the playlist's global identifier, else the store identifier.
std::optional<std::string> mergeKey(const VSVMediaContentTasteItem& item) {
    if (!item.playlistGlobalID.empty()) return "p:" + item.playlistGlobalID;
    if (item.storeVeskID != 0) return "s:" + std::to_string(item.storeVeskID);
    return std::nullopt;
}
}  // namespace

MediaContentTasteUpdateOperation::Updates MediaContentTasteUpdateOperation::contentTasteItemUpdates() const {
    std::lock_guard guard(_lock);
    return _contentTasteItemUpdates;
}
void MediaContentTasteUpdateOperation::setContentTasteItemUpdates(Updates updates) {
    std::lock_guard guard(_lock);
    _contentTasteItemUpdates = std::move(updates);
}
bool MediaContentTasteUpdateOperation::shouldInvalidateLocalCache() const {
    std::lock_guard guard(_lock);
    return _shouldInvalidateLocalCache;
}
void MediaContentTasteUpdateOperation::setShouldInvalidateLocalCache(bool invalidate) {
    std::lock_guard guard(_lock);
    _shouldInvalidateLocalCache = invalidate;
}
Ref<VSVMediaContentTasteUpdateResponse> MediaContentTasteUpdateOperation::response() const {
    std::lock_guard guard(_lock);
    return _response;
}

std::string MediaContentTasteUpdateOperation::_mediaContentTasteCacheDirectoryPath() {
    return OBDeviceRoot::hostPath("/var/mobile/Library/Caches/com.orivane.vendord/MediaContentTaste");
}

std::string MediaContentTasteUpdateOperation::_mediaContentTasteSyncURLResponseCacheFilePathForAccount(int64_t account) {
    return _mediaContentTasteCacheDirectoryPath() + "/SyncResponse-" + std::to_string(uint64_t(account));
}

void MediaContentTasteUpdateOperation::removeAllCachedResponses() {
    std::error_code ignored;
    fs::remove_all(_mediaContentTasteCacheDirectoryPath(), ignored);
}

std::optional<MediaContentTasteUpdateOperation::CachedResponse> MediaContentTasteUpdateOperation::_cachedMediaContentSyncURLResponseForAccount(
    int64_t account) {
    std::optional<OBData> file = OBData::dataWithContentsOfRegularFile(_mediaContentTasteSyncURLResponseCacheFilePathForAccount(account),
                                                                       MediaContentTasteMaximumResponseLength * 2, nullptr);
    if (!file || file->length() == 0) return std::nullopt;
    OBValue root = OBPropertyListSerialization::propertyListWithData_options_format_error(*file, 0, nullptr, nullptr);
    if (!root.isDictionary() || !root["data"].isData() || !root["statusCode"].isNumber()) return std::nullopt;
    CachedResponse cached;
    cached.statusCode = root["statusCode"].longLongValue();
    if (root["headers"].isDictionary()) cached.headers = root["headers"].dictionary();
    cached.data = root["data"].data();
    if (root["userInfo"][std::string(MediaContentTasteResponseTimeKey)].isNumber())
        cached.time = root["userInfo"][std::string(MediaContentTasteResponseTimeKey)].doubleValue();
    return cached;
}

void MediaContentTasteUpdateOperation::_storeCachedMediaContentSyncURLResponse_forAccount(const std::optional<CachedResponse>& response,
                                                                                         int64_t account) {
    std::string path = _mediaContentTasteSyncURLResponseCacheFilePathForAccount(account);
    std::error_code ignored;
    if (!response) {
        fs::remove(path, ignored);
        return;
    }
    OBDictionary userInfo;
    if (response->time) userInfo.set(std::string(MediaContentTasteResponseTimeKey), *response->time);
    OBDictionary root{{"statusCode", response->statusCode}, {"headers", OBValue(response->headers)}, {"data", OBValue(response->data)}};
    if (!userInfo.empty()) root.set("userInfo", OBValue(userInfo));
    std::optional<OBData> archive =
        OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(root), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    if (!archive || archive->length() == 0) {
        fs::remove(path, ignored);
        return;
    }
    std::string directory = _mediaContentTasteCacheDirectoryPath();
    // A plain file where the folder belongs goes.
    if (fs::exists(fs::symlink_status(directory)) && !fs::is_directory(fs::symlink_status(directory))) fs::remove(directory, ignored);
    fs::create_directories(directory, ignored);
    if (!archive->writeToFile_atomically(path, true)) VSDebugLog(2, "%@ Could not write the cached response to %@", std::string(kLog), path);
}

std::string MediaContentTasteUpdateOperation::_ETagValueWithHeaders(const OBDictionary& headers) {
    for (const auto& [field, value] : headers)
        if (strcasecmp(field.c_str(), "ETag") == 0 && value.isString() && !value.string().empty()) return value.string();
    return "0";
}

int64_t MediaContentTasteUpdateOperation::_revisionIDForHeaders(const OBDictionary& headers) {
    std::string tag = _ETagValueWithHeaders(headers);
    // A quoted tag reads as its number.
    if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"') tag = tag.substr(1, tag.size() - 2);
    errno = 0;
    long long value = std::strtoll(tag.c_str(), nullptr, 10);
    return errno == 0 ? value : 0;
}

std::optional<OBData> MediaContentTasteUpdateOperation::_getDataForContentTasteItemUpdates(const Updates& updates) {
    if (updates.empty()) return std::nullopt;
    Ref<DaemonPBZorbiPreferences> message = DaemonPBZorbiPreferences::make();
    double now = OBDate::now().timeIntervalSinceReferenceDate();
    for (const auto& update : updates) {
        Ref<DaemonPBZorbiItemPreference> element = DaemonPBZorbiItemPreference::make();
        if (update.item.storeVeskID != 0) element->setVeskId(update.item.storeVeskID);
        if (!update.item.playlistGlobalID.empty()) element->setExternalId(update.item.playlistGlobalID);
        element->setPreference(update.item.tasteType >= 0 && update.item.tasteType < 3 ? int32_t(update.item.tasteType) : 0);
        if (int32_t type = DaemonPBZorbiItemPreference::preferenceTypeForContentType(update.item.contentType); type != 0)
            element->setPreferenceType(type);
        // The change's age when sent.
        if (update.updateDate) element->setCreatedOffsetMillis(int64_t((now - *update.updateDate) * 1000));
        message->addPreferences(std::move(element));
    }
    return message->data();
}

Ref<VSVMediaContentTasteUpdateResponse> MediaContentTasteUpdateOperation::_responseWithResponseData_expirationDate_revisionID_isCachedResponse(
    const std::optional<OBData>& data, double expirationDate, uint64_t revisionID, bool cached) {
    Ref<VSVMediaContentTasteUpdateResponse> response = VSVMediaContentTasteUpdateResponse::make();
    Ref<DaemonPBZorbiPreferences> message = data ? OBProtoRecord::makeWithData<DaemonPBZorbiPreferences>(*data) : nullptr;
    if (message)
        for (const auto& element : message->preferences()) {
            VSVMediaContentTasteItem item;
            item.storeVeskID = element->veskId();
            item.contentType = DaemonPBZorbiItemPreference::contentTypeForPreferenceType(element->preferenceType());
            if (element->externalId() && (item.contentType == 4 || (item.contentType == 0 && item.storeVeskID == 0)))
                item.playlistGlobalID = *element->externalId();
            item.tasteType = element->preference() >= 0 && element->preference() < 3 ? element->preference() : 0;
            response->items.push_back(std::move(item));
        }
    response->expirationDate = expirationDate;
    response->revisionID = revisionID;
    response->isCachedResponse = cached;
    return response;
}

Ref<VSVMediaContentTasteUpdateResponse> MediaContentTasteUpdateOperation::mergedResponse(const Updates& included,
                                                                                         const std::optional<CachedResponse>& cached,
                                                                                         double expiration, uint64_t revision, OBData* data) const {
    Ref<VSVMediaContentTasteUpdateResponse> old = _responseWithResponseData_expirationDate_revisionID_isCachedResponse(
        cached ? std::optional<OBData>(cached->data) : std::nullopt, expiration, revision, false);
    std::set<std::string> seen;
    auto accept = [&](const VSVMediaContentTasteItem& item) {
        std::optional<std::string> key = mergeKey(item);
        if (!key) return false;
        return seen.insert(*key).second && item.tasteType != 0;
    };
    Updates kept;
    Ref<VSVMediaContentTasteUpdateResponse> merged = VSVMediaContentTasteUpdateResponse::make();
    for (const auto& update : included)
        if (accept(update.item)) {
            kept.push_back(update);
            merged->items.push_back(update.item);
        }
    for (const auto& item : old->items)
        if (accept(item)) {
            kept.push_back({item, std::nullopt});
            merged->items.push_back(item);
        }
    *data = _getDataForContentTasteItemUpdates(kept).value_or(OBData());
    merged->expirationDate = expiration;
    merged->revisionID = revision;
    return merged;
}

void MediaContentTasteUpdateOperation::run() {
    Ref<VSAccountStore> accounts = VSAccountStore::defaultStore();
    Ref<VSAccount> active = accounts ? accounts->activeAccount() : nullptr;
    if (!active) {
        VSDebugLog(2, "%@ Operation was created without an active account, sending error.", std::string(kLog));
        return finish(nullptr, tasteError(114));
    }
    int64_t account = active->uniqueIdentifier();
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), nullptr);
    Ref<OBURL> url = bag ? VSWebURLWithValue(bag->valueForKey(MediaContentTasteSyncURLBagKey)) : nullptr;
    OBValue period = bag ? bag->valueForKey(MediaContentTasteSyncPeriodBagKey) : OBValue();
    double interval = period.isNumber() ? period.doubleValue() * 60 : 0;
    if (!(interval > DBL_EPSILON)) interval = 86400;
    VSDebugLog(2, "%@ Refresh interval in the bag (%lf), setting syncInterval to %lf", std::string(kLog),
               period.isNumber() ? period.doubleValue() : 0.0, interval);
    double now = OBDate::now().timeIntervalSinceReferenceDate();
    if (!url) return finish(_responseWithResponseData_expirationDate_revisionID_isCachedResponse(std::nullopt, now + interval, 0, false), tasteError(124));

    Updates updates = contentTasteItemUpdates();
    std::optional<OBData> body = _getDataForContentTasteItemUpdates(updates);
    std::optional<CachedResponse> cached = _cachedMediaContentSyncURLResponseForAccount(account);
    if (cached && shouldInvalidateLocalCache()) {
        cached->time.reset();
        _storeCachedMediaContentSyncURLResponse_forAccount(cached, account);
    }
    if (!body && cached && cached->time && now - *cached->time < interval)
        return finish(_responseWithResponseData_expirationDate_revisionID_isCachedResponse(cached->data, *cached->time + interval,
                                                                                           uint64_t(_revisionIDForHeaders(cached->headers)), true),
                      nullptr);

    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURL(url->absoluteString());
    properties->setMelodexStoreRequest(true);
    properties->setCachePolicy(1);
    properties->setHTTPMethod(body ? "POST" : "GET");
    if (body) {
        properties->setValue_forHTTPHeaderField("application/x-protobuf", "Content-Type");
        properties->setHTTPBody(OBValue(*body));
    }
    properties->setValue_forHTTPHeaderField(_ETagValueWithHeaders(cached ? cached->headers : OBDictionary()), body ? "If-Match" : "If-None-Match");
    properties->setValue_forHTTPHeaderField(std::to_string(account), std::string(VSHTTPHeaderXOrivaneDSID));
    if (!active->secureToken().empty()) properties->setValue_forHTTPHeaderField(active->secureToken(), std::string(VSHTTPHeaderXToken));

    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setURLIsTrusted(true);  // the bag's own address
    operation->setLoadsHTTPFailures(true);
    operation->setDataProvider(VIURLOperationDataProvider::make().get());
    Ref<OBError> error;
    bool loaded = runSubOperation(operation.get(), &error);
    Ref<OBHTTPURLResponse> answer = operation->response();
    int64_t status = answer ? answer->statusCode() : 0;
    OBValue output = operation->output();
    now = OBDate::now().timeIntervalSinceReferenceDate();
    if (!loaded || !answer || (status != 304 && (status < 200 || status >= 300)) || (output.isData() && output.data().length() > MediaContentTasteMaximumResponseLength)) {
        if (!error) error = tasteError(100);
        return finish(_responseWithResponseData_expirationDate_revisionID_isCachedResponse(std::nullopt, now + interval, 0, false), error);
    }
    OBData data;
    uint64_t revision = 0;
    if (status == 304 && cached) {
        data = cached->data;
        revision = uint64_t(_revisionIDForHeaders(cached->headers));
    } else {
        data = output.isData() ? output.data() : OBData();
        revision = uint64_t(_revisionIDForHeaders(headerDictionary(answer)));
    }
    Ref<VSVMediaContentTasteUpdateResponse> result;
    if (body && data.length() == 0) result = mergedResponse(updates, cached, now + interval, revision, &data);
    if (status == 304 && cached) {
        cached->time = now;
        _storeCachedMediaContentSyncURLResponse_forAccount(cached, account);
    } else {
        _storeCachedMediaContentSyncURLResponse_forAccount(CachedResponse{status, headerDictionary(answer), data, now}, account);
    }
    if (!result) result = _responseWithResponseData_expirationDate_revisionID_isCachedResponse(data, now + interval, revision, false);
    finish(result, nullptr);
}

void MediaContentTasteUpdateOperation::finish(Ref<VSVMediaContentTasteUpdateResponse> response, Ref<OBError> error) {
    VSDebugLog(2, "%@ Returning response: %@, error: %@", std::string(kLog),
               response ? std::to_string(response->items.size()) + " items" : std::string("(null)"), error ? error->description() : std::string("(null)"));
    {
        std::lock_guard guard(_lock);
        _response = std::move(response);
    }
    setError(error);
    setSuccess(!error);
}

void MediaContentTasteUpdateOperation::obRegister(OBRegistry& r) {
    using C = MediaContentTasteUpdateOperation;
    r.def<C, VIOperation>("MediaContentTasteUpdateOperation")
        .classMethod("removeAllCachedResponses", &C::removeAllCachedResponses)
        .exposed("shouldInvalidateLocalCache", &C::shouldInvalidateLocalCache)
        .exposed("setShouldInvalidateLocalCache:", &C::setShouldInvalidateLocalCache)
        .exposed("response", &C::response);
}
