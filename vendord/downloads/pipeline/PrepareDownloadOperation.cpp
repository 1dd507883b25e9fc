/*
 * Turns queued download rows into prepared responses that say whether to transfer, finish, cancel,
 * fail or leave each one. Class methods page through the database and build an operation per
 * download from snapshots, so preparing does not read its rows again. Running it picks one asset,
 * applies the early tests, then builds the request, the byte destination and the disk space check
 * in that order. Facts learned on the way, such as a size or a cache address, are written into the
 * asset snapshot, where later steps read them. The response goes to the output block, failed or
 * not.
 */
#include "vendord/downloads/pipeline/PrepareDownloadOperation.h"

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/flowpack/FPExtractor.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAuditToken.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/vm3/VM3ComparisonPredicate.h"
#include "platform/frameworks/vm3/VM3MediaLibrary.h"
#include "platform/frameworks/vm3/VM3Track.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadPolicyRule.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSNetworkConstraints.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSQLiteQueryDescriptor.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSVCookieStorage.h"
#include "platform/net/OBHTTPCookie.h"
#include "platform/net/OBHTTPCookieStorage.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLError.h"
#include "platform/system/PSBudgetService.h"
#include "platform/system/PSContentCacheLocator.h"
#include "platform/system/PSManagedSettings.h"
#include "vendord/downloads/database/ApplicationHandle.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadHandle.h"
#include "vendord/downloads/database/DownloadPolicyManager.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/FinishDownloadAssetMemoryEntity.h"
#include "vendord/downloads/pipeline/FilesystemDownloadDataConsumer.h"
#include "vendord/downloads/pipeline/FlowpackDownloadDataConsumer.h"
#include "vendord/downloads/pipeline/PrepareDownloadResponse.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <limits>
#include <sys/stat.h>

OB_REGISTERS(PrepareDownloadOperation);

namespace {

// An application download's icon load for its placeholder (the installs' operation, found by name).
std::vector<Ref<OBObject>> placeholderIconOperations(const std::string& kind, const OBValue& transactionID, int64_t downloadID,
                                                     const OBValue& bundleID, const OBValue& thumbnailURL) {
    // The class and selector are found at run time, so a process without them simply gets no icon
    // operation.
    OBClass* loader = obClassNamed("LoadSoftwareThumbnailOperation");
    OBSel make = obSel("initWithApplicationHandle:thumbnailURL:");
    if (!VSDownloadKindIsSoftwareKind(kind) || !loader || !obRespondsToSelector(loader, make)) return {};
    // Each way out of this function is an empty list, not an error, so a missing icon cannot stop
    // the download from being prepared.
    if (!bundleID.isString() || bundleID.string().empty() || !thumbnailURL.isString() || thumbnailURL.string().empty()) return {};
    Ref<OBURL> url = OBURL::URLWithString(thumbnailURL.string());
    if (!url) return {};
    Ref<ApplicationHandle> handle = ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(
        transactionID.longLongValue(), downloadID, bundleID.string());
    Ref<OBObject> operation = obSendBoxed(loader, make, {OBValue(handle), OBValue(url)}).object();
    if (!operation) return {};
    return {operation};
}

constexpr const char* kClassName = "PrepareDownloadOperation";
constexpr double kLookupTimeout = 30;
constexpr std::string_view kLegacyClientKind = "com.orivane.Cargolet";
constexpr std::string_view kAutomaticDownloadKindsKey = "AutomaticDownloadKinds";
// The energy-and-network budget service's client number for store transfers.
constexpr int kBudgetClient = 27;

bool isSet(const OBValue& value) { return value.boolValue(); }

// A number, else none (a string or data from a client is not a size).
std::optional<int64_t> number(const OBValue& value) {
    // Without this test a value of another type would be converted by longLongValue() and could
    // pass for a real size or priority.
    if (!value.isInteger() && !value.isReal()) return std::nullopt;
    return value.longLongValue();
}

// Sums of outside sizes saturate rather than wrap.
uint64_t saturatingAdd(uint64_t a, uint64_t b) { return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max() : a + b; }

// None, zero and negative sizes all become 0, so a stored -1 adds nothing to a sum instead of
// wrapping to a huge unsigned number.
uint64_t nonNegative(const std::optional<int64_t>& value) { return value && *value > 0 ? uint64_t(*value) : 0; }

OBValue propertyList(const OBValue& stored) {
    // No error is asked for, so callers learn of unusable data by testing the result's type, as
    // with isDictionary() or isArray().
    if (!stored.isData()) return {};
    return OBPropertyListSerialization::propertyListWithData_options_format_error(stored.data(), 0, nullptr, nullptr);
}

// A header name and value a request can carry: printable, no line breaks (a hostile row could split a header).
bool isHeaderField(const std::string& name, const OBValue& value) {
    if (name.empty() || name.size() > 256 || !value.isString() || value.string().size() > 8192) return false;
    // Spaces, control characters, bytes of 127 and above, and the colon are refused in names.
    // Values are held to less: only carriage return, line feed and zero are barred, so spaces and
    // other text pass.
    for (unsigned char c : name)
        if (c <= ' ' || c >= 127 || c == ':') return false;
    for (unsigned char c : value.string())
        if (c == '\r' || c == '\n' || c == 0) return false;
    return true;
}

// A request method from a row: one token of capital letters, so it cannot change the request line.
bool isHTTPMethod(const OBValue& method) {
    if (!method.isString() || method.string().empty() || method.string().size() > 16) return false;
    // A lower-case "get" fails here, and the request then keeps the method it already has.
    return method.string().find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos;
}

Ref<OBURL> webOrFileURL(const OBValue& value) {
    // Despite the name, no scheme is checked here: the result is null only for a value that is not
    // text, is empty or does not parse. prepare() narrows the scheme later with isWebURL().
    if (!value.isString() || value.string().empty()) return nullptr;
    return OBURL::URLWithString(value.string());
}

// An address the transfers take: http or https with a host, as a redirect must be too.
bool isWebURL(const OBURL* url) {
    std::string scheme = url ? url->scheme().value_or(std::string()) : std::string();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // A null URL left the scheme empty above, so the first half is false and the host is not read
    // through a null pointer. The scheme was lowered first, so "HTTPS" passes too.
    return (scheme == "http" || scheme == "https") && !url->host().value_or(std::string()).empty();
}

std::set<std::string> automaticDownloadKinds() {
    std::set<std::string> kinds;
    // The list is read anew on each call, so a changed preference counts for the next download
    // prepared. Entries that are not text are passed over.
    for (const OBValue& kind : OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier))->arrayForKey(kAutomaticDownloadKindsKey))
        if (kind.isString()) kinds.insert(kind.string());
    return kinds;
}

bool userAllowsAutomaticCellular() {
    return OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier))->boolForKey(DownloadPolicyAllowAutoDownloadOnCellularKey);
}

PSBudgetService* budgetService() {
    // A static local is initialised once, even with several operations preparing at the same time,
    // so the two budget attributes are associated a single time.
    static PSBudgetService* service = [] {
        PSBudgetService* s = PSBudgetService::serviceForClient(kBudgetClient);
        s->associateAttribute_withBudget(PSBudgetAttributeTypeBundleIdentifier, PSBudgetEnergy);
        s->associateAttribute_withBudget(PSBudgetAttributeTypeBundleIdentifier, PSBudgetNetwork);
        return s;
    }();
    return service;
}

bool ruleApplies(const VSDownloadPolicyRule*) {
    // Rules carry no user-default states yet, so every rule applies.
    return true;
}

std::string purchasedMediaKind(const std::string& kind) {
    if (kind == VSDownloadKindMovie) return "movie";
    if (kind == VSDownloadKindMusic) return "music";
    if (kind == VSDownloadKindMusicVideo) return "musicvideo";
    if (kind == VSDownloadKindTelevisionEpisode) return "tvshow";
    // Kinds without a short name go through unchanged.
    return kind;
}

}  // namespace

// --- the snapshots --------------------------------------------------------------------

const std::vector<std::string>& PrepareDownloadOperation::downloadProperties() {
    // The 28 the preparation reads, and the phase its finished test needs.
    static const std::vector<std::string> properties{
        "castway_content_type", "is_automatic", "bundle_id", "client.audit_token_data", "client_id", "download_permalink",
        "application_id.bundle_id", "is_restore", "is_shared", "is_from_store", "kind", "loading_priority",
        "override_audit_token_data", "policy_id", "priority", "rate_limit", "IFNULL(download_state.restore_data_size, 0)",
        "IFNULL(download_state.restore_state, 0)", "cancel_if_duplicate", "store_account_id", "store_download_key",
        "store_item_id", "store_publication_version", "store_redownload_parameters", "store_talevo_id", "thumbnail_url",
        "timeout_interval", "transaction_id", "IFNULL(download_state.phase, \"VSDownloadPhaseWaiting\")"};
    // These strings serve both as the columns selected and as the keys of the snapshot's values. A
    // reader such as transferProgressFraction() must repeat an expression exactly as written here,
    // spaces included.
    return properties;
}

const std::vector<std::string>& PrepareDownloadOperation::assetProperties() {
    static const std::vector<std::string> properties{
        "vistrel_blocked", "bytes_total", "download_token", "uncompressed_size", "hash_array", "hash_type", "body_data",
        "http_headers", "http_method", "initial_odr_size", "is_discretionary", "is_downloaded", "is_external",
        "is_local_cache_server", "is_zip_streamable", "bytes_to_hash", "IFNULL(asset.local_path, VNDDGetAssetPath(asset.download_id, asset.ROWID))",
        "store_download_key", "timeout_interval", "asset_type", "url"};
    return properties;
}

namespace {
// Both constants must match their entries in the property lists letter for letter, since the
// snapshot is asked for its values by that same text.
const std::string kDestinationProperty = "IFNULL(asset.local_path, VNDDGetAssetPath(asset.download_id, asset.ROWID))";
const std::string kPhaseProperty = "IFNULL(download_state.phase, \"VSDownloadPhaseWaiting\")";
}  // namespace

void PrepareDownloadOperation::enumerateOperationsWithDownloadQuery_session_usingBlock(VSSQLiteQuery* query, DownloadsSession* session,
                                                                                       const EnumerationBlock& block) {
    if (!query || !session) return;
    // The ids alone are read whole (a table of a million rows held as snapshots took gigabytes).
    enumerateOperationsWithDownloadIdentifiers_query_session_usingBlock(query->copyEntityIdentifiers(), query, session, block);
}

void PrepareDownloadOperation::enumerateOperationsWithDownloadIdentifiers_query_session_usingBlock(const std::vector<int64_t>& ids,
                                                                                                  VSSQLiteQuery* query, DownloadsSession* session,
                                                                                                  const EnumerationBlock& block) {
    if (!query || !session) return;
    // A page of rows, then their assets: one statement at a time on the connection.
    bool stop = false;
    // A page holds at most DownloadPageSize ids. Were that 100, then 250 ids would give pages of
    // 100, 100 and 50, with the last end cut to the list's size by std::min.
    for (size_t from = 0; from < ids.size() && !stop; from += DownloadPageSize) {
        std::vector<int64_t> page(ids.begin() + from, ids.begin() + std::min(ids.size(), from + DownloadPageSize));
        for (const auto& download : _downloadsWithIdentifiers_query_session(std::move(page), query, session)) {
            std::vector<Ref<VSMemoryEntity>> assets = _mediaAssetsForDownloadIdentifier_session(download->databaseID(), session);
            // A download without a usable asset gets no operation at all, so the block does not
            // hear of it.
            if (assets.empty()) continue;
            Ref<VSDownloadPolicy> policy;
            // The policy stays null when the session has no manager; allowsCellularAccess() and
            // prepare() both handle that as a download without rules.
            if (DownloadPolicyManager* manager = session->policyManager())
                policy = manager->downloadPolicyForID(download->valueForProperty("policy_id").longLongValue());
            Ref<PrepareDownloadOperation> operation = _initWithDownload_mediaAssets_policy(download, std::move(assets), std::move(policy));
            block(operation.get(), &stop);
            // This leaves the current page only; the outer loop's own test of the flag keeps the
            // next page from being read.
            if (stop) break;
        }
    }
}

std::vector<Ref<VSMemoryEntity>> PrepareDownloadOperation::_downloadsWithIdentifiers_query_session(std::vector<int64_t> ids, VSSQLiteQuery* query,
                                                                                                   DownloadsSession* session) {
    OBArray values;
    for (int64_t id : ids) values.push_back(id);
    // A copy is changed so the caller's query stays as it was for the following pages.
    Ref<VSSQLiteQueryDescriptor> descriptor = query->descriptor()->copy();
    std::vector<Ref<VSSQLitePredicate>> conditions{VSSQLiteContainsPredicate::containsPredicateWithProperty_values("pid", std::move(values))};
    // The original condition is kept beside the id list, so a row that stopped matching after the
    // ids were read drops out here.
    if (descriptor->predicate()) conditions.insert(conditions.begin(), Ref<VSSQLitePredicate>(descriptor->predicate()));
    descriptor->setPredicate(VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(std::move(conditions)));
    // The id list already bounds the page, so the query's own limit is not carried over to each
    // page.
    descriptor->setLimitCount(0);
    std::vector<Ref<VSMemoryEntity>> downloads;
    const auto& properties = downloadProperties();
    VSSQLiteQuery::queryWithDatabase_descriptor(session->database(), descriptor.get())
        ->enumeratePersistentIDsAndProperties_usingBlock(properties, [&](int64_t pid, const OBArray& row, bool*) {
            downloads.push_back(VSMemoryEntity::snapshotWithDatabaseID_properties_values(pid, properties, row));
        });
    return downloads;
}

std::vector<Ref<VSMemoryEntity>> PrepareDownloadOperation::_mediaAssetsForDownloadIdentifier_session(int64_t downloadID, DownloadsSession* session) {
    // Blocked assets are left out by the second condition; a missing blocked_reason counts as 0
    // and so as not blocked.
    auto predicate = VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
        {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("download_id", downloadID),
         VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("IFNULL(asset.blocked_reason, 0)", 0)});
    std::vector<Ref<VSMemoryEntity>> media, deltas;
    const auto& properties = assetProperties();
    DownloadAssetEntity::queryWithDatabase_predicate(session->database(), predicate, {"asset_order"})
        ->enumeratePersistentIDsAndProperties_usingBlock(properties, [&](int64_t pid, const OBArray& values, bool*) {
            Ref<VSMemoryEntity> asset = VSMemoryEntity::snapshotWithDatabaseID_properties_values(pid, properties, values);
            // An asset type that is not text becomes empty, matches neither kind below and is
            // dropped.
            std::string type = asset->valueForProperty("asset_type").isString() ? asset->valueForProperty("asset_type").string() : "";
            if (type == VSDownloadAssetTypeMedia) media.push_back(std::move(asset));
            else if (type == VSDownloadAssetTypeDeltaPackage) deltas.push_back(std::move(asset));
        });
    // Delta packages win outright: with one media asset and one delta, only the delta is returned,
    // and media serves when there are no deltas. Each list keeps the asset_order of the query.
    return deltas.empty() ? media : deltas;
}

Ref<PrepareDownloadOperation> PrepareDownloadOperation::_initWithDownload_mediaAssets_policy(Ref<VSMemoryEntity> download,
                                                                                           std::vector<Ref<VSMemoryEntity>> mediaAssets,
                                                                                           Ref<VSDownloadPolicy> policy) {
    Ref<PrepareDownloadOperation> operation = adopt(new PrepareDownloadOperation());
    operation->_download = std::move(download);
    // Preparation writes into its assets (url, bytes_total, is_downloaded, vistrel_blocked), so
    // the operation works on copies and the snapshots passed in stay as read. The download
    // snapshot is shared, as it is only read here.
    for (const auto& asset : mediaAssets) operation->_mediaAssets.push_back(asset->copy());
    operation->_policy = std::move(policy);
    return operation;
}

int64_t PrepareDownloadOperation::downloadIdentifier() const { return _download ? _download->databaseID() : 0; }

bool PrepareDownloadOperation::ignoresDownloadHandler() const {
    std::lock_guard guard(_fieldsLock);
    return _ignoresDownloadHandler;
}

void PrepareDownloadOperation::setIgnoresDownloadHandler(bool ignores) {
    std::lock_guard guard(_fieldsLock);
    _ignoresDownloadHandler = ignores;
}

PrepareDownloadOperation::OutputBlock PrepareDownloadOperation::outputBlock() const {
    // The block is returned by value, so finishPreparing() can call it with the lock released.
    // Called under the lock, a block that used one of these accessors would deadlock, as the mutex
    // is taken by each of them.
    std::lock_guard guard(_fieldsLock);
    return _outputBlock;
}

void PrepareDownloadOperation::setOutputBlock(OutputBlock block) {
    std::lock_guard guard(_fieldsLock);
    _outputBlock = std::move(block);
}

// --- small readings ---------------------------------------------------------------------

OBValue PrepareDownloadOperation::value(std::string_view property) const { return _download->valueForProperty(property); }

std::string PrepareDownloadOperation::kind() const {
    OBValue k = value("kind");
    return k.isString() ? k.string() : std::string();
}

int64_t PrepareDownloadOperation::automaticType() const { return value("is_automatic").longLongValue(); }

int64_t PrepareDownloadOperation::_URLSessionTaskPriorityForDownloadPriority(int64_t priority) {
    // The scale is turned round, a higher download priority giving a lower number: -2 gives 500,
    // -1 gives 400, 0 gives 300 and 1 gives 200. Anything outside that range gives 400, the same
    // as -1.
    return priority >= -2 && priority <= 1 ? 300 - 100 * priority : 400;
}

int64_t PrepareDownloadOperation::_URLSessionTaskPriorityForDownload(const VSMemoryEntity* download) {
    int64_t priority;
    // Being a restore outranks being automatic, and either outranks the stored priority. A restore
    // thus ends at 500 and an automatic download at 400, whatever the row's priority says. A row
    // without a numeric priority is treated as -1.
    if (isSet(download->valueForProperty("is_restore"))) priority = -2;
    else if (download->valueForProperty("is_automatic").longLongValue() != 0) priority = -1;
    else priority = number(download->valueForProperty("priority")).value_or(-1);
    return _URLSessionTaskPriorityForDownloadPriority(priority);
}

std::optional<std::string> PrepareDownloadOperation::clientIdentifier() const {
    // Sources are tried from the most specific down: the linked application, the audit tokens with
    // the override first, the client id, and last a default for automatic media and book
    // downloads. Nothing found gives none, which prepare() passes on as it is.
    OBValue application = value("application_id.bundle_id");
    if (application.isString() && !application.string().empty()) return application.string();
    for (const char* token : {"override_audit_token_data", "client.audit_token_data"}) {
        OBValue data = value(token);
        if (data.isData() && data.data().length() == 32) {
            std::string bundle = VSCopyBundleIdentifierForAuditToken(data.data());
            if (!bundle.empty()) return bundle;
            // A token of the right length that names no bundle ends the search of tokens. An
            // override is therefore not quietly replaced by the client's own token; the lookup
            // goes on to client_id.
            break;
        }
    }
    OBValue client = value("client_id");
    if (client.isString() && !client.string().empty()) return client.string();
    if (automaticType() != 0) {
        if (VSDownloadKindIsMediaKind(kind())) return std::string("com.orivane.Pocketmart");
        if (VSDownloadKindIsEBookKind(kind())) return std::string("com.orivane.Folians");
    }
    return std::nullopt;
}

double PrepareDownloadOperation::transferProgressFraction(const VSMemoryEntity* asset) const {
    std::string k = kind();
    double fraction = 1.0;
    // The rest of the progress belongs to the finishing steps. A book unpacked while it arrives
    // leaves no such share, so it takes the whole range, where another book keeps 0.2 back and
    // in-app content 0.4.
    if (VSDownloadKindIsEBookKind(k)) fraction = isSet(asset->valueForProperty("is_zip_streamable")) ? 1.0 : 0.8;
    else if (k == VSDownloadKindInAppContent) fraction = 0.6;
    if (isSet(value("is_restore"))) {
        double total = asset->valueForProperty("bytes_total").doubleValue();
        double restore = value("IFNULL(download_state.restore_data_size, 0)").doubleValue();
        // A restore counts the transfer as part of a larger amount of data. For a book at 0.8 with
        // 50 MB to fetch out of 200 MB to restore, the fraction becomes 0.8 × 0.25 = 0.2. Both
        // sizes must be above zero, or the fraction stays as it was.
        if (total > DBL_EPSILON && restore > DBL_EPSILON) fraction *= total / restore;
    }
    return fraction;
}

// --- the tests before a transfer --------------------------------------------------------

VSMemoryEntity* PrepareDownloadOperation::chooseAsset() {
    // The first asset in order whose URL parses is taken. The pointer returned belongs to
    // _mediaAssets and lives as long as the operation, and later steps write through it.
    for (const auto& asset : _mediaAssets) {
        if (!webOrFileURL(asset->valueForProperty("url"))) continue;
        VSDebugLog(2, "%@: Using media asset: %lld, for download: %lld, is local cache: %d, URL: %@", kClassName,
                   (long long)asset->databaseID(), (long long)downloadIdentifier(),
                   int(isSet(asset->valueForProperty("is_local_cache_server"))), asset->valueForProperty("url").string());
        // The address may be swapped before anything else reads it, so the file test, the request
        // and the size lookup all see the final one.
        if (isSet(value("is_from_store")) && isSet(asset->valueForProperty("is_local_cache_server"))) useLocalCacheServer(asset.get());
        return asset.get();
    }
    return nullptr;
}

void PrepareDownloadOperation::useLocalCacheServer(VSMemoryEntity* asset) {
    Ref<OBURL> url = webOrFileURL(asset->valueForProperty("url"));
    Ref<OBDispatchSemaphore> answered = OBDispatchSemaphore::make(0);
    Ref<OBURL> cached;
    Ref<OBError> failure;
    std::mutex lock;
    // The result variables are captured by reference, which holds only because the wait below has
    // no time limit and keeps this frame alive. The semaphore is captured by value instead, so it
    // still exists while signal() returns, even if the waiting thread has already left.
    PSContentCacheLocator::shared()->locateCacheForURL_timeout_completion(url.get(), kLookupTimeout, [&, answered](const Ref<OBURL>& u, const Ref<OBError>& e) {
        {
            std::lock_guard guard(lock);
            cached = u;
            failure = e;
        }
        answered->signal();
    });
    answered->wait(OBDispatchTimeForever);
    std::lock_guard guard(lock);
    // Without an answer from a cache the asset keeps its own URL and the download goes on from
    // there.
    if (cached) {
        VSDebugLog(2, "%@: Replacing URL for asset: %lld, with local cache URL: %@", kClassName, (long long)asset->databaseID(), cached->absoluteString());
        asset->setValue_forProperty(cached->absoluteString(), "url");
    } else {
        VSDebugLog(1, "%@: No local cache URL for asset: %lld, error: %@", kClassName, (long long)asset->databaseID(),
                   failure ? failure->description() : std::string());
    }
}

bool PrepareDownloadOperation::isClientFileOfUserFolders(const OBURL* url) const {
    if (!url || !url->isFileURL() || isSet(value("is_from_store"))) return false;
    std::string path = url->path();
    struct stat st{};
    // lstat() looks at the path itself and does not follow a link in its last part, so a symbolic
    // link is refused where stat() would have judged its target. Plain files and folders pass, and
    // then only inside the user's folders.
    return ::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) &&
           FinishDownloadAssetMemoryEntity::isPathInUserFolders(path);
}

bool PrepareDownloadOperation::hasFileForAsset(VSMemoryEntity* asset, bool* wasFlaggedDownloaded) {
    // The out flag stays as the caller set it when the asset is missing, not flagged or without a
    // usable URL. Past those tests it becomes true even if the file turns out to be gone, so the
    // two results together tell "flagged and present" from "flagged but lost".
    if (!asset || !isSet(asset->valueForProperty("is_downloaded"))) return false;
    Ref<OBURL> url = webOrFileURL(asset->valueForProperty("url"));
    if (!url) return false;
    *wasFlaggedDownloaded = true;
    // For an address that is not a file URL the stored text itself is tried as a path.
    std::string path = url->isFileURL() ? url->path() : asset->valueForProperty("url").string();
    if (OBFileManager::defaultManager()->fileExistsAtPath(path)) {
        VSDebugLog(2, "%@: Download %lld asset: %lld is already downloaded", kClassName, (long long)downloadIdentifier(), (long long)asset->databaseID());
        return true;
    }
    // The flag is taken back in the snapshot only, and preparation then goes on toward a fresh
    // transfer.
    asset->setValue_forProperty(false, "is_downloaded");
    VSDebugLog(2, "%@: Flagging download %lld asset: %lld as not downloaded", kClassName, (long long)downloadIdentifier(), (long long)asset->databaseID());
    return false;
}

bool PrepareDownloadOperation::isSharedBookInManifest() const {
    DownloadsServiceSeams* seams = DownloadsServiceSeams::shared();
    // The manifest is consulted only for shared books on a multi-user device. Store books are
    // looked up by item id and version, others by permalink, and an empty path means the book is
    // not there.
    if (!seams->workspaceIsMultiUser() || !VSDownloadKindIsEBookKind(kind()) || !isSet(value("is_shared"))) return false;
    if (isSet(value("is_from_store")))
        return !seams->eBookManifestBookPathForStoreItemID_publicationVersion(value("store_item_id").longLongValue(), value("store_publication_version")).empty();
    OBValue permalink = value("download_permalink");
    return permalink.isString() && !permalink.string().empty() && !seams->eBookManifestBookPathForPermalink(permalink.string()).empty();
}

// The device's media library already holds the item with its file, bought by this account's own (no family
// member's): the download would only fetch it again.
bool PrepareDownloadOperation::shouldCancelDuplicate() const {
    if (!isSet(value("cancel_if_duplicate")) || !VSDownloadKindIsMediaKind(kind())) return false;
    const int64_t storeItemID = int64_t(VSGetItemIdentifierFromValue(value("store_item_id")));
    // An item id of zero skips the library, since it identifies no item to compare.
    Ref<VM3MediaLibrary> library = storeItemID ? VM3MediaLibrary::sharedLibrary() : nullptr;
    if (!library) return false;
    auto predicate = VM3ComparisonPredicate::predicateWithProperty_equalToValue(VM3TrackPropertyStoreItemID, OBValue(storeItemID));
    const std::string_view properties[] = {VM3TrackPropertyStoreFamilyAccountID, VM3TrackPropertyLocationFileName};
    for (const Ref<VM3Track>& track : VM3Track::allInLibrary_predicate(library, predicate.get())) {
        OBValue values[2];
        track->getValues_forProperties_count(values, properties, 2);
        // One matching track is enough, but it needs both a family account of 0 and a file name. A
        // track without a file name does not make the download a duplicate.
        if (values[0].longLongValue() == 0 && values[1].isString() && !values[1].string().empty()) return true;
    }
    return false;
}

bool PrepareDownloadOperation::shouldCancelAutomaticDownload() const {
    // Only automatic type 1 is tested; a download of type 2, or one that is not automatic, passes
    // at once.
    if (automaticType() != 1) return false;
    std::string k = kind();
    if (!automaticDownloadKinds().contains(k)) return true;
    // Only an explicit no cancels. A store setting that nobody has decided leaves the download
    // alone.
    if (VSDownloadKindIsMediaKind(k)) return PSManagedSettings::effectiveBoolValueForSetting(PSFeatureMediaStoreAllowed) == PSManagedBoolExplicitNo;
    if (VSDownloadKindIsEBookKind(k)) return PSManagedSettings::effectiveBoolValueForSetting(PSFeatureBookStoreAllowed) == PSManagedBoolExplicitNo;
    return false;
}

// --- the request --------------------------------------------------------------------------

OBValue PrepareDownloadOperation::trustedDomains() {
    // The answer is kept for the operation's life, including an empty one when no bag could be
    // loaded. The request, its headers and the size lookup thus share a single load, and a failed
    // load is not tried again.
    if (_trustedDomains) return *_trustedDomains;
    // The bag in hand first: preparing many downloads asks the bag once, never the network per download.
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    Ref<VIURLBag> bag = VIURLBagCache::sharedCache()->URLBagForContext(context.get());
    if (!bag) bag = loadedURLBagWithContext_returningError(context.get(), nullptr);
    _trustedDomains = bag ? bag->valueForKey(VIURLBagTrustedDomainsKey) : OBValue();
    return *_trustedDomains;
}

bool PrepareDownloadOperation::sendsStoreHeaders(const VSMemoryEntity* asset) {
    // A store download may still have an external asset, which gets no store headers whatever its
    // address.
    if (!isSet(value("is_from_store")) || isSet(asset->valueForProperty("is_external"))) return false;
    // Only to an address the store trusts: a row naming the store and some other server gets none.
    Ref<OBURL> url = webOrFileURL(asset->valueForProperty("url"));
    return url && VIStoreURLOperation::isURL_inTrustedDomains(url.get(), trustedDomains());
}

OBValue PrepareDownloadOperation::downloadKeyCookie(const VSMemoryEntity* asset) const {
    OBValue url = asset->valueForProperty("url");
    if (!url.isString() || url.string().empty()) return {};
    OBValue key = asset->valueForProperty("store_download_key");
    // The asset's own key comes first and the download's key stands in when the asset has none.
    // With neither, or without a URL, the empty result tells callers to send no key cookie.
    if (!key.isString() || key.string().empty()) key = value("store_download_key");
    if (!key.isString() || key.string().empty()) return {};
    return DownloadAssetEntity::newDownloadKeyCookieWithValue_URL(key.string(), url.string());
}

bool PrepareDownloadOperation::allowsCellularAccess(const VSMemoryEntity* asset) {
    bool preference = userAllowsAutomaticCellular();
    // With the preference off, automatic downloads stop here, before policy or size is looked at.
    // Others go on to the rules.
    if (!preference && automaticType() != 0) return false;
    // prepare() asks the server for a missing size before it builds the request, so this normally
    // sees the real one. A size still unknown counts as 0 and fits a positive limit.
    uint64_t size = saturatingAdd(nonNegative(number(asset->valueForProperty("bytes_total"))), nonNegative(number(asset->valueForProperty("initial_odr_size"))));
    // A limit equal to the size still fits. Zero and negative limits refuse, apart from the
    // special value that means no limit.
    auto fits = [size](int64_t limit) { return limit == VSDownloadSizeLimitNone || (limit > 0 && uint64_t(limit) >= size); };
    const auto* rules = _policy ? &_policy->policyRules() : nullptr;
    // No rules means allowed. With rules, at least one has to say yes: for 110 MB, a rule of 100
    // MB adds nothing, while a second one of 200 MB allows it.
    bool allowed = !rules || rules->empty();
    for (size_t i = 0; rules && i < rules->size(); ++i) {
        const VSDownloadPolicyRule* rule = (*rules)[i].get();
        if (rule->cellularDataStates() == 2) {
            // Such a rule depends on the preference even for a download the user started, and a
            // refusal here overrides a yes from an earlier rule.
            if (!preference) return false;
            allowed = true;
        } else if (rule->isCellularAllowed() && ruleApplies(rule)) {
            // A disabled limit refuses at once, so one such rule outweighs the others wherever it
            // stands in the list.
            if (rule->downloadSizeLimit() == VSDownloadSizeLimitDisabled) return false;
            if (fits(rule->downloadSizeLimit())) allowed = true;
        }
    }
    // The rules' answer is final if it is no, or if the policy names no kind to look up in the
    // bag. Only a yes is tested further against the store's own limits, so the bag can tighten the
    // answer but not loosen it.
    if (!allowed || !_policy || _policy->downloadKind().empty()) return allowed;
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(_policy->URLBagType());
    Ref<VIURLBag> bag = VIURLBagCache::sharedCache()->URLBagForContext(context.get());
    if (!bag) bag = loadedURLBagWithContext_returningError(context.get(), nullptr);
    Ref<VSNetworkConstraints> constraints = bag ? bag->networkConstraintsForDownloadKind(_policy->downloadKind()) : nullptr;
    // A bag that is missing, or has no entry for this kind, leaves the rules' yes standing.
    if (!constraints) return true;
    int64_t limit = constraints->sizeLimitForNetworkType(1);
    return limit != VSDownloadSizeLimitDisabled && fits(limit);
}

Ref<OBMutableURLRequest> PrepareDownloadOperation::newURLRequest(VSMemoryEntity* asset, bool* allowsCellular) {
    Ref<OBURL> url = webOrFileURL(asset->valueForProperty("url"));
    if (!url) return nullptr;
    Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL(url);
    *allowsCellular = allowsCellularAccess(asset);
    request->setAllowsCellularAccess(*allowsCellular);
    request->setCachePolicy(OBURLRequestReloadIgnoringLocalCacheData);
    // A timeout that is zero, negative or not a number leaves the request's default in place.
    if (auto timeout = number(asset->valueForProperty("timeout_interval")); timeout && *timeout > 0) request->setTimeoutInterval(double(*timeout));
    bool storeHeaders = sendsStoreHeaders(asset);
    OBValue account = value("store_account_id");
    // Store headers go in first, so the row's own headers below can replace one of the same name.
    // They are added only when sendsStoreHeaders() trusts the address.
    if (storeHeaders) VIStoreURLOperation::addMelodexStoreHeadersToRequest_withAccountIdentifier(request.get(), account, trustedDomains());
    if (OBValue body = asset->valueForProperty("body_data"); body.isData()) request->setHTTPBody(body.data());
    OBValue headers = propertyList(asset->valueForProperty("http_headers"));
    if (headers.isDictionary())
        for (const auto& [name, field] : headers.dictionary())
            if (isHeaderField(name, field)) request->setValue_forHTTPHeaderField(field.string(), name);
    if (OBValue method = asset->valueForProperty("http_method"); isHTTPMethod(method)) request->setHTTPMethod(method.string());
    // This comes after the row's headers, so a User-Agent from the store step or the row is kept
    // and the daemon's own is just the fallback.
    if (!request->valueForHTTPHeaderField("User-Agent"))
        request->setValue_forHTTPHeaderField(VSDevice::currentDevice()->userAgentWithBundleIdentifier_version("com.orivane.vendord", "1.0"), "User-Agent");
    // The store's own cookies for the address, for the account only when its fields go too.
    int64_t user = storeHeaders && account.isNumber() ? account.longLongValue() : -1;
    std::string cookies;
    for (const auto& cookie : VSVCookieStorage::sharedStorage()->allCookiesForUserIdentifier(user))
        if (cookie->matchesURL(*url)) cookies += (cookies.empty() ? "" : "; ") + cookie->name() + "=" + cookie->value();
    if (!cookies.empty() && !request->valueForHTTPHeaderField("Cookie")) request->setValue_forHTTPHeaderField(cookies, "Cookie");
    // A cache on the local network is given at most 10 seconds: a timeout of 60 drops to 10, while
    // one of 5 stays.
    if (isSet(asset->valueForProperty("is_local_cache_server")) && request->timeoutInterval() > 10) request->setTimeoutInterval(10);
    OBValue cookie = downloadKeyCookie(asset);
    // Without a download key there is no dictionary, and the Cookie header stays as the steps
    // above left it.
    if (cookie.isDictionary()) {
        request->setValue_forHTTPHeaderField(cookie["Name"].string() + "=" + cookie["Value"].string(), "Cookie");
        if (Ref<OBHTTPCookie> stored = OBHTTPCookie::cookieWithProperties(cookie.dictionary())) {
            OBHTTPCookieStorage::sharedHTTPCookieStorage()->setCookie(stored.get());
            OBHTTPCookieStorage::sharedHTTPCookieStorage()->saveCookies();
        }
    }
    return request;
}

// --- the size request ----------------------------------------------------------------------

void PrepareDownloadOperation::operation_didReceiveResponse(VIStoreURLOperation* operation, OBHTTPURLResponse* response) {
    {
        // The response is handed over through this field, since the delegate call may come on
        // another thread than the one running requestAssetSize().
        std::lock_guard guard(_sizeLock);
        _sizeResponse = response;
    }
    // The headers say the size; the body is not wanted.
    operation->cancel();
}

int64_t PrepareDownloadOperation::requestAssetSize(VSMemoryEntity* asset) {
    OBValue url = asset->valueForProperty("url");
    Ref<OBURL> parsed = webOrFileURL(url);
    // Only a remote address is asked. Returning 0 tells prepare() that no size was learned and
    // leaves the snapshot untouched.
    if (!parsed || parsed->isFileURL()) return 0;
    bool media = VSDownloadKindIsMediaKind(kind());
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(url.string());
    properties->setAllowedRetryCount(0);
    properties->setCachePolicy(1);
    properties->setTimeoutInterval(30);
    // Media uses a GET for the first two bytes instead of a HEAD, because one answer then gives
    // the total size and also shows whether the server honours ranges.
    properties->setHTTPMethod(media ? "GET" : "HEAD");
    if (media) properties->setValue_forHTTPHeaderField("bytes=0-1", "Range");
    OBValue headers = propertyList(asset->valueForProperty("http_headers"));
    if (headers.isDictionary())
        for (const auto& [name, field] : headers.dictionary())
            if (isHeaderField(name, field)) properties->setValue_forHTTPHeaderField(field.string(), name);
    OBValue cookie = downloadKeyCookie(asset);
    if (cookie.isDictionary()) properties->setValue_forHTTPHeaderField(cookie["Name"].string() + "=" + cookie["Value"].string(), "Cookie");
    bool storeHeaders = sendsStoreHeaders(asset);
    // One decision drives both the store request flag and the trust flag below, so an address
    // outside the trusted domains gets neither.
    properties->setMelodexStoreRequest(storeHeaders);
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setURLIsTrusted(storeHeaders);
    operation->setLoadsHTTPFailures(true);
    operation->setDelegate(this);
    {
        std::lock_guard guard(_sizeLock);
        // Cleared before the run so that a request ending without a response leaves null, which
        // reads as status 0 and a failed lookup.
        _sizeResponse = nullptr;
    }
    VSDebugLog(2, "%@: Running %@ operation to get size for asset: %lld", kClassName, media ? "GET" : "HEAD", (long long)asset->databaseID());
    // This returns once the request has ended. The delegate cancels it as soon as the headers are
    // in, so its own success is not looked at; only the stored response counts.
    runSubOperation(operation.get(), nullptr);
    // The delegate is removed before the result is read, so the operation no longer points at this
    // object.
    operation->setDelegate(nullptr);
    Ref<OBHTTPURLResponse> response;
    {
        std::lock_guard guard(_sizeLock);
        response = std::exchange(_sizeResponse, nullptr);
    }
    int64_t size = 0;
    int64_t status = response ? response->statusCode() : 0;
    // For a partial answer the length is that of the part, so the total is taken from the header:
    // "bytes 0-1/73400320" gives 73400320. An unknown total written as "*" is refused, and the
    // limit of 18 digits keeps std::stoll from overflowing.
    if (status == 206) {
        std::string range = response->valueForHTTPHeaderField("Content-Range").value_or("");
        size_t slash = range.find('/');
        std::string total = slash == std::string::npos ? "" : range.substr(slash + 1);
        if (!total.empty() && total.size() <= 18 && total.find_first_not_of("0123456789") == std::string::npos) size = std::stoll(total);
    } else if (status >= 200 && status <= 299) {
        size = response->expectedContentLength();
    }
    // A missing or negative length, as when a server does not state one, counts as not found, and
    // the snapshot's size stays as it was.
    if (size >= 1) {
        VSDebugLog(2, "%@: Found size: %lld for asset: %lld", kClassName, (long long)size, (long long)asset->databaseID());
        asset->setValue_forProperty(size, "bytes_total");
    } else {
        VSDebugLog(2, "%@: Failed to find size for asset: %lld", kClassName, (long long)asset->databaseID());
        size = 0;
    }
    // Media from a server without range support, or whose lookup failed, is marked here. prepare()
    // reads the mark and sends such a download through a data consumer instead of the media
    // session.
    if (media && status != 206) {
        VSDebugLog(2, "%@: Server does not support ranged requests for: %lld", kClassName, (long long)asset->databaseID());
        asset->setValue_forProperty(true, "vistrel_blocked");
    }
    return size;
}

// --- where the bytes go ---------------------------------------------------------------------

OBDictionary PrepareDownloadOperation::mediaAssetOptions(const OBMutableURLRequest* request, bool allowsCellular, bool storeHeaders) const {
    OBDictionary options{{"AVAssetDownloadTaskPriorityKey", int64_t(-1)}};
    if (OBValue client = value("client_id"); client.isString()) options.set("AVAssetDownloadTaskClientBundleIdentifierKey", client);
    if (storeHeaders) {
        OBDictionary info;
        int64_t talevo = value("store_talevo_id").longLongValue();
        info.set("contentType", talevo != 0 ? "match" : "purchaseHistory");
        if (talevo != 0) info.set("contentID", talevo);
        else if (!value("store_item_id").isNull()) info.set("contentID", value("store_item_id"));
        // This must follow the default set above, since it replaces "match" or "purchaseHistory"
        // when the row names a type of its own.
        if (OBValue type = value("castway_content_type"); type.isString()) info.set("contentType", type);
        if (!value("store_account_id").isNull()) info.set("accountID", value("store_account_id"));
        if (!value("store_redownload_parameters").isNull()) info.set("downloadParameters", value("store_redownload_parameters"));
        if (OBValue client = value("client_id"); client.isString())
            info.set("userAgent", VSDevice::currentDevice()->userAgentWithBundleIdentifier_version(client.string(), "1.0"));
        info.set("purchasedMediaKind", purchasedMediaKind(kind()));
        options.set("AVAssetDownloadTaskStoreContentInformationKey", std::move(info));
    }
    // A maximum of zero bytes carries the refusal of cellular access into the session's options,
    // which do not include the request's own setting.
    if (!allowsCellular) options.set("AVAssetDownloadTaskMaximumCellularSizeKey", int64_t(0));
    // Of the request's headers only the cookie is carried over, download key included.
    if (auto cookie = request->valueForHTTPHeaderField("Cookie"))
        options.set("AVAssetDownloadTaskHTTPHeaderFieldsKey", OBDictionary{{"Cookie", *cookie}});
    return options;
}

void PrepareDownloadOperation::setDataConsumer(PrepareDownloadResponse* response, const VSMemoryEntity* asset, const OBMutableURLRequest* request) const {
    int64_t bytesToHash = asset->valueForProperty("bytes_to_hash").longLongValue();
    OBValue list = propertyList(asset->valueForProperty("hash_array"));
    std::vector<std::string> hashes;
    // Only hexadecimal text of up to 128 characters is kept; other entries are dropped one by one
    // without failing the download.
    if (list.isArray())
        for (const OBValue& hash : list.array())
            if (hash.isString() && !hash.string().empty() && hash.string().size() <= 128 &&
                hash.string().find_first_not_of("0123456789abcdefABCDEF") == std::string::npos)
                hashes.push_back(hash.string());
    bool hashed = bytesToHash >= 1 && !hashes.empty();
    // With usable hashes the chunk is bytes_to_hash, say 4096. Without them a positive 4096
    // becomes 0, as there is nothing to compare against, while a zero or negative value is passed
    // on unchanged.
    int64_t chunk = hashed ? bytesToHash : (bytesToHash < 1 ? bytesToHash : 0);
    OBValue streamable = asset->valueForProperty("is_zip_streamable");
    // An empty column is not the same as false: it falls back to unpacking store books as they
    // arrive, while an explicit value decides for whatever kind it is set on.
    bool unzip = streamable.isNull() ? isSet(value("is_from_store")) && VSDownloadKindIsEBookKind(kind()) : isSet(streamable);
    Ref<DownloadDataConsumer> consumer;
    if (unzip) {
        OBDictionary options;
        if (hashed) {
            int64_t type = asset->valueForProperty("hash_type").longLongValue();
            // Other hash types add no type option, though the digests and chunk size are still
            // passed.
            if (type == 0) options.set(std::string(FPExtractorOptionsHashType), std::string(FPExtractorHashTypeMD5));
            else if (type == 1) options.set(std::string(FPExtractorOptionsHashType), std::string(FPExtractorHashTypeSHA1));
            OBArray digests(hashes.begin(), hashes.end());
            options.set(std::string(FPExtractorOptionsHashesArray), std::move(digests));
            options.set(std::string(FPExtractorOptionsHashedChunkSize), chunk);
        }
        consumer = FlowpackDownloadDataConsumer::initWithPath_options(response->destinationPath(), std::move(options));
    } else {
        Ref<FilesystemDownloadDataConsumer> file = FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(
            response->destinationPath(), hashed ? hashes : std::vector<std::string>{}, chunk);
        // A server that sends more than the asset holds is cut off within one chunk of its end.
        int64_t size = number(asset->valueForProperty("bytes_total")).value_or(0);
        // One chunk of slack is added to the known size: 10000 bytes with a chunk of 4096 gives a
        // maximum of 14096. When the size is unknown no maximum is set.
        if (file && size > 0) file->setMaximumLength(saturatingAdd(uint64_t(size), uint64_t(std::max<int64_t>(chunk, 0))));
        consumer = file;
    }
    if (!consumer) {
        VSDebugLog(1, "%@: Could not make a data consumer at %@", kClassName, response->destinationPath());
        // The response is left without a consumer, and prepare() turns that into a write failure.
        return;
    }
    if (request->URL() && request->URL()->host().value_or("") == "localhost") {
        VSDebugLog(2, "%@: Asking data consumer to override progress value", kClassName);
        consumer->setOverrideProgress(true);
    }
    response->setDataConsumer(consumer);
}

bool PrepareDownloadOperation::hasDiskSpace(PrepareDownloadResponse* response, const VSMemoryEntity* asset) const {
    // The larger of the packed and unpacked sizes is needed; for 40 MB that unpacks to 100 MB,
    // that is 100 MB.
    uint64_t need = std::max(nonNegative(number(asset->valueForProperty("uncompressed_size"))), nonNegative(number(asset->valueForProperty("bytes_total"))));
    VSDebugLog(3, "%@: Determined asset size to be %llu bytes", kClassName, (unsigned long long)need);
    if (auto* consumer = dynamic_cast<DownloadDataConsumer*>(response->dataConsumer())) {
        uint64_t held = consumer->diskUsage();
        VSDebugLog(3, "%@: Discovered %llu bytes already transfered", kClassName, (unsigned long long)held);
        // Bytes already on disk from an earlier attempt are credited, so 100 MB with 30 MB held
        // asks for 70 MB. If more is held than needed the subtraction would wrap, so the full
        // amount is asked for instead.
        if (held <= need) need -= held;
    }
    if (auto odr = number(asset->valueForProperty("initial_odr_size"))) {
        need = saturatingAdd(need, nonNegative(odr));
        VSDebugLog(3, "%@: Accounted for %llu bytes of initial ODR", kClassName, (unsigned long long)nonNegative(odr));
    }
    // With no known size, or no path to measure, there is nothing to ask, and the download is let
    // through.
    if (need == 0 || response->destinationPath().empty()) return true;
    Ref<OBDispatchSemaphore> answered = OBDispatchSemaphore::make(0);
    bool fits = false;
    uint64_t available = 0;
    Ref<OBError> error;
    std::mutex lock;
    // The callback writes to this frame's variables, so the wait must last until it has answered.
    // Its own copy of the semaphore keeps that object alive through signal().
    VIDevice::currentDevice()->requestFreeSpace_atPath_withOptions_completionBlock(
        need, OBURL::fileURLWithPath(response->destinationPath()).get(), {}, [&, answered](bool success, uint64_t free, const Ref<OBError>& e) {
            {
                std::lock_guard guard(lock);
                fits = success;
                available = free;
                error = e;
            }
            answered->signal();
        });
    answered->wait(OBDispatchTimeForever);
    std::lock_guard guard(lock);
    if (!fits)
        VSDebugLog(1, "%@: Not enough disk space for %lld/%lld, only %llu is available: %@", kClassName, (long long)downloadIdentifier(),
                   (long long)asset->databaseID(), (unsigned long long)available, error ? error->description() : std::string());
    return fits;
}

// --- preparing -------------------------------------------------------------------------------

void PrepareDownloadOperation::run() {
    Ref<PrepareDownloadResponse> response = prepare();
    finishPreparing(response.get());
    // The operation counts as successful even if the download cannot go ahead. The verdict and its
    // error travel in the response, so receivers must read its result.
    setSuccess(true);
}

void PrepareDownloadOperation::finishPreparing(PrepareDownloadResponse* response) {
    DownloadsServiceSeams* seams = DownloadsServiceSeams::shared();
    // Quotas are suspended before the block hears of the prepared download, so they are already
    // lifted when the receiver starts it. Other results leave them alone.
    if (response->result() == PrepareDownloadResultPrepared && seams->workspaceIsMultiUser() && seams->workspaceShouldModifyQuota(response->kind()))
        seams->workspaceSuspendQuotas();
    OutputBlock block = outputBlock();
    if (block) block(this, response);
    // Dropping the block releases whatever it captured, which could otherwise keep objects, this
    // operation among them, alive after the work is done.
    setOutputBlock(nullptr);
}

Ref<PrepareDownloadResponse> PrepareDownloadOperation::prepare() {
    Ref<PrepareDownloadResponse> response = PrepareDownloadResponse::make();
    // The identifying fields are filled before the first test, so even a response that is
    // cancelled or failed early says which download it concerns.
    response->setIgnoresDownloadHandler(ignoresDownloadHandler());
    int64_t id = downloadIdentifier();
    std::string k = kind();
    response->setKind(k);
    response->setLegacyClient(k == kLegacyClientKind);
    if (OBValue bundle = value("bundle_id"); bundle.isString()) response->setBundleIdentifier(bundle.string());
    response->setDownloadIdentifier(id);
    response->setDownloadHandle(DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(value("transaction_id").longLongValue(), id));
    VSDebugLog(2, "%@: Preparing download: %lld", kClassName, (long long)id);

    VSMemoryEntity* asset = chooseAsset();
    response->setMediaAssetIdentifier(asset ? asset->databaseID() : 0);
    bool wasFlaggedDownloaded = false;
    bool haveFile = hasFileForAsset(asset, &wasFlaggedDownloaded);
    // A book in the shared manifest counts as present, whatever the asset's own flag says. Setting
    // both values sends it to the "finish only" branch below, provided there is an asset.
    if (isSharedBookInManifest()) haveFile = wasFlaggedDownloaded = true;

    // The format strings passed here must take exactly the class name and the download id, in that
    // order.
    auto verdict = [&](PrepareDownloadResult result, int level, const char* line) {
        VSDebugLog(level, line, kClassName, (long long)id);
        response->setResult(result);
        return response;
    };
    // Applications wait for the application-store daemon only while it is in charge of them; otherwise
    // they are fetched and installed here (an app download left queued would never install).
    if (VSDownloadKindIsSoftwareKind(k) && VSDebugShouldUseGallimartd())
        return verdict(PrepareDownloadResultLeaveQueued, 2, "%@: Ignoring software download: %lld");
    // The remaining early tests run from cheap refusals toward work on the asset, and the first
    // match decides. A finished download therefore stays queued even if it would also count as a
    // duplicate.
    if (VSDownloadPhaseIsFinishedPhase(value(kPhaseProperty).string()))
        return verdict(PrepareDownloadResultLeaveQueued, 1, "%@: Skip prepare for finished download: %lld");
    if (shouldCancelDuplicate()) return verdict(PrepareDownloadResultCancel, 1, "%@: Cancel download that exists in library: %lld");
    if (shouldCancelAutomaticDownload()) return verdict(PrepareDownloadResultCancel, 1, "%@: Cancel invalid automatic download: %lld");
    if (value("IFNULL(download_state.restore_state, 0)").longLongValue() == 1)
        return verdict(PrepareDownloadResultFinishOnly, 1, "%@: Flagging as \"finish only\" for hard-failed restore download: %lld");
    // The lines below use the asset without testing it, so this check must stay ahead of them. The
    // tests above do not need one.
    if (!asset) return verdict(PrepareDownloadResultLeaveQueued, 3, "%@: Skip prepare for download with no media asset: %lld");
    if (haveFile && wasFlaggedDownloaded) {
        VSDebugLog(2, "%@: Flagging download %lld as \"finish only\", already have asset: %lld", kClassName, (long long)id, (long long)asset->databaseID());
        response->setResult(PrepareDownloadResultFinishOnly);
        return response;
    }
    Ref<OBURL> assetURL = webOrFileURL(asset->valueForProperty("url"));
    if (haveFile && assetURL && assetURL->isFileURL()) return verdict(PrepareDownloadResultFinishOnly, 3, "%@: Skipping prepare for file URL download: %lld");
    if (!isWebURL(assetURL.get())) {
        // Only the web is fetched, never a local file a store's answer or a redirect names. A client's own file
        // of the user's folders needs no transfer: the install moves it in.
        if (isClientFileOfUserFolders(assetURL.get()))
            return verdict(PrepareDownloadResultFinishOnly, 2, "%@: Finish only for a client's file URL download: %lld");
        VSDebugLog(1, "%@: Fail download: %lld, its asset's URL is not http or https: %@", kClassName, (long long)id,
                   assetURL ? assetURL->absoluteString() : std::string());
        response->setError(obURLError(OBURLErrorUnsupportedURL, assetURL.get(), "a download's asset is fetched only over http or https"));
        response->setResult(PrepareDownloadResultFail);
        return response;
    }

    // The size must be settled before the request, the consumer and the disk check, because the
    // cellular limit, the consumer's maximum length and the space needed all read bytes_total. For
    // media the same call can also set vistrel_blocked, which the choice below depends on.
    if (asset->valueForProperty("bytes_total").longLongValue() < 1) {
        int64_t size = requestAssetSize(asset);
        if (size > 0) response->setMediaAssetSize(size);
    }
    OBValue destination = asset->valueForProperty(kDestinationProperty);
    response->setDestinationPath(destination.isString() ? destination.string() : std::string());
    bool allowsCellular = false;
    Ref<OBMutableURLRequest> request = newURLRequest(asset, &allowsCellular);
    if (request) {
        // Media that is not blocked goes to the media session by way of options; everything else
        // gets a data consumer. A response therefore has one or the other, not both.
        if (VSDownloadKindIsMediaKind(k) && !isSet(asset->valueForProperty("vistrel_blocked")))
            response->setMediaAssetDownloadSessionOptions(mediaAssetOptions(request.get(), allowsCellular, sendsStoreHeaders(asset)));
        else
            setDataConsumer(response.get(), asset, request.get());
    }
    if (request && !response->MediaAssetDownloadSessionOptions() && !response->dataConsumer()) {
        // Bytes with nowhere to go: the destination is a link, a folder or not writable.
        response->setError(VIError(VIErrorWriteFailed, "The download's file cannot be opened."));
        response->setResult(PrepareDownloadResultFail);
        return response;
    }
    response->setRequiresDownloadHandler(!request);
    response->setURLRequest(request);
    // The disk check comes after the consumer is made, since the consumer knows how many bytes an
    // earlier attempt left on disk.
    if (!hasDiskSpace(response.get(), asset)) {
        VSDebugLog(1, "%@: Fail download without enough disk space: %lld", kClassName, (long long)id);
        response->setError(OBError::make(std::string(VSErrorDomain), 103, "There is not enough space on the device."));
        response->setResult(PrepareDownloadResultFail);
        // The consumer is suspended before the response lets go of it, so the failed response does
        // not carry an open destination.
        if (auto* consumer = dynamic_cast<DownloadDataConsumer*>(response->dataConsumer())) consumer->suspend();
        response->setDataConsumer(nullptr);
        return response;
    }

    // From here on nothing can fail; the remaining lines add what a transfer needs and are skipped
    // for the other results.
    response->setResult(PrepareDownloadResultPrepared);
    response->setBackgroundOperations(placeholderIconOperations(k, value("transaction_id"), id, value("bundle_id"), value("thumbnail_url")));
    response->setClientIdentifier(clientIdentifier());
    response->setDiscretionary(isSet(asset->valueForProperty("is_discretionary")));
    // When there is a policy its rules are copied into a temporary, which the const reference
    // keeps alive to the end of this method.
    const auto& rules = _policy ? _policy->policyRules() : std::vector<Ref<VSDownloadPolicyRule>>{};
    // Power is required only if every rule demands it. The test for an empty list matters, because
    // std::all_of is true for no elements and would hold back downloads without rules.
    response->setRequiresPowerPluggedIn(!rules.empty() && std::all_of(rules.begin(), rules.end(), [](const auto& r) { return r->powerStates() == 2; }));
    response->setTransferProgressFraction(transferProgressFraction(asset));
    if (auto limit = number(value("rate_limit"))) response->setBytesPerSecondLimit(*limit);
    if (OBValue timeout = value("timeout_interval"); timeout.isNumber()) response->setTimeoutIntervalForRequest(timeout.doubleValue());
    if (OBValue loading = value("loading_priority"); loading.isNumber()) response->setLoadingPriority(loading);
    response->setAutomaticType(automaticType());
    // This has to follow the asset's own setting above, because it can only raise the value to
    // true. Restores are left with what the asset says, even when they are automatic.
    if (automaticType() != 0 && !isSet(value("is_restore"))) response->setDiscretionary(true);
    if (automaticType() == 2) {
        OBValue bundle = value("bundle_id");
        std::string ticket = bundle.isString() ? budgetService()->representationForAttribute_value(PSBudgetAttributeTypeBundleIdentifier, bundle.string()) : "";
        // An empty ticket is not passed on, so the response keeps its secondary identifier unset.
        if (!ticket.empty()) response->setClientSecondaryIdentifier(ticket);
    }
    response->setTaskPriority(_URLSessionTaskPriorityForDownload(_download.get()));
    return response;
}

void PrepareDownloadOperation::obRegister(OBRegistry& r) {
    // Adopting the delegate protocol matters for the size lookup, in which this operation sets
    // itself as the delegate of the request it runs.
    r.def<PrepareDownloadOperation, VIOperation>("PrepareDownloadOperation")
        .adopts("VIStoreURLOperationDelegate")
        .exposed("downloadIdentifier", &PrepareDownloadOperation::downloadIdentifier)
        .exposed("ignoresDownloadHandler", &PrepareDownloadOperation::ignoresDownloadHandler)
        .exposed("setIgnoresDownloadHandler:", &PrepareDownloadOperation::setIgnoresDownloadHandler)
        .classMethod("_URLSessionTaskPriorityForDownloadPriority:", &PrepareDownloadOperation::_URLSessionTaskPriorityForDownloadPriority);
}
