/*
 * Brings restored downloads back from the store: it reads their rows, finds an account for them,
 * asks the store with one request operation per account and writes the answers into the downloads
 * database. run() leads through this: items that cannot be asked are failed first, then the
 * accounts are asked, then the podcasts. Answers come back through the delegate methods and end in
 * an updated row or in a failure chosen by restore state. Failures set three flags, which run()
 * clears at its start and reads at its end to show a dialog or schedule a retry.
 */
#include "vendord/installs/restore/RestoreDownloadsOperation.h"

#include "platform/core/OBBundle.h"
#include "platform/dispatch/OBClock.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/storefw/VIDialogOperation.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSKinring.h"
#include "platform/frameworks/tradewell/VSNetworkConstraints.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/downloads/controller/DownloadHandlerManager.h"
#include "vendord/downloads/controller/DownloadSessionProperties.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsChangeset.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/Transaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueue.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"
#include "vendord/frame/BackgroundTaskRequest.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/RestoreStatistics.h"
#include "vendord/installs/restore/RestoreBackupOperation.h"
#include "vendord/installs/restore/RestoreDownloadItem.h"
#include "vendord/installs/restore/RestoreDownloadItemsOperation.h"
#include "vendord/installs/restore/RestoreDownloadItemsResponse.h"
#include "vendord/installs/restore/RestorePodcastItemsOperation.h"
#include "vendord/installs/restore/RestorePodcastItemsResponse.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"

#include <algorithm>

OB_REGISTERS(RestoreDownloadsOperation);

namespace {

const std::string kClassName = "RestoreDownloadsOperation";
// The platform's URL-loading error domain and that of property lists.
constexpr std::string_view kURLErrorDomain = OBURLErrorDomain;
constexpr std::string_view kCoreErrorDomain = OBCocoaErrorDomain;

// The order is a contract: the values are read by position, through kItemColumns and directly as
// values[0] to values[7]. A column put in the middle shifts all later indexes. The -1 stands for
// restore data that has not been measured yet, which differs from a measured 0.
const std::vector<std::string> kRowProperties = {
    "client_id", "handler_id", "IFNULL(download_state.has_restore_data, -1)", "IFNULL(download_state.restore_data_size, 0)", "bundle_id",
    "is_restore", "is_from_store", "kind", "podcast_episode_guid", "store_account_id", "store_account_name", "store_collection_id",
    "store_front_id", "store_item_id", "store_match_status", "store_talevo_id", "store_software_version_id"};

// Row column to the item's download property, for the columns copied as they are.
struct Column {
    size_t index;
    std::string_view property;
};
// Columns 0 to 3 are left out because they need handling of their own: client and handler go
// through setters, and the two restore-data columns are used for software kinds alone.
constexpr Column kItemColumns[] = {
    {4, VSDownloadPropertyBundleIdentifier},       {5, VSDownloadPropertyIsRestore},
    {6, VSDownloadPropertyIsStoreDownload},        {7, VSDownloadPropertyKind},
    {8, VSDownloadPropertyPodcastEpisodeGUID},     {9, VSDownloadPropertyStoreAccountIdentifier},
    {10, VSDownloadPropertyStoreAccountOrivaneID}, {11, VSDownloadPropertyStoreCollectionIdentifier},
    {12, VSDownloadPropertyStoreFrontIdentifier},  {13, VSDownloadPropertyStoreItemIdentifier},
    {14, VSDownloadPropertyStoreMatchStatus},      {15, VSDownloadPropertyStoreTalevoIdentifier},
    {16, VSDownloadPropertyStoreSoftwareVersionIdentifier},
};

bool isError(const OBError* error, std::string_view domain, int64_t code) { return error && error->domain() == domain && error->code() == code; }

Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier)); }

// Base of the sign-ins made here. The prompt may appear on a locked screen but does not offer a
// new account, as the downloads belong to an existing one. Without an account the context names
// nobody, and the caller adds what it knows, such as the name to resolve.
Ref<VSAuthenticationContext> restoreContext(const VSAccount* account) {
    Ref<VSAuthenticationContext> context = account ? VSAuthenticationContext::initWithAccount(account) : VSAuthenticationContext::make();
    context->setCanCreateNewAccount(false);
    context->setDisplaysOnLockScreen(true);
    context->setPromptStyle(1001);
    return context;
}

std::string itemIDText(const RestoreDownloadItem* item) { return std::to_string(item->storeItemIdentifier()); }

Ref<VSAccount> activeAccount() {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    return store ? store->activeAccount() : nullptr;
}

Ref<VSAccount> storeAccount(int64_t identifier) {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    return store ? store->accountWithUniqueIdentifier(identifier) : nullptr;
}

// The window opens startsIn seconds from now and closes 3,024,000 seconds, or 35 days, from now,
// counted from the same moment and not from the opening. A job with startsIn 3600 thus has 35 days
// less one hour. It waits for a network that is not cellular.
void addBackgroundJob(std::string_view identifier, double startsIn) {
    double now = OBClock::shared().now();
    Ref<BackgroundTaskRequest> request = BackgroundTaskRequest::initWithBackgroundTaskAgentJob(
        OBDictionary{{std::string(PSBackgroundTaskAgentJobWindowStart), OBValue(now + startsIn)},
                     {std::string(PSBackgroundTaskAgentJobWindowEnd), OBValue(now + 3024000.0)},
                     {std::string(PSBackgroundTaskAgentJobNetworkRequired), OBValue(true)},
                     {std::string(PSBackgroundTaskAgentJobCellularAllowed), OBValue(false)}});
    request->setRequestIdentifier(std::string(identifier));
    Daemon::daemon()->addBackgroundTaskWithRequest(request.get());
}

}  // namespace

// Drops repeated ids but keeps the first place of each, so {5, 3, 5} becomes {5, 3}. A repeated id
// would otherwise give two items for one row, and the second would be applied to a row already
// handled.
Ref<RestoreDownloadsOperation> RestoreDownloadsOperation::initWithDownloadIdentifiers_restoreReason(std::vector<int64_t> ids, std::string reason) {
    Ref<RestoreDownloadsOperation> operation = adopt(new RestoreDownloadsOperation());
    std::vector<int64_t> ordered;
    for (int64_t id : ids)
        if (std::find(ordered.begin(), ordered.end(), id) == ordered.end()) ordered.push_back(id);
    operation->_downloadIDs = std::move(ordered);
    operation->_restoreReason = std::move(reason);
    return operation;
}

// Entry for callers that pass boxed values. What is not an array gives an operation without
// downloads, and members that are not numbers are dropped without an error.
Ref<OBObject> RestoreDownloadsOperation::initWithDownloadIdentifiersValue_restoreReason(const OBValue& ids, const std::string& reason) {
    std::vector<int64_t> given;
    if (ids.isArray())
        for (const OBValue& id : ids.array())
            if (id.isNumber()) given.push_back(id.longLongValue());
    return initWithDownloadIdentifiers_restoreReason(std::move(given), reason);
}

bool RestoreDownloadsOperation::shouldSuppressTermsAndConditionsDialogs() {
    return storeDefaults()->booleanValueForKey(RestoreSuppressTermsAndConditionsKey).value_or(false);
}

void RestoreDownloadsOperation::setShouldSuppressTermsAndConditionsDialogs(bool suppress) {
    Ref<OBUserDefaults> defaults = storeDefaults();
    defaults->setBool(suppress, RestoreSuppressTermsAndConditionsKey);
    defaults->synchronize();
}

void RestoreDownloadsOperation::resetShouldSuppressTermsAndConditionsDialogs() {
    Ref<OBUserDefaults> defaults = storeDefaults();
    defaults->removeObjectForKey(RestoreSuppressTermsAndConditionsKey);
    defaults->synchronize();
}

// --- the run --------------------------------------------------------------------------------

void RestoreDownloadsOperation::run() {
    // Both maps are keyed by the account the items were bought with: the family member's id for
    // shared purchases, the item's own account id for the rest.
    std::map<int64_t, Ref<VSAccount>> accounts;
    std::map<int64_t, Items> byAccount;
    Items podcasts, hard, soft, cancel;
    Ref<DaemonAccountStore> daemonStore = DaemonAccountStore::defaultStore();
    Ref<VSAccount> primary;
    bool primaryEstablished = false;
    _hadAutoRetrySoftFailure = _hadCancelFailure = _hadHardFailure = false;
    VSDebugLog(2, "%@: Attempting restore for %lu download(s)", kClassName, _downloadIDs.size());

    std::set<int64_t> family;
    Ref<VSKinring> circle = _loadFamily();
    // Family members' items are asked through the active account, so that one is established
    // before the members are looked at. primary is read after the sign-in and stays null when it
    // failed.
    if (circle) {
        if (!primaryEstablished) {
            _establishPrimaryAccount();
            primaryEstablished = true;
            primary = activeAccount();
        }
        std::vector<int64_t> members = circle->allMelodexIdentifiers();
        family.insert(members.begin(), members.end());
        // The active account's own items are not family items. With 42 active and the members 42
        // and 77, family keeps 77.
        if (Ref<VSAccount> active = activeAccount()) family.erase(active->uniqueIdentifier());
    }

    Items items = _newRestoreItemsWithDownloadIDs(_downloadIDs);
    for (const Ref<RestoreDownloadItem>& item : items) {
        bool podcast = VSDownloadKindIsPodcastKind(item->downloadKind());
        Ref<OBError> accountError;
        // Podcasts need no account. For the rest the order is: the id in the row, then an id
        // looked up by the row's account name, then the primary account. A name that cannot be
        // resolved does not fall back to the primary account; its error decides how the item
        // fails.
        if (!podcast && !item->storeAccountID()) {
            if (std::string name = item->storeAccountOrivaneID(); !name.empty()) {
                item->setStoreAccountID(_accountIDForAccountName_error(name, &accountError));
            } else {
                // This sign-in is tried once per run, whether or not it worked, so a user who
                // declines is not asked again for the next item.
                if (!primaryEstablished) {
                    _establishPrimaryAccount();
                    primaryEstablished = true;
                    primary = activeAccount();
                }
                if (primary) {
                    VSDebugLog(1, "%@: Falling back to primary account to restore download: %lld", kClassName, item->downloadIdentifier());
                    item->setStoreAccountOrivaneID(primary->accountName());
                    item->setStoreAccountID(primary->uniqueIdentifier());
                }
            }
            // An error from the name lookup is kept, since it tells a cancelled sign-in from a
            // lasting failure.
            if (!item->storeAccountID() && !accountError) accountError = VSError(VSErrorNoAccount);
        }
        // Turns a member's purchase into a request by the primary account: with 42 primary and 77
        // in the family, an item of account 77 ends with account 42 and original purchaser 77.
        // This has to come before the grouping below, which prefers the original purchaser and so
        // keeps 77 as the key.
        if (std::optional<int64_t> account = item->storeAccountID(); account && primary && family.contains(*account)) {
            item->setStoreOriginalPurchaserAccountID(*account);
            item->setStoreAccountID(primary->uniqueIdentifier());
        }
        Ref<OBError> eligibilityError;
        bool restorable = (podcast || item->storeAccountID()) && item->isEligibleForRestore(&eligibilityError);
        if (!restorable) {
            _sortInvalidItem(item, accountError, eligibilityError, hard, soft, cancel);
            continue;
        }
        if (podcast) {
            podcasts.push_back(item);
            continue;
        }
        int64_t key = item->storeOriginalPurchaserAccountID().value_or(*item->storeAccountID());
        // A reference into the map: the lines below fill the entry itself, so the next item of the
        // same account finds it and skips the lookup. An account the daemon's store does not have
        // is made from the id, and its name and storefront are taken from the item where they are
        // empty.
        Ref<VSAccount>& account = accounts[key];
        if (!account) account = daemonStore->accountWithUniqueIdentifier(key);
        if (!account) {
            account = VSAccount::make();
            account->setUniqueIdentifier(key);
        }
        if (account->accountName().empty()) account->setAccountName(item->storeAccountOrivaneID());
        if (account->storeFrontIdentifier().empty()) account->setStoreFrontIdentifier(item->storeFrontID());
        account = daemonStore->addAccount(account);
        byAccount[key].push_back(item);
    }
    _failInvalidItems(hard, soft, cancel);

    bool result = true;
    if (!byAccount.empty()) result = _restoreAccounts(byAccount, family, primaryEstablished);
    // The call must stand left of the &&: with result first, a failed account would keep the
    // podcasts from being asked.
    if (!podcasts.empty()) result = _restorePodcasts(podcasts) && result;

    // The flags are read after the last answer, so a run with many hard failures asks for one
    // dialog and schedules at most one retry of each sort. A run that is itself the cancel retry
    // does not plan another.
    if (_hadHardFailure)
        if (StoreDownloadQueue* queue = StoreDownloadQueue::sharedDownloadQueue()) queue->scheduleRestoreItemsUnavailableDialog();
    if (_hadAutoRetrySoftFailure) _scheduleAutomaticRetry();
    if (_hadCancelFailure && _restoreReason != RestoreReasonCancelRetry) _scheduleCancelRetry();
    setSuccess(result);
}

// Gives null when the class is not registered, is no VIOperation, fails or has no kinring
// selector; run() then goes on with an empty family.
Ref<VSKinring> RestoreDownloadsOperation::_loadFamily() {
    // The family operation belongs to the purchases, which stand above this folder: found by name.
    OBClass* cls = obClassNamed("KinringOperation");
    Ref<OBObject> made = cls ? cls->makeInstance() : nullptr;
    auto* operation = dynamic_cast<VIOperation*>(made.get());
    if (!operation || !runSubOperation(operation) || !obRespondsToSelector(operation, obSel("kinring"))) return nullptr;
    return obSendBoxed(operation, obSel("kinring")).objectAs<VSKinring>();
}

// The account error alone picks the list, cancel before soft, because a cancelled sign-in would
// pass the soft test as well. Without an account error the item is hard. The eligibility error has
// no say in this; it is merely preferred as the error kept on the item.
void RestoreDownloadsOperation::_sortInvalidItem(const Ref<RestoreDownloadItem>& item, const Ref<OBError>& accountError,
                                                 const Ref<OBError>& eligibilityError, Items& hard, Items& soft, Items& cancel) {
    Ref<DownloadSessionProperties> properties =
        DownloadSessionProperties::initWithClientIdentifier_handlerIdentifier(item->clientIdentifier(), item->handlerIdentifier());
    properties->setDownloadPhase(std::string(VSDownloadPhaseDownloading));
    item->setDownloadSessionProperties(properties.get());
    item->setError(eligibilityError ? eligibilityError : accountError);
    if (accountError && _isErrorCancelFailure(accountError.get())) {
        cancel.push_back(item);
        _hadCancelFailure = true;
    } else if (accountError && _isErrorSoftFail(accountError.get())) {
        soft.push_back(item);
        _hadAutoRetrySoftFailure = _hadAutoRetrySoftFailure || _shouldAutomaticallyRetryAfterSoftFailError(accountError.get());
    } else {
        hard.push_back(item);
        _hadHardFailure = true;
    }
}

// Wraps the sorted lists as responses so they take the same path as real answers. Hard items get
// no server answer, which yields state 1; soft items get server error 0, which yields state 2;
// cancelled ones get error 16, which yields state 3. One transaction covers all three.
void RestoreDownloadsOperation::_failInvalidItems(const Items& hard, const Items& soft, const Items& cancel) {
    std::vector<Ref<RestoreDownloadItemsResponse>> responses;
    if (!hard.empty()) {
        VSDebugLog(1, "%@: Hard fail %lu invalid restore items", kClassName, hard.size());
        responses.push_back(RestoreDownloadItemsResponse::makeWithItems(hard, nullptr));
    }
    if (!soft.empty()) {
        VSDebugLog(1, "%@: Soft fail %lu invalid restore items", kClassName, soft.size());
        Ref<RestoreDownloadItemsResponse> response = RestoreDownloadItemsResponse::makeWithItems(soft, nullptr);
        response->setServerResponseWithError(OBError::make(std::string(VSServerErrorDomain), 0));
        responses.push_back(response);
    }
    if (!cancel.empty()) {
        VSDebugLog(1, "%@: Cancel %lu invalid restore items", kClassName, cancel.size());
        Ref<RestoreDownloadItemsResponse> response = RestoreDownloadItemsResponse::makeWithItems(cancel, nullptr);
        response->setServerResponseWithError(VSError(16));
        responses.push_back(response);
    }
    if (!responses.empty()) _applyInOneTransaction(responses);
}

bool RestoreDownloadsOperation::_restoreAccounts(std::map<int64_t, Items>& byAccount, const std::set<int64_t>& family, bool primaryEstablished) {
    // A cancel retry skips this sign-in and leaves the asking to the preflight of its accounts. An
    // attempt already made in run() is not repeated either.
    if (!primaryEstablished && _restoreReason != RestoreReasonCancelRetry) _establishPrimaryAccount();
    Ref<VSAccount> active = activeAccount();
    std::vector<int64_t> keys;
    for (const auto& [key, items] : byAccount) keys.push_back(key);
    // The active account comes first, then the larger groups. With 42 active holding 1 item, 7
    // holding 3 and 9 holding 5, the order is 42, 9, 7. Equal sizes keep the ascending order of
    // the map, as the sort is stable.
    std::stable_sort(keys.begin(), keys.end(), [&](int64_t a, int64_t b) {
        bool aActive = active && a == active->uniqueIdentifier(), bActive = active && b == active->uniqueIdentifier();
        if (aActive != bActive) return aActive;
        return byAccount[a].size() > byAccount[b].size();
    });
    bool result = true;
    std::map<std::string, int64_t> kindCounts;
    std::vector<Ref<RestoreDownloadItemsOperation>> requests;
    // All accounts go through preflight before the first request is sent, so its sign-in prompts
    // come ahead of the store traffic. An account that fails is answered at once and does not hold
    // up the others.
    for (int64_t key : keys) {
        bool isFamily = family.contains(key);
        Ref<OBError> preflightError;
        bool passed = _preflightAccountWithID_isFamily_error(key, isFamily, &preflightError);
        Ref<VSAccount> account = isFamily ? activeAccount() : storeAccount(key);
        Ref<RestoreDownloadItemsOperation> request = RestoreDownloadItemsOperation::initWithDownloadItems_account(byAccount[key], account.get());
        if (passed) {
            RestoreStatistics::addAccountWithAccountID(OBValue(key));
            if (account) RestoreStatistics::addStoreFrontWithStoreFrontID(OBValue(account->storeFrontIdentifier()));
            for (const Ref<RestoreDownloadItem>& item : byAccount[key]) ++kindCounts[item->downloadKind()];
            requests.push_back(request);
            continue;
        }
        VSDebugLog(1, "%@: Failing %lu restore items after account preflight failure: %@", kClassName, byAccount[key].size(),
                   preflightError ? preflightError->description() : std::string());
        Ref<RestoreDownloadItemsResponse> response = RestoreDownloadItemsResponse::makeWithItems(
            byAccount[key], StoreDownloadQueueResponse::initWithError_userIdentifier(preflightError ? preflightError : VSError(VSErrorUnknown), OBValue()));
        // Called by hand as if the request had answered, so the rows of a failed account are
        // treated like those of a refused request. The request itself is not run.
        restoreDownloadItemsOperation_didReceiveResponse(request.get(), response.get());
        result = false;
    }
    for (const auto& [kind, count] : kindCounts) RestoreStatistics::addItemsWithKind_count(kind, count);
    VSDebugLog(2, "%@: Attempting restore for %lu accounts", kClassName, requests.size());
    bool showTerms = !shouldSuppressTermsAndConditionsDialogs();
    for (const Ref<RestoreDownloadItemsOperation>& request : requests) {
        request->setDelegate(this);
        request->setShouldShowTermsAndConditionsDialog(showTerms);
        result = runSubOperation(request.get()) && result;
        // One terms failure turns the dialog off for the remaining requests, so the user is not
        // shown it again for the next account. The request that met it ran with the setting from
        // before.
        for (const Ref<RestoreDownloadItemsResponse>& response : request->responses())
            if (Ref<StoreDownloadQueueResponse> server = response->serverResponse();
                server && isError(server->error().get(), VSServerErrorDomain, RestoreTermsAndConditionsFailureType))
                showTerms = false;
        request->setDelegate(nullptr);
    }
    // The outcome is stored, so a later run starts with the dialog off too, until the key is
    // reset. A suppression that was already in force is written back unchanged.
    setShouldSuppressTermsAndConditionsDialogs(!showTerms);
    return result;
}

bool RestoreDownloadsOperation::_restorePodcasts(const Items& podcasts) {
    VSDebugLog(2, "%@: Attempting podcast restore", kClassName);
    std::map<std::string, int64_t> counts;
    for (const Ref<RestoreDownloadItem>& item : podcasts) ++counts[item->downloadKind()];
    for (const auto& [kind, count] : counts) RestoreStatistics::addItemsWithKind_count(kind, count);
    Ref<RestorePodcastItemsOperation> restore = RestorePodcastItemsOperation::initWithDownloadItems(podcasts);
    restore->setDelegate(this);
    bool result = runSubOperation(restore.get());
    restore->setDelegate(nullptr);
    return result;
}

void RestoreDownloadsOperation::restorePodcastItemsOperation_didReceiveResponse(RestorePodcastItemsOperation*, RestorePodcastItemsResponse* response) {
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        _applyPodcastResponse_withTransaction(response, transaction);
        return true;
    });
}

void RestoreDownloadsOperation::restoreDownloadItemsOperation_didReceiveResponse(RestoreDownloadItemsOperation*,
                                                                                 RestoreDownloadItemsResponse* response) {
    _applyInOneTransaction({Ref<RestoreDownloadItemsResponse>(response)});
}

void RestoreDownloadsOperation::_applyInOneTransaction(const std::vector<Ref<RestoreDownloadItemsResponse>>& responses) {
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        _applyResponses_withTransaction(responses, transaction);
        return true;
    });
}

// --- reading the rows -------------------------------------------------------------------------

RestoreDownloadsOperation::Items RestoreDownloadsOperation::_newRestoreItemsWithDownloadIDs(const std::vector<int64_t>& ids) {
    Items items, toMeasure;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        for (int64_t id : ids) {
            Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(id, session->database());
            if (!row->existsInDatabase()) continue;
            OBArray values = row->getValues_forProperties(kRowProperties);
            // A short result would make the fixed indexes below run past the end.
            if (values.size() != kRowProperties.size()) continue;
            // Takes rows that are restores and not yet store downloads. A row answered by the
            // store is rewritten from a download with is_from_store set, so a retry with the same
            // ids does not ask for it again.
            if (values[5].longLongValue() == 0 || values[6].longLongValue() != 0) continue;
            Ref<RestoreDownloadItem> item = RestoreDownloadItem::initWithDownloadIdentifier(id);
            // Nulls are skipped, so a missing account id stays unset on the item and run() can
            // tell that it has to find one.
            for (const Column& column : kItemColumns)
                if (!values[column.index].isNull()) item->setValue_forDownloadProperty(values[column.index], column.property);
            if (values[1].isNumber()) item->setHandlerIdentifier(values[1].longLongValue());
            item->setClientIdentifier(values[0].stringValue());
            if (VSDownloadKindIsSoftwareKind(values[7].stringValue())) {
                // Not measured yet, so the item waits for _measureRestoreData, which opens a
                // modifying transaction and therefore runs after this read block has ended.
                if (values[2].longLongValue() == -1) {
                    toMeasure.push_back(item);
                } else {
                    item->setHasRestoreData(values[2].longLongValue() != 0);
                    item->setRestoreDataSize(values[3].longLongValue());
                }
            }
            if (Ref<DownloadAssetEntity> media = row->anyAssetForAssetType(VSDownloadAssetTypeMedia)) {
                OBArray asset = media->getValues_forProperties({"store_flavor", "video_dimensions"});
                if (asset.size() == 2) {
                    item->setValue_forAssetProperty(asset[0], VSDownloadAssetPropertyStoreFlavor);
                    item->setValue_forAssetProperty(asset[1], VSDownloadAssetPropertyVideoDimensions);
                }
            }
            items.push_back(item);
        }
    });
    VSDebugLog(2, "%@: Loading restore data size for %lu items", kClassName, toMeasure.size());
    if (!toMeasure.empty()) _measureRestoreData(toMeasure);
    return items;
}

// Looks up the restore data outside the transaction, then writes all results in one. Items without
// a bundle identifier skip the lookup but are written too, with the values they have, so the next
// run reads a number instead of -1 and does not measure them again.
void RestoreDownloadsOperation::_measureRestoreData(const Items& items) {
    for (const Ref<RestoreDownloadItem>& item : items) {
        if (item->bundleIdentifier().empty()) continue;
        uint64_t size = 0;
        item->setHasRestoreData(RestoreBackupOperation::restoreDataExistsForApplicationWithBundleID_size(item->bundleIdentifier(), &size));
        item->setRestoreDataSize(int64_t(size));
    }
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        for (const Ref<RestoreDownloadItem>& item : items)
            DownloadEntity::initWithPersistentID_inDatabase(item->downloadIdentifier(), transaction->database())
                ->setValuesWithDictionary(OBDictionary{{"download_state.has_restore_data", OBValue(item->hasRestoreData())},
                                                       {"download_state.restore_data_size", OBValue(item->restoreDataSize())}});
        return true;
    });
}

// --- accounts ---------------------------------------------------------------------------------

std::optional<int64_t> RestoreDownloadsOperation::_accountIDForAccountName_error(const std::string& name, Ref<OBError>* error) {
    {
        // The cache maps a name to either an account id or the error of a failed sign-in. It is
        // filled from the store's accounts at the first lookup. The lock covers the cache but is
        // released before the sign-in below, which can wait for the user.
        std::lock_guard guard(_cacheLock);
        if (!_accountIDsByOrivaneID) {
            _accountIDsByOrivaneID.emplace();
            if (Ref<VSAccountStore> store = VSAccountStore::defaultStore())
                for (const Ref<VSAccount>& account : store->accounts())
                    if (account->uniqueIdentifier() && !account->accountName().empty())
                        (*_accountIDsByOrivaneID)[account->accountName()] = OBValue(account->uniqueIdentifier());
        }
        auto found = _accountIDsByOrivaneID->find(name);
        if (found != _accountIDsByOrivaneID->end()) {
            // Failures are remembered as well: ten items with the same unresolvable name cause one
            // sign-in, and the other nine get the stored error.
            if (Ref<OBError> failed = found->second.objectAs<OBError>()) {
                if (error) *error = failed;
                return std::nullopt;
            }
            return found->second.longLongValue();
        }
    }
    Ref<VSAuthenticationContext> context = restoreContext(nullptr);
    context->setAccountName(name);
    VSDebugLog(2, "%@: Attempting to resolve unknown Orivane ID: %@", kClassName, name);
    OBValue signedIn;
    Ref<OBError> failure;
    bool resolved = impl_copyAccountID_byAuthenticatingWithContext(&signedIn, context->copyWyreEncoding(), &failure);
    Ref<VSAccount> account = resolved && signedIn.isNumber() ? storeAccount(signedIn.longLongValue()) : nullptr;
    std::lock_guard guard(_cacheLock);
    // The user may have signed in under another name than the one asked for. Both names are
    // stored, so either finds the id without a new sign-in.
    if (account && !account->accountName().empty()) {
        VSDebugLog(2, "%@: Resolved OrivaneID: %@ to OrivaneID: %@ and DSID: %@", kClassName, name, account->accountName(), account->uniqueIdentifier());
        (*_accountIDsByOrivaneID)[name] = OBValue(account->uniqueIdentifier());
        (*_accountIDsByOrivaneID)[account->accountName()] = OBValue(account->uniqueIdentifier());
        return account->uniqueIdentifier();
    }
    // The cache needs a real error: an entry without one would be read as an account id at the
    // next lookup.
    if (!failure) failure = VSError(VSErrorUnknown);
    VSDebugLog(1, "%@: Could not resolve OrivaneID: %@: %@", kClassName, name, failure->description());
    (*_accountIDsByOrivaneID)[name] = OBValue(Ref<OBObject>(failure));
    if (error) *error = failure;
    return std::nullopt;
}

// The result is not handed back; callers read activeAccount() again and find null if the sign-in
// failed. With an active account this does nothing.
void RestoreDownloadsOperation::_establishPrimaryAccount() {
    if (activeAccount()) return;
    VSDebugLog(2, "%@: Attempt to establish primary account", kClassName);
    impl_copyAccountID_byAuthenticatingWithContext(nullptr, restoreContext(nullptr)->copyWyreEncoding(), nullptr);
}

// A family member's items are checked against the active account, as that one makes the request.
// No sign-in happens while the token is unexpired and the account authenticated. Otherwise the
// context names the identifier it requires, because the items belong to this account and not to
// whichever one signs in.
bool RestoreDownloadsOperation::_preflightAccountWithID_isFamily_error(int64_t accountID, bool isFamily, Ref<OBError>* error) {
    Ref<VSAccount> account = isFamily ? activeAccount() : storeAccount(accountID);
    // Without a name there is nothing to sign in with. 114 is not among the codes _isErrorSoftFail
    // accepts, so this failure plans no automatic retry.
    if (!account || account->accountName().empty()) {
        VSDebugLog(2, "%@: Cannot restore without an OrivaneID for account: %@", kClassName, accountID);
        if (error) *error = VSError(114);
        return false;
    }
    if (!DaemonAccountStore::isExpiredForTokenType(0) && account->isAuthenticated()) return true;
    VSDebugLog(2, "%@: Preflight account: %@", kClassName, account->uniqueIdentifier());
    Ref<VSAuthenticationContext> context = restoreContext(account.get());
    context->setRequiredUniqueIdentifier(account->uniqueIdentifier());
    OBValue signedIn;
    return VIOperation::impl_copyAccountID_byAuthenticatingWithContext_returningError(&signedIn, context->copyWyreEncoding(), error);
}

// _cancelRetryAlertState is 0 while the user has yet to be asked, 1 after a no and 2 after a yes.
// Once it is 1, later calls end at once with error 16 and without a prompt; at 2 the next account
// goes straight to its sign-in. Both output pointers may be null.
bool RestoreDownloadsOperation::impl_copyAccountID_byAuthenticatingWithContext(OBValue* accountID, const OBValue& context, Ref<OBError>* error) {
    if (_cancelRetryAlertState == 1) {
        VSDebugLog(1, "%@: Skipping authentication after cancel retry was cancelled", kClassName);
        if (error) *error = VSError(16);
        return false;
    }
    bool cancelRetry = _restoreReason == RestoreReasonCancelRetry;
    // Bounded: each round shows the dialog again, and the user ends it by declining.
    for (int round = 0; round < 16 && !isCancelled(); ++round) {
        if (cancelRetry && _cancelRetryAlertState == 0) {
            VSDebugLog(2, "%@: Prompting user for restore cancel retry", kClassName);
            if (!_shouldAuthenticateForCancelRetry()) {
                VSDebugLog(1, "%@: User cancelled cancel retry", kClassName);
                _cancelRetryAlertState = 1;
                if (error) *error = VSError(16);
                return false;
            }
            _cancelRetryAlertState = 2;
        }
        OBValue signedIn;
        Ref<OBError> failure;
        bool succeeded = VIOperation::impl_copyAccountID_byAuthenticatingWithContext_returningError(&signedIn, context, &failure);
        // Leaves the loop with whatever came out, unless a cancel retry met a cancelled sign-in,
        // error 16. Then the state goes back to 0, so the next round first asks whether to go on.
        // A run for another reason thus makes one attempt.
        if (!cancelRetry || succeeded || !isError(failure.get(), VSErrorDomain, 16)) {
            if (accountID) *accountID = signedIn;
            if (error) *error = failure;
            return succeeded;
        }
        VSDebugLog(1, "%@: User cancelled auth during cancel retry", kClassName);
        _cancelRetryAlertState = 0;
    }
    // Reached when the rounds are used up or the operation was cancelled; both are reported like a
    // cancel by the user.
    if (error) *error = VSError(16);
    return false;
}

// Button 0 is the delete choice and button 1 the download choice, so their order in the list
// matters to the test at the end. No chosen button counts as a yes: a dialog that ends without an
// answer does not cancel the downloads. Titles are compared too, in case the selected button is
// another object with the same label.
bool RestoreDownloadsOperation::_shouldAuthenticateForCancelRetry() {
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<VIUserNotification>());
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(
        bundle->localizedStringForKey("RESTORE_CANCEL_RETRY_TITLE", ""), bundle->localizedStringForKey("RESTORE_CANCEL_RETRY_BODY", ""),
        {VIDialogButton::buttonWithTitle(bundle->localizedStringForKey("RESTORE_CANCEL_RETRY_DELETE_BUTTON", "")),
         VIDialogButton::buttonWithTitle(bundle->localizedStringForKey("RESTORE_CANCEL_RETRY_DOWNLOAD_BUTTON", ""))});
    Ref<VIDialogOperation> show = VIDialogOperation::initWithDialog(dialog.get());
    show->setPerformDefaultActions(false);
    runSubOperation(show.get());
    Ref<VIDialogButton> chosen = show->selectedButton();
    return !chosen || chosen.get() == dialog->buttons()[1].get() || chosen->title() == dialog->buttons()[1]->title();
}

// --- error classes ----------------------------------------------------------------------------

bool RestoreDownloadsOperation::_isErrorCancelFailure(const OBError* error) {
    // A terms failure counts as cancelled though it comes from the store, since both wait on a
    // decision of the user. This has to be asked before _isErrorSoftFail, which accepts both as
    // well.
    return isError(error, VSErrorDomain, 16) || isError(error, VSServerErrorDomain, RestoreTermsAndConditionsFailureType);
}

bool RestoreDownloadsOperation::_isErrorSoftFail(const OBError* error) {
    // Soft means that a later try may succeed. All server and URL errors qualify, as do five codes
    // of the VSErrorDomain and the property list range: 3840 and 4095 pass, 4096 does not.
    if (!error) return false;
    const std::string& domain = error->domain();
    int64_t code = error->code();
    if (domain == VSServerErrorDomain || domain == kURLErrorDomain) return true;
    if (domain == VSErrorDomain) return code == 2 || code == 16 || code == 109 || code == 110 || code == 132;
    return domain == kCoreErrorDomain && code >= 3840 && code <= 4095;
}

bool RestoreDownloadsOperation::_shouldAutomaticallyRetryAfterSoftFailError(const OBError* error) {
    // Narrower than the soft test: codes 2 and 16 and the property list errors are soft but start
    // no timed retry. Neither does the terms failure, which waits for the user and not for time to
    // pass.
    if (!error) return false;
    const std::string& domain = error->domain();
    if (domain == kURLErrorDomain) return true;
    if (domain == VSServerErrorDomain) return error->code() != RestoreTermsAndConditionsFailureType;
    return domain == VSErrorDomain && (error->code() == 109 || error->code() == 110 || error->code() == 132);
}

// The order of the tests decides. Error 16 gives 3 although it is soft too, and a URL error gives
// 2, so 0 is left for network errors that are not soft. No error at all gives 1: an answer that
// merely lacks the item is a hard failure.
int64_t RestoreDownloadsOperation::_downloadRestoreStateForError(const OBError* error) {
    if (_isErrorCancelFailure(error)) return 3;
    if (_isErrorSoftFail(error)) return 2;
    if (error && VSErrorIsNetworkError(error)) return 0;
    return 1;
}

// --- applying answers ---------------------------------------------------------------------------

void RestoreDownloadsOperation::_applyResponses_withTransaction(const std::vector<Ref<RestoreDownloadItemsResponse>>& responses,
                                                                DownloadsTransaction* transaction) {
    bool cancelRetry = _restoreReason == RestoreReasonCancelRetry;
    for (const Ref<RestoreDownloadItemsResponse>& response : responses) {
        Ref<StoreDownloadQueueResponse> server = response->serverResponse();
        OBValue userIdentifier = server ? server->userIdentifier() : OBValue();
        Ref<OBError> responseError = server ? server->error() : nullptr;
        // One state for the whole response: it comes from the response's error, not from errors of
        // single items.
        int64_t state = _downloadRestoreStateForError(responseError.get());
        // Index for the lookup by item below. If the store sends an id twice, emplace keeps the
        // first.
        std::map<uint64_t, Ref<StoreDownload>> byItem;
        if (server)
            for (const Ref<StoreDownload>& download : server->downloads().value_or(std::vector<Ref<StoreDownload>>{}))
                byItem.emplace(download->itemIdentifier(), download);
        for (const Ref<RestoreDownloadItem>& item : response->requestItems()) {
            Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(item->downloadIdentifier(), transaction->database());
            // The row may have gone while the request was under way; then nothing is written for
            // it.
            if (!row->existsInDatabase()) continue;
            // An id of 0 is not looked up, so an item without an id cannot be matched to a
            // download without one.
            uint64_t itemID = item->storeItemIdentifier();
            auto found = itemID ? byItem.find(itemID) : byItem.end();
            if (found != byItem.end()) {
                const StoreDownload* download = found->second.get();
                OBValue capabilities = download->requiredDeviceCapabilities();
                // An application the device cannot run is failed with 113 instead of being
                // downloaded; a download that names no capabilities passes.
                if (VSDownloadKindIsSoftwareKind(download->kind()) && !capabilities.isNull() &&
                    !VIDevice::currentDevice()->checkCapabilities_withMismatches(capabilities, nullptr)) {
                    VSDebugLog(1, "%@: Hard fail incompatible app download: %lld itemID: %@", kClassName, item->downloadIdentifier(), itemIDText(item.get()));
                    _hardFailRestoreItem_download_transaction_error(item.get(), row.get(), transaction, VSError(113));
                    _hadHardFailure = true;
                } else {
                    _updateDownloadEntity_withTransaction_storeDownload_accountID(row.get(), transaction, download, userIdentifier);
                }
                continue;
            }
            // Goes from the most specific error to the least: the one run() put on the item, then
            // the store's error for this id, then the response's. The choice matters for hard
            // failures; a soft one is given the response's error.
            Ref<OBError> hardError = item->error();
            if (!hardError && itemID && server) hardError = server->errorForItemIdentifier(std::to_string(itemID));
            _failUnansweredItem(item.get(), row.get(), transaction, state, hardError ? hardError : responseError, responseError, cancelRetry);
        }
    }
}

void RestoreDownloadsOperation::_applyPodcastResponse_withTransaction(const RestorePodcastItemsResponse* response, DownloadsTransaction* transaction) {
    Ref<OBError> responseError = response->responseError();
    int64_t state = _downloadRestoreStateForError(responseError.get());
    std::map<uint64_t, Ref<StoreDownload>> byItem;
    // An episode is matched by store id first and by GUID when that finds nothing, which covers
    // episodes without a store id. Empty GUIDs are kept out, otherwise an item without one could
    // match a foreign episode.
    std::map<std::string, Ref<StoreDownload>> byGUID;
    for (const Ref<StoreDownload>& download : response->responseDownloads()) {
        byItem.emplace(download->itemIdentifier(), download);
        if (OBValue guid = download->valueForMetadataKey(VSDownloadMetadataKeyPodcastEpisodeGUID); guid.isString() && !guid.string().empty())
            byGUID.emplace(guid.string(), download);
    }
    for (const Ref<RestoreDownloadItem>& item : response->requestItems()) {
        Ref<DownloadEntity> row = DownloadEntity::initWithPersistentID_inDatabase(item->downloadIdentifier(), transaction->database());
        if (!row->existsInDatabase()) continue;
        uint64_t itemID = item->storeItemIdentifier();
        const StoreDownload* match = nullptr;
        if (auto found = itemID ? byItem.find(itemID) : byItem.end(); found != byItem.end()) match = found->second.get();
        if (!match)
            if (auto found = byGUID.find(item->podcastEpisodeGUID()); found != byGUID.end()) match = found->second.get();
        if (match) {
            _updateDownloadEntity_withTransaction_storeDownload_accountID(row.get(), transaction, match, OBValue());
            continue;
        }
        Ref<OBError> hardError = item->error();
        if (!hardError) hardError = response->errorForItemIdentifier(itemID);
        _failUnansweredItem(item.get(), row.get(), transaction, state, hardError ? hardError : responseError, responseError, false);
    }
}

void RestoreDownloadsOperation::_failUnansweredItem(const RestoreDownloadItem* item, DownloadEntity* row, DownloadsTransaction* transaction,
                                                    int64_t state, const Ref<OBError>& hardError, const Ref<OBError>& responseError,
                                                    bool cancelRetry) {
    // State 0 leaves the row as it is, with no flag and no statistics, so a later restore can pick
    // it up again.
    if (state == 0) {
        VSDebugLog(1, "%@: Restore transient failed for download %lld with itemID: %@", kClassName, item->downloadIdentifier(), itemIDText(item));
        return;
    }
    Ref<DownloadSessionProperties> properties = _copyDownloadSessionPropertiesForItem_download(item, row);
    // When a handler can take a session for this download, the state is written and nothing more:
    // the row is neither finished nor failed here, and the retry flags stay as they were.
    if (DownloadHandlerManager* handlers = DownloadHandlerManager::handlerManager(); handlers && handlers->canOpenSessionWithProperties(properties.get())) {
        VSDebugLog(1, "%@: Restore failed for download: %lld with itemID: %@", kClassName, item->downloadIdentifier(), itemIDText(item));
        row->setValue_forProperty(OBValue(state), "download_state.restore_state");
        return;
    }
    // A cancelled item fails softly the first time, which sets the flag for the cancel retry. When
    // the cancel retry itself ends in state 3, the download is finished as cancelled, so the user
    // is not asked about it without end.
    if (state == 1) {
        _hardFailRestoreItem_download_transaction_error(item, row, transaction, hardError);
        _hadHardFailure = true;
    } else if (state == 3 && cancelRetry) {
        VSDebugLog(1, "%@: Restore cancel retry failed for download: %lld with itemID: %@", kClassName, item->downloadIdentifier(), itemIDText(item));
        transaction->finishDownloadWithID_finalPhase(item->downloadIdentifier(), VSDownloadPhaseCanceled);
    } else {
        transaction->unionChangeset(_softFailRestoreItem_download_withRestoreState_error(item, row, state, responseError).get());
    }
}

void RestoreDownloadsOperation::_hardFailRestoreItem_download_transaction_error(const RestoreDownloadItem* item, DownloadEntity* download,
                                                                                DownloadsTransaction* transaction, const Ref<OBError>& error) {
    std::string description = error ? error->description() : std::string();
    // An item with app data keeps its row: state 1 is written and the change is announced through
    // a changeset. The other items are finished as cancelled.
    if (item->hasRestoreData()) {
        VSDebugLog(1, "%@: Restore hard failed with app data for download: %lld with itemID: %@ error: %@", kClassName, item->downloadIdentifier(),
                   itemIDText(item), description);
        Ref<DownloadsChangeset> changeset = DownloadsChangeset::make();
        changeset->addDownloadChangeTypes(2);
        changeset->addDownloadKind(item->downloadKind());
        changeset->addDownloadToPipelineWithID(item->downloadIdentifier());
        changeset->addStatusChangedDownloadID(item->downloadIdentifier());
        download->setValue_forProperty(OBValue(int64_t(1)), "download_state.restore_state");
        transaction->unionChangeset(changeset.get());
        OBValue transactionID = download->valueForProperty("transaction_id");
        if (transactionID.isNumber()) Transaction::logTransactionWithIdentifier_step_success_description(transactionID.longLongValue(), 0, false, "Restore hard failed");
    } else if (VSDownloadKindIsPodcastKind(download->downloadKind()) && isError(error.get(), VSServerErrorDomain, 3701)) {
        VSDebugLog(1, "%@: Podcast not found on server for download: %lld with itemID: %@", kClassName, item->downloadIdentifier(), itemIDText(item));
        transaction->finishDownloadWithID_finalPhase(item->downloadIdentifier(), VSDownloadPhaseCanceled);
        // Returns ahead of the statistics, so an episode the store does not have is not counted
        // there as a hard failure.
        return;
    } else {
        VSDebugLog(1, "%@: Restore hard failed for download: %lld with itemID: %@ error: %@", kClassName, item->downloadIdentifier(), itemIDText(item),
                   description);
        transaction->finishDownloadWithID_finalPhase(item->downloadIdentifier(), VSDownloadPhaseCanceled);
    }
    RestoreStatistics::addHardFailureWithKind_error(item->downloadKind(), error.get());
}

// Writes the restore state, fails the row and hands the resulting changes back; the caller has to
// merge them into its transaction. State 3 also sets the cancel flag, from which run() plans the
// cancel retry.
Ref<DownloadsChangeset> RestoreDownloadsOperation::_softFailRestoreItem_download_withRestoreState_error(const RestoreDownloadItem* item,
                                                                                                      DownloadEntity* download, int64_t state,
                                                                                                      const Ref<OBError>& error) {
    download->setValue_forProperty(OBValue(state), "download_state.restore_state");
    Ref<DownloadsChangeset> changeset = download->failWithError(error ? error : VSError(VSErrorUnknown));
    RestoreStatistics::addSoftFailureWithKind_error(item->downloadKind(), error.get());
    _hadAutoRetrySoftFailure = _hadAutoRetrySoftFailure || _shouldAutomaticallyRetryAfterSoftFailError(error.get());
    _hadCancelFailure = _hadCancelFailure || state == 3;
    return changeset;
}

// A numeric account id from the answer replaces the one in the new download; a null, as podcasts
// pass, leaves that alone. The property list is written to the download's folder after the row has
// been rewritten, and its outcome does not change the result.
bool RestoreDownloadsOperation::_updateDownloadEntity_withTransaction_storeDownload_accountID(DownloadEntity* download,
                                                                                            DownloadsTransaction* transaction,
                                                                                            const StoreDownload* storeDownload,
                                                                                            const OBValue& accountID) {
    VSDebugLog(2, "%@: Updating download %lld with restore data for item: [%llu, \"%@\", \"%@\"]", kClassName, download->persistentID(),
               storeDownload->itemIdentifier(), storeDownload->valueForMetadataKey(VSDownloadMetadataKeyArtistName).stringValue(),
               storeDownload->title());
    Ref<Download> made = _newDownloadWithStoreDownload(storeDownload);
    if (accountID.isNumber()) made->setValue_forProperty(accountID, "store_account_id");
    bool rewritten = transaction->updateDownloadEntityWithIdentifier_withDownload(download->persistentID(), made.get());
    if (rewritten) {
        std::string folder = DownloadDirectoryPathForDownloadID(download->persistentID(), true);
        storeDownload->writeToFile_options_error(folder + "/MelodexMetadata.plist", 0, nullptr);
    }
    return rewritten;
}

Ref<Download> RestoreDownloadsOperation::_newDownloadWithStoreDownload(const StoreDownload* storeDownload) {
    Ref<Download> download = Download::initWithStoreDownload(storeDownload);
    download->setValue_forProperty(OBValue(true), "is_from_store");
    download->setValue_forProperty(OBValue(int64_t(-2)), "priority");
    download->setValue_forProperty(OBValue(true), "suppress_error_dialogs");
    Ref<VSNetworkConstraints> constraints = VSNetworkConstraints::make();
    constraints->disableCellularNetworkTypes();
    download->unionNetworkConstraints(constraints.get());
    return download;
}

// Prefers the properties _sortInvalidItem put on the item and otherwise builds them from the row,
// with 0 for a missing handler id. The phase is set to downloading in both places, so the handler
// manager is asked the same question either way.
Ref<DownloadSessionProperties> RestoreDownloadsOperation::_copyDownloadSessionPropertiesForItem_download(const RestoreDownloadItem* item,
                                                                                                        DownloadEntity* download) {
    if (Ref<DownloadSessionProperties> own = item->downloadSessionProperties()) return own;
    OBValue handler = download->valueForProperty("handler_id");
    Ref<DownloadSessionProperties> properties = DownloadSessionProperties::initWithClientIdentifier_handlerIdentifier(
        download->valueForProperty("client_id").stringValue(), handler.isNumber() ? handler.longLongValue() : 0);
    properties->setDownloadPhase(std::string(VSDownloadPhaseDownloading));
    return properties;
}

// --- retries ------------------------------------------------------------------------------------

void RestoreDownloadsOperation::_scheduleAutomaticRetry() {
    // The count lives in the defaults, so the limit holds across runs and not just within one. At
    // the limit nothing is scheduled and the count stays. Below it, a count of 0 plans retry 1 in
    // an hour and stores 1.
    Ref<OBUserDefaults> defaults = storeDefaults();
    int64_t count = defaults->integerForKey(RestoreSoftFailRetryCountKey);
    if (count >= RestoreMaximumSoftFailRetries) return;
    VSDebugLog(1, "%@: Schedule restore soft-fail retry #%ld in %.0f seconds", kClassName, count + 1, 3600.0);
    addBackgroundJob(RestoreRetrySoftFailedJob, 3600);
    defaults->setInteger(count + 1, RestoreSoftFailRetryCountKey);
    defaults->synchronize();
}

// Needs no counter: run() ends the chain by not calling this when its own reason is the cancel
// retry. The job may start after 86,400 seconds, one day.
void RestoreDownloadsOperation::_scheduleCancelRetry() {
    VSDebugLog(1, "%@: Schedule restore cancel retry in %.0f seconds", kClassName, 86400.0);
    addBackgroundJob(RestoreRetryCanceledJob, 86400);
}

// Makes these methods reachable by name. The initializer registered is the one that takes boxed
// ids and filters them, and the sign-in selector is tied to this class's version, which adds the
// cancel-retry question.
void RestoreDownloadsOperation::obRegister(OBRegistry& r) {
    r.def<RestoreDownloadsOperation, VIOperation>("RestoreDownloadsOperation")
        .classMethod("initWithDownloadIdentifiers:restoreReason:", &RestoreDownloadsOperation::initWithDownloadIdentifiersValue_restoreReason)
        .classMethod("shouldSuppressTermsAndConditionsDialogs", &RestoreDownloadsOperation::shouldSuppressTermsAndConditionsDialogs)
        .classMethod("setShouldSuppressTermsAndConditionsDialogs:", &RestoreDownloadsOperation::setShouldSuppressTermsAndConditionsDialogs)
        .classMethod("resetShouldSuppressTermsAndConditionsDialogs", &RestoreDownloadsOperation::resetShouldSuppressTermsAndConditionsDialogs)
        .dispatched("copyAccountID:byAuthenticatingWithContext:returningError:",
                    &RestoreDownloadsOperation::impl_copyAccountID_byAuthenticatingWithContext);
}
