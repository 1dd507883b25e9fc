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
#include "platform/frameworks/vm3/VM3Album.h"
#include "platform/frameworks/vm3/VM3Container.h"
#include "platform/frameworks/vm3/VM3DatabaseConnection.h"
#include "platform/frameworks/vm3/VM3DatabaseResult.h"
#include "platform/frameworks/vm3/VM3MediaLibrary.h"
#include "platform/frameworks/vm3/VM3StatementRenderer.h"
#include "platform/frameworks/vm3/VM3Track.h"
#include "vendord/taste/DaemonPBZorbiPreferences.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <strings.h>
#include <type_traits>
#include <unordered_set>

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
    saveLikedStates(*result, updates);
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

// --- Liked states in the media library ----------------------------------------------

namespace {

constexpr const char* kTracksQueryPrefix =
    "SELECT item_pid, liked_state, store_item_id, subscription_store_item_id, store_talevo_id, is_subscription FROM item_store "
    "JOIN item_stats USING (item_pid) WHERE ";
constexpr const char* kAlbumsQueryPrefix =
    "SELECT album_pid, liked_state, store_playlist_id, item_store.item_pid, item_store.store_talevo_id, item_store.is_subscription "
    "FROM album JOIN item_store ON (album.representative_item_pid == item_store.ROWID) WHERE item_store.store_playlist_id";
constexpr const char* kPlaylistsQueryPrefix = "SELECT container_pid, liked_state, cloud_global_id FROM container WHERE cloud_global_id";
// The platform library's completions come before its calls return; this only keeps a lost one from holding the queue.
constexpr auto kPlatformLibraryWait = std::chrono::minutes(10);

template <class Key>
std::vector<Key> keysOf(const std::map<Key, int64_t>& states) {
    std::vector<Key> keys;
    keys.reserve(states.size());
    for (const auto& [key, state] : states) keys.push_back(key);
    return keys;
}

template <class Key>
std::optional<int64_t> wantedState(const std::map<Key, int64_t>& states, const Key& key) {
    auto found = states.find(key);
    return found == states.end() ? std::nullopt : std::optional<int64_t>(found->second);
}

template <class Key>
std::string joined(const std::vector<Key>& keys, const char* separator) {
    std::string text;
    for (const Key& key : keys) {
        if (!text.empty()) text += separator;
        if constexpr (std::is_same_v<Key, std::string>) text += key;
        else text += std::to_string(key);
    }
    return text;
}

// At most the first 64 keys, for the log: a list from the service may hold very many.
template <class Key>
std::string loggedKeys(const std::vector<Key>& keys) {
    constexpr size_t kLogged = 64;
    if (keys.size() <= kLogged) return joined(keys, ", ");
    return joined(std::vector<Key>(keys.begin(), keys.begin() + kLogged), ", ") + ", …";
}

// The pending list without the removed keys, in its order.
template <class Key>
std::vector<Key> without(const std::vector<Key>& pending, const std::unordered_set<Key>& removed) {
    std::vector<Key> left;
    for (const Key& key : pending)
        if (!removed.count(key)) left.push_back(key);
    return left;
}

// Runs the query over the pending keys, at most 250 bound parameters a batch; a row's answer is the key
// it matched, which leaves the list. The keys not yet queried are always the list's tail, so batches
// go through it in order whatever the rows remove; the list that is left is answered.
template <class Key>
std::vector<Key> queryInBatches(VM3DatabaseConnection* reader, const std::string& prefix, const std::vector<Key>& pending,
                                const std::function<void(size_t pendingCount, size_t batchCount)>& batchLog,
                                const std::function<std::optional<Key>(VM3DatabaseResult*)>& row) {
    std::unordered_set<Key> removed;
    for (size_t start = 0; start < pending.size();) {
        const size_t count = std::min(pending.size() - start, MediaContentTasteLikedStateBatchSize);
        batchLog(pending.size() - start, count);
        OBArray parameters;
        for (size_t i = start; i < start + count; ++i) parameters.push_back(OBValue(pending[i]));
        std::string statement = VM3StatementRenderer::defaultRenderer()->statementWithPrefix_inParameterCount(prefix, count);
        if (Ref<VM3DatabaseResult> result = reader->executeQuery_withParameters(statement, parameters))
            result->enumerateRowsWithBlock([&](VM3DatabaseResult* r, bool*) {
                if (std::optional<Key> matched = row(r)) removed.insert(*matched);
            });
        else VSDebugLog(2, "%@ The liked-state query failed: %@", std::string(kLog), statement);
        start += count;
    }
    return without(pending, removed);
}

// The platform's media library, found by its class's name.
Ref<OBObject> platformMediaLibrary() {
    OBClass* cls = obClassNamed("OBMediaLibrary");
    if (!cls || !obRespondsToSelector(cls, obSel("defaultMediaLibrary"))) return nullptr;
    return obSendBoxed(cls, obSel("defaultMediaLibrary")).object();
}

// Waits for a number of completions.
class CompletionCount {
public:
    explicit CompletionCount(size_t expected) : _left(expected) {}
    void done() {
        std::lock_guard guard(_lock);
        if (_left > 0) --_left;
        _changed.notify_all();
    }
    bool wait() {
        std::unique_lock guard(_lock);
        return _changed.wait_for(guard, kPlatformLibraryWait, [&] { return _left == 0; });
    }

private:
    std::mutex _lock;
    std::condition_variable _changed;
    size_t _left;
};

// The store items through the platform library: the entities made, or none with the error.
bool importStoreItems(OBObject* platform, const std::vector<int64_t>& storeIDs, OBArray* entities, Ref<OBError>* error) {
    const OBSel add = obSel("addStoreItemIDs:andAddTracksToCloudLibrary:withCompletion:");
    if (!platform || !obRespondsToSelector(platform, add)) {
        *error = tasteError(100);
        return false;
    }
    OBArray identifiers;
    for (int64_t id : storeIDs) identifiers.push_back(OBValue(id));
    auto count = std::make_shared<CompletionCount>(1);
    auto answer = std::make_shared<std::pair<OBArray, Ref<OBError>>>();
    obSend<void>(platform, add, identifiers, false, std::function<void(OBArray, Ref<OBError>)>([count, answer](OBArray made, Ref<OBError> e) {
                     *answer = {std::move(made), std::move(e)};
                     count->done();
                 }));
    if (!count->wait()) answer->second = tasteError(100);
    *entities = answer->first;
    *error = answer->second;
    return !*error;
}

int64_t int64Property(VM3Entity* entity, std::string_view property) { return entity->valueForProperty(property).longLongValue(); }

// The store identifiers marked as not importable by an earlier exchange.
std::vector<int64_t> nonMediaItemStoreIDs(VM3MediaLibrary* library) {
    OBValue value = library->valueForDatabaseProperty(MediaContentTasteNonMediaItemsDatabaseProperty);
    std::vector<int64_t> ids;
    if (!value.isString()) return ids;
    const std::string& text = value.string();
    for (size_t start = 0; start <= text.size();) {
        size_t end = std::min(text.find('$', start), text.size());
        std::string part = text.substr(start, end - start);
        char* stop = nullptr;
        errno = 0;
        long long id = std::strtoll(part.c_str(), &stop, 10);
        if (!part.empty() && stop && *stop == '\0' && errno == 0) ids.push_back(id);
        start = end + 1;
    }
    return ids;
}

struct StoreItemPass {
    const std::map<int64_t, int64_t>& states;
    std::map<int64_t, int64_t> trackUpdates, albumUpdates;
};

std::vector<int64_t> queryTracks(VM3DatabaseConnection* reader, StoreItemPass& pass, std::vector<int64_t> pending) {
    for (const char* column : {"store_item_id", "subscription_store_item_id"}) {
        const bool subscription = std::string_view(column) == "subscription_store_item_id";
        pending = queryInBatches<int64_t>(
            reader, std::string(kTracksQueryPrefix) + column, pending,
            [&](size_t left, size_t batch) {
                VSDebugLog(2, "%@ processing tracks with pendingItemCount: %lu, currentBatchCount: %lu for property: %@", std::string(kLog),
                           left, batch, std::string(column));
            },
            [&](VM3DatabaseResult* row) -> std::optional<int64_t> {
                const int64_t pid = row->int64ForColumnIndex(0), liked = row->int64ForColumnIndex(1), storeID = row->int64ForColumnIndex(2),
                              subscriptionID = row->int64ForColumnIndex(3), talevo = row->int64ForColumnIndex(4);
                if (pid == 0) {
                    VSDebugLog(2, "%@ Track with storeItemID: %lld will be imported", std::string(kLog), storeID);
                    return std::nullopt;
                }
                if (row->int64ForColumnIndex(5) == 0) {
                    VSDebugLog(2, "%@ Track with storeItemID: %lld, subscriptionStoreItemID: %lld, persistenID: %lld for property: %@ will be imported to include subscription data source",
                               std::string(kLog), storeID, subscriptionID, pid, std::string(column));
                    return std::nullopt;
                }
                const int64_t id = subscription ? subscriptionID : storeID;
                std::optional<int64_t> wanted = wantedState(pass.states, id);
                if (talevo >= 1)
                    VSDebugLog(2, "%@ Track with storeItemID: %lld, subscriptionStoreItemID: %lld, persistenID: %lld for property: %@ has a storeTalevoID: %lld and will not be updated",
                               std::string(kLog), storeID, subscriptionID, pid, std::string(column), talevo);
                else if (wanted && liked == *wanted)
                    VSDebugLog(2, "%@ Track with storeItemID: %lld, subscriptionStoreItemID: %lld, persistenID: %lld, liked_state: %lld for property: %@ is imported and has the correct liked state",
                               std::string(kLog), storeID, subscriptionID, pid, liked, std::string(column));
                else if (wanted) pass.trackUpdates[pid] = *wanted;
                return id;
            });
    }
    return pending;
}

std::vector<int64_t> queryAlbums(VM3DatabaseConnection* reader, StoreItemPass& pass, const std::vector<int64_t>& pending) {
    return queryInBatches<int64_t>(
        reader, kAlbumsQueryPrefix, pending,
        [](size_t left, size_t batch) {
            VSDebugLog(2, "%@ processing albums with pendingItemCount: %lu, currentBatchCount: %lu", std::string(kLog), left, batch);
        },
        [&](VM3DatabaseResult* row) -> std::optional<int64_t> {
            const int64_t album = row->int64ForColumnIndex(0), liked = row->int64ForColumnIndex(1), storeID = row->int64ForColumnIndex(2),
                          talevo = row->int64ForColumnIndex(4);
            if (row->int64ForColumnIndex(3) == 0) {
                VSDebugLog(2, "%@ Album with storeItemID: %lld will be imported", std::string(kLog), storeID);
                return std::nullopt;
            }
            if (row->int64ForColumnIndex(5) == 0) {
                VSDebugLog(2, "%@ Album with albumStoreID: %lld, persistenID: %lld will be imported to include subscription data source",
                           std::string(kLog), storeID, album);
                return std::nullopt;
            }
            std::optional<int64_t> wanted = wantedState(pass.states, storeID);
            if (talevo > 0)
                VSDebugLog(2, "%@ Album with storeItemId: %lld, albumPid: %lld, has storeTalevoID: %lld and will not be updated", std::string(kLog),
                           storeID, album, talevo);
            else if (wanted && liked == *wanted)
                VSDebugLog(2, "%@ Album with storeItemId: %lld, albumPid: %lld, liked_state: %lld is imported and has the correct liked state",
                           std::string(kLog), storeID, album, liked);
            else if (wanted) pass.albumUpdates[album] = *wanted;
            return storeID;
        });
}

// Writes each entity's liked state in one transaction (a failed write undoes only itself); the count written.
template <class Entity>
size_t writeLikedStates(VM3MediaLibrary* library, const std::map<int64_t, int64_t>& updates, std::string_view property, const char* written,
                        const char* failed) {
    size_t count = 0;
    if (updates.empty()) return 0;
    library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
        for (const auto& [pid, state] : updates) {
            bool ok = Entity::newWithPersistentID_inLibrary(pid, Ref<VM3MediaLibrary>(library))->setValue_forProperty(OBValue(state), property);
            VSDebugLog(2, ok ? written : failed, std::string(kLog), state, pid);
            count += ok;
        }
        return true;
    });
    return count;
}

// The imported tracks' states (or their albums'); the store identifiers they settled.
std::unordered_set<int64_t> applyToImportedTracks(const OBArray& entities, const std::map<int64_t, int64_t>& states) {
    std::unordered_set<int64_t> settled, albums;
    for (const OBValue& entity : entities) {
        Ref<VM3Track> track = entity.objectAs<VM3Track>();
        if (!track) continue;
        int64_t storeID = int64Property(track.get(), VM3TrackPropertyStoreItemID);
        if (storeID == 0) storeID = int64Property(track.get(), VM3TrackPropertySubscriptionStoreItemID);
        if (std::optional<int64_t> wanted = wantedState(states, storeID)) {
            int64_t talevo = int64Property(track.get(), VM3TrackPropertyStoreTalevoID);
            if (talevo < 1) MediaContentTasteUpdateOperation::_setLikedState_forEntity(*wanted, track.get());
            else
                VSDebugLog(2, "%@ Not updating liked_state for track with persistentID: %lld, storeVeskID: %lld as it has a valid storeTalevoID: %lld",
                           std::string(kLog), track->persistentID(), storeID, talevo);
            settled.insert(storeID);
            continue;
        }
        const int64_t albumPid = int64Property(track.get(), VM3TrackPropertyAlbumPersistentID);
        if (albumPid == 0) continue;
        Ref<VM3Album> album = VM3Album::newWithPersistentID_inLibrary(albumPid, Ref<VM3MediaLibrary>(track->library()));
        int64_t albumStoreID = int64Property(album.get(), VM3AlbumPropertyStoreAlbumID);
        if (albumStoreID == 0) albumStoreID = int64Property(track.get(), VM3TrackPropertyStorePlaylistID);
        std::optional<int64_t> wanted = wantedState(states, albumStoreID);
        if (!wanted || !albums.insert(albumPid).second) continue;
        MediaContentTasteUpdateOperation::_setLikedState_forEntity(*wanted, album.get());
        settled.insert(albumStoreID);
    }
    return settled;
}

// Imports what the library does not hold; what the import cannot make is remembered as not importable.
void importMissingStoreItems(VM3MediaLibrary* library, const std::vector<int64_t>& pending, const std::vector<int64_t>& nonMedia,
                             const std::map<int64_t, int64_t>& states) {
    OBArray entities;
    Ref<OBError> error;
    if (!importStoreItems(platformMediaLibrary().get(), pending, &entities, &error)) {
        VSDebugLog(2, "%@ Error importing %lu tracks to the library. %@", std::string(kLog), pending.size(), error ? error->description() : std::string());
        return;
    }
    VSDebugLog(2, "%@ Imported %lu mediaItems for %lu storeVeskIds", std::string(kLog), entities.size(), pending.size());
    std::vector<int64_t> left = without(pending, applyToImportedTracks(entities, states));
    if (left.empty()) return;
    left.insert(left.end(), nonMedia.begin(), nonMedia.end());
    const std::string marked = joined(left, "$");
    if (library->setValue_forDatabaseProperty(OBValue(marked), MediaContentTasteNonMediaItemsDatabaseProperty))
        VSDebugLog(2, "%@ StoreVeskIds (%@) are marked as non-importable and will not be retried", std::string(kLog), loggedKeys(left));
    else
        VSDebugLog(2, "%@ Error updating StoreVeskIds (%@) as non-importable", std::string(kLog), loggedKeys(left));
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void MediaContentTasteUpdateOperation::_saveVeskIdLikedStatesToLibrary(const std::map<int64_t, int64_t>& states) {
    if (states.empty()) return;
    Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
    Ref<VM3DatabaseConnection> reader = library ? library->checkoutReaderConnection() : nullptr;
    if (!reader) {
        VSDebugLog(2, "%@ No media library to write %lu liked states to", std::string(kLog), states.size());
        return;
    }
    VSDebugLog(2, "%@ processing %lu storeVeskId updates", std::string(kLog), states.size());
    const auto start = std::chrono::steady_clock::now();
    std::vector<int64_t> pending = keysOf(states);
    const std::vector<int64_t> nonMedia = nonMediaItemStoreIDs(library.get());
    if (!nonMedia.empty()) {
        pending = without(pending, std::unordered_set<int64_t>(nonMedia.begin(), nonMedia.end()));
        VSDebugLog(2, "%@ Removing [Count:(%lu), items:(%@)] non media items from import list", std::string(kLog), nonMedia.size(),
                   loggedKeys(nonMedia));
    }
    StoreItemPass pass{states, {}, {}};
    pending = queryAlbums(reader.get(), pass, queryTracks(reader.get(), pass, pending));
    size_t tracks = writeLikedStates<VM3Track>(library.get(), pass.trackUpdates, VM3TrackPropertyLikedState,
                                               "%@ Updated liked state to: %lld for track with persistenID:%lld",
                                               "%@ Error updating liked state to: %lld for track with persistenID:%lld");
    size_t albums = writeLikedStates<VM3Album>(library.get(), pass.albumUpdates, VM3AlbumPropertyLikedState,
                                               "%@ Updated liked_state to:%lld for album with albumPid:%lld",
                                               "%@ Error updating liked_state to:%lld for album with albumPid:%lld");
    VSDebugLog(2, "%@ updated tracks:(%lu), updated albums:(%lu), new items to import[Count:(%lu), items:(%@)]", std::string(kLog), tracks,
               albums, pending.size(), loggedKeys(pending));
    if (!pending.empty()) importMissingStoreItems(library.get(), pending, nonMedia, states);
    library->checkInDatabaseConnection(reader.get());
    VSDebugLog(2, "%@ Finished updating media taste for tracks/albums in %f seconds", std::string(kLog), secondsSince(start));
}

void MediaContentTasteUpdateOperation::_savePlaylistGlobalIdLikedStatesToLibrary(const std::map<std::string, int64_t>& states) {
    if (states.empty()) return;
    Ref<VM3MediaLibrary> library = VM3MediaLibrary::sharedLibrary();
    Ref<VM3DatabaseConnection> reader = library ? library->checkoutReaderConnection() : nullptr;
    if (!reader) {
        VSDebugLog(2, "%@ No media library to write %lu playlist liked states to", std::string(kLog), states.size());
        return;
    }
    Ref<OBObject> platform = platformMediaLibrary();
    VSDebugLog(2, "%@ processing %lu playlist updates", std::string(kLog), states.size());
    const auto start = std::chrono::steady_clock::now();
    std::map<int64_t, int64_t> updates;
    size_t queried = 0;
    std::vector<std::string> pending = queryInBatches<std::string>(
        reader.get(), kPlaylistsQueryPrefix, keysOf(states),
        [&](size_t left, size_t batch) {
            if (queried++) VSDebugLog(2, "%@ Ending loop with pendingplayListCount: %lu", std::string(kLog), left);
            VSDebugLog(2, "%@ processing playlists with pendingplayListCount: %lu, currentBatchCount: %lu", std::string(kLog), left, batch);
        },
        [&](VM3DatabaseResult* row) -> std::optional<std::string> {
            const int64_t pid = row->int64ForColumnIndex(0), liked = row->int64ForColumnIndex(1);
            if (pid == 0) return std::nullopt;
            std::string globalID = row->stringForColumnIndex(2);
            std::optional<int64_t> wanted = wantedState(states, globalID);
            if (wanted && liked == *wanted)
                VSDebugLog(2, "%@ Container with PlaylistGlobalId: %@, persistentID: %lld, liked_state: %lld is imported and has the correct liked state",
                           std::string(kLog), globalID, pid, liked);
            else if (wanted) updates[pid] = *wanted;
            return globalID;
        });
    VSDebugLog(2, "%@ Ending loop with pendingplayListCount: %lu", std::string(kLog), size_t(0));
    library->checkInDatabaseConnection(reader.get());
    writeLikedStates<VM3Container>(library.get(), updates, VM3ContainerPropertyLikedState,
                                   "%@ Updated liked_state to:%lld for playlist with playlistID:%lld",
                                   "%@ Error updating liked_state to:%lld for playlist with playlistID:%lld");
    VSDebugLog(2, "%@ Playlist Import [Count:(%lu) - Ids:(%@)]", std::string(kLog), pending.size(), loggedKeys(pending));
    const OBSel add = obSel("addNonLibraryOwnedPlaylistWithGlobalID:completion:");
    if (!pending.empty() && platform && obRespondsToSelector(platform.get(), add)) {
        auto count = std::make_shared<CompletionCount>(pending.size());
        for (const std::string& globalID : pending) {
            const int64_t wanted = states.at(globalID);
            obSend<void>(platform.get(), add, globalID,
                         std::function<void(Ref<VM3Container>, Ref<OBError>)>([count, globalID, wanted](Ref<VM3Container> playlist, Ref<OBError> error) {
                             if (playlist) _setLikedState_forEntity(wanted, playlist.get());
                             else
                                 VSDebugLog(2, "%@ Error adding tasty playlist %@ to the library. %@", std::string(kLog), globalID,
                                            error ? error->description() : std::string());
                             count->done();
                         }));
        }
        if (!count->wait()) VSDebugLog(2, "%@ The media library did not answer every playlist", std::string(kLog));
    }
    VSDebugLog(2, "%@ Finished updating media taste for global playlists in %f seconds", std::string(kLog), secondsSince(start));
}

void MediaContentTasteUpdateOperation::_setLikedState_forEntity(int64_t state, OBObject* entity) {
    std::string_view property;
    if (dynamic_cast<VM3Track*>(entity)) property = VM3TrackPropertyLikedState;
    else if (dynamic_cast<VM3Album*>(entity)) property = VM3AlbumPropertyLikedState;
    else if (dynamic_cast<VM3Container*>(entity)) property = VM3ContainerPropertyLikedState;
    auto* libraryEntity = dynamic_cast<VM3Entity*>(entity);
    if (property.empty() || !libraryEntity) {
        VSDebugLog(2, "%@ Updating liked state for entity with persistenID: %lld of type %@ is not supported", std::string(kLog),
                   libraryEntity ? libraryEntity->persistentID() : int64_t(0), entity ? obClassNameOf(entity) : std::string("(null)"));
        return;
    }
    const int64_t current = int64Property(libraryEntity, property);
    const int64_t pid = libraryEntity->persistentID();
    if (current == state) {
        VSDebugLog(2, "%@ Entity with persistenID: %lld, liked_state: %lld for property: %@ is imported and has the correct liked state",
                   std::string(kLog), pid, current, std::string(property));
    } else if (libraryEntity->setValue_forProperty(OBValue(state), property)) {
        VSDebugLog(2, "%@ Entity with persistenID: %lld is imported and liked state updated from: %lld to: %lld for property: %@", std::string(kLog),
                   pid, current, state, std::string(property));
    } else {
        VSDebugLog(2, "%@ Entity with persistenID: %lld is imported and liked state could not be updated from: %lld to: %lld for property: %@",
                   std::string(kLog), pid, current, state, std::string(property));
    }
}

void MediaContentTasteUpdateOperation::saveLikedStates(const VSVMediaContentTasteUpdateResponse& response, const Updates& included) {
    std::map<int64_t, int64_t> storeItems;
    std::map<std::string, int64_t> playlists;
    auto add = [&](const VSVMediaContentTasteItem& item) {
        const int64_t state = VSVMediaLibraryLikedStateForTasteType(item.tasteType);
        if (item.storeVeskID != 0) storeItems[item.storeVeskID] = state;
        else if (!item.playlistGlobalID.empty()) playlists[item.playlistGlobalID] = state;
    };
    for (const auto& item : response.items) add(item);
    for (const auto& update : included) add(update.item);
    _saveVeskIdLikedStatesToLibrary(storeItems);
    _savePlaylistGlobalIdLikedStatesToLibrary(playlists);
}

void MediaContentTasteUpdateOperation::obRegister(OBRegistry& r) {
    using C = MediaContentTasteUpdateOperation;
    r.def<C, VIOperation>("MediaContentTasteUpdateOperation")
        .classMethod("removeAllCachedResponses", &C::removeAllCachedResponses)
        .exposed("shouldInvalidateLocalCache", &C::shouldInvalidateLocalCache)
        .exposed("setShouldInvalidateLocalCache:", &C::setShouldInvalidateLocalCache)
        .exposed("response", &C::response);
}
