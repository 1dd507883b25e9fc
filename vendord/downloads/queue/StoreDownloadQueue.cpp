#include "vendord/downloads/queue/StoreDownloadQueue.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIDialog.h"
#include "platform/frameworks/storefw/VIDialogButton.h"
#include "platform/frameworks/storefw/VIDialogOperation.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSQLiteQueryDescriptor.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"
#include "vendord/downloads/queue/CheckDownloadQueueOperation.h"
#include "vendord/downloads/queue/LoadDownloadQueueOperation.h"
#include "vendord/downloads/queue/FinishDownloadsOperation.h"
#include "vendord/downloads/queue/SetAutomaticDownloadKindsOperation.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueRequest.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/DialogManager.h"
#include "vendord/frame/WyreClient.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/database/FinishedDownloadEntity.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"

#include <algorithm>

OB_REGISTERS(StoreDownloadQueue);

namespace {

const std::string kClassName = "StoreDownloadQueue";
constexpr std::string_view kMessageKeepAlive = "com.orivane.melodexstore.StoreDownloadQueue";

// Announced when the automatic kinds change: in the process, and to every program.
constexpr std::string_view VSDeviceAutomaticDownloadKindsChangedNotification = "VSDeviceAutomaticDownloadKindsChangedNotification";
constexpr std::string_view kVSNotificationAutomaticDownloadKindsChanged = "com.orivane.vendord.AutomaticDownloadKindsChanged";
// Posted system-wide by the download controller when the cellular setting changes.
constexpr std::string_view kVSNotificationAutomaticDownloadSettingsChanged = "com.orivane.vendord.AutomaticDownloadSettingsChanged";

constexpr std::string_view kDidShowHardRestoreFailureDialogKey = "DidShowHardRestoreFailureDialog";

Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier)); }

OBArray arrayOf(const std::set<std::string>& kinds) {
    OBArray values;
    for (const std::string& kind : kinds) values.push_back(kind);
    return values;
}

std::set<std::string> setOf(const OBValue& kinds) {
    std::set<std::string> found;
    if (kinds.isArray())
        for (const OBValue& kind : kinds.array())
            if (kind.isString()) found.insert(kind.string());
    return found;
}

std::string joined(const std::set<std::string>& kinds) {
    std::string text;
    for (const std::string& kind : kinds) text += (text.empty() ? "" : ", ") + kind;
    return text;
}

Ref<VSAccount> activeAccount() {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    return store ? store->activeAccount() : nullptr;
}

void tellApplicationStoreDaemon() { DaemonServiceSeams::shared()->sendToService("GallimartdHelper", "", "tellGallimartdToCheckDownloadQueue"); }

std::optional<int64_t> activeAccountID() {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    Ref<VSAccount> account = store ? store->activeAccount() : nullptr;
    return account && account->uniqueIdentifier() ? std::optional<int64_t>(account->uniqueIdentifier()) : std::nullopt;
}

Ref<StoreDownloadQueueRequest> newRequest(std::optional<uint64_t> account, std::string queue, std::string reason) {
    Ref<StoreDownloadQueueRequest> request = StoreDownloadQueueRequest::make();
    request->setAccountIdentifier(account);
    request->setQueueIdentifier(std::move(queue));
    request->setReason(std::move(reason));
    return request;
}

void addUnique(std::vector<Ref<StoreDownloadQueueRequest>>& requests, Ref<StoreDownloadQueueRequest> request) {
    for (const auto& held : requests)
        if (held->isEqual(request.get())) return;
    requests.push_back(std::move(request));
}

Ref<VSSQLitePredicate> kindIn(const std::vector<std::string>& kinds) {
    OBArray values;
    for (const std::string& kind : kinds) values.push_back(kind);
    return VSSQLiteContainsPredicate::containsPredicateWithProperty_values("kind", std::move(values));
}

// The message frame: a client with the store's private entitlement has the block run on the queue
// under the daemon's keep-alive; any other gets an empty reply and nothing runs.
void handleEntitledMessage(VSWyreMessage* message, VSWyreChannel* connection, std::function<void()> block) {
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement)) {
        if (Ref<VSWyreMessage> reply = message->createReply()) connection->sendMessage(reply.get());
        return;
    }
    std::string assertion(kMessageKeepAlive);
    Daemon::daemon()->takeKeepAliveAssertion(assertion);
    obDispatchAsync(StoreDownloadQueue::sharedDownloadQueue()->dispatchQueue(), [block = std::move(block), assertion] {
        block();
        Daemon::daemon()->releaseKeepAliveAssertion(assertion);
    });
}

}  // namespace

StoreDownloadQueue* StoreDownloadQueue::sharedDownloadQueue() {
    // Made once and never let go: it lives as long as the daemon.
    static Ref<StoreDownloadQueue>* shared = new Ref<StoreDownloadQueue>(make());
    return shared->get();
}

Ref<StoreDownloadQueue> StoreDownloadQueue::make() {
    Ref<StoreDownloadQueue> queue = adopt(new StoreDownloadQueue());
    Weak<StoreDownloadQueue> weak(queue.get());
    queue->_accountObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VSAccountStoreChangedNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<StoreDownloadQueue> self = weak.lock()) self->_accountStoreChanged();
        });
    // The network came back: restores that waited for it are asked again.
    queue->_networkObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VINetworkTypeChangedNotification, nullptr, nullptr, [weak](OBNotification* notification) {
            const OBValue& previous = notification->userInfo()[VINetworkTypeChangeOldTypeKey];
            if (!previous.isNumber() || previous.longLongValue() != 0) return;
            DownloadsDatabase::downloadsDatabase()->modifyAsyncUsingTransactionBlock([weak](DownloadsTransaction*) {
                if (Ref<StoreDownloadQueue> self = weak.lock()) self->restoreAllRestorableDownloadsWithReason(std::string(StoreDownloadQueueReasonOther));
                return true;
            });
        });
    queue->_authenticateObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VSAuthenticateFinishedNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<StoreDownloadQueue> self = weak.lock()) self->_resendDirtyKinds();
        });
    if (VSIsDaemon()) {
        // Each firing retries every restore of that state; the queue is held weakly.
        auto retry = [](int64_t state, std::optional<std::string> reason, const char* what) {
            return [state, reason, what](const std::string&, const OBValue& job) {
                if (job[PSBackgroundTaskAgentJobStatusKey].longLongValue() != 2) return;
                VSDebugLog(2, what, kClassName);
                retryRestoresWithRestoreState_reason(state, reason);
            };
        };
        queue->_retryObservers = {
            Daemon::daemon()->addObserverForBackgroundTaskWithIdentifierPrefix_withBlock(
                std::string(kRetryCanceledRestoreDownloadsJob), retry(3, "cancel-retry", "%@: Retrying all canceled restore downloads")),
            Daemon::daemon()->addObserverForBackgroundTaskWithIdentifierPrefix_withBlock(
                std::string(kRetrySoftFailedRestoreDownloadsJob), retry(2, std::nullopt, "%@: Retrying all soft-failed restore downloads"))};
    }
    PSNotifyCenter::shared()->registerDispatch(kVSNotificationTriggerDownloads, &queue->_triggerToken, obDispatchGetMainQueue(),
                                               [weak](int) {
                                                   Ref<StoreDownloadQueue> self = weak.lock();
                                                   if (!self) return;
                                                   VSDebugLog(2, "%@: Checking download queues for trigger-download", kClassName);
                                                   self->checkQueuesWithReason(std::string(StoreDownloadQueueReasonTriggerDownload));
                                               },
                                               PSNotifySuspensionBehaviorCoalesce);
    // Another program changed the automatic-download settings: read them afresh, then tell this daemon.
    PSNotifyCenter::shared()->registerDispatch(kVSNotificationAutomaticDownloadSettingsChanged, &queue->_settingsToken,
                                               obDispatchGetMainQueue(), [weak](int) {
                                                   Ref<StoreDownloadQueue> self = weak.lock();
                                                   if (!self) return;
                                                   storeDefaults()->synchronize();
                                                   OBNotificationCenter::defaultCenter()->postNotificationName_object(
                                                       std::string(StoreAutomaticDownloadConstraintsChangedNotification), self.get());
                                               },
                                               PSNotifySuspensionBehaviorCoalesce);
    return queue;
}

StoreDownloadQueue::StoreDownloadQueue() {
    _dispatchQueue = obDispatchQueueCreate("com.orivane.vendord.StoreDownloadQueue");
    _lastCheckedAccountID = activeAccountID();
    _operationQueue = VIOperationQueue::make("com.orivane.vendord.StoreDownloadQueue");
    _operationQueue->setMaxConcurrentOperationCount(3);
    _operationQueue->setAdjustsMaxConcurrentOperationCount(false);
    _restoreOperationQueue = VIOperationQueue::make("com.orivane.vendord.StoreDownloadQueue.restore");
    _restoreOperationQueue->setMaxConcurrentOperationCount(1);
    _restoreOperationQueue->setAdjustsMaxConcurrentOperationCount(false);
    if (VSIsDaemon()) {
        Daemon::daemon()->addKeepAliveOperationQueue(_operationQueue.get());
        Daemon::daemon()->addKeepAliveOperationQueue(_restoreOperationQueue.get());
    }
}

StoreDownloadQueue::~StoreDownloadQueue() {
    if (_accountObserver) OBNotificationCenter::defaultCenter()->removeObserver(_accountObserver.get());
    if (_authenticateObserver) OBNotificationCenter::defaultCenter()->removeObserver(_authenticateObserver.get());
    if (_networkObserver) OBNotificationCenter::defaultCenter()->removeObserver(_networkObserver.get());
    if (_triggerToken >= 0) PSNotifyCenter::shared()->cancel(_triggerToken);
    if (_settingsToken >= 0) PSNotifyCenter::shared()->cancel(_settingsToken);
    for (const auto& observer : _retryObservers) Daemon::daemon()->removeBackgroundTaskObserver(observer.get());
    if (VSIsDaemon()) {
        Daemon::daemon()->removeKeepAliveOperationQueue(_operationQueue.get());
        Daemon::daemon()->removeKeepAliveOperationQueue(_restoreOperationQueue.get());
    }
}

// --- which queues -------------------------------------------------------------------------

std::set<std::string> StoreDownloadQueue::validQueueNamesForPlatform() {
    OBValue deviceClass = PSDevice::currentDevice()->propertyForKey("DeviceClassNumber");
    if ((deviceClass.isNumber() || deviceClass.isString()) && deviceClass.longLongValue() == 4) return {"apps"};
    return {"apps", "books", "media"};
}

std::set<std::string> StoreDownloadQueue::validQueueNamesForDaemon() {
    std::set<std::string> queues = validQueueNamesForPlatform();
    queues.erase("apps");
    return queues;
}

Ref<VSSQLiteQuery> StoreDownloadQueue::newQueryForRequest(const StoreDownloadQueueRequest* request, VSSQLiteDatabase* database) {
    int64_t account = request->accountIdentifier() ? int64_t(*request->accountIdentifier()) : 0;
    return DownloadEntity::queryWithDatabase_predicate(
        database, VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                      {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_store_queued", 1),
                       VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_account_id", account),
                       VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType(
                           std::string(DownloadEntityPropertyPhaseOrWaiting), OBValue(std::string(VSDownloadPhaseFinished)),
                           VSSQLiteComparisonTypeNotEqual),
                       kindIn(StoreDownloadKindsForQueueName(request->queueIdentifier()))}));
}

std::vector<Ref<StoreDownloadQueueRequest>> StoreDownloadQueue::requestsForReason(const std::string& reason, VSSQLiteDatabase* database) {
    std::vector<Ref<StoreDownloadQueueRequest>> requests;
    std::set<std::string> daemonQueues = validQueueNamesForDaemon();
    if (reason != StoreDownloadQueueReasonAccountChange) {
        auto query = DownloadEntity::queryWithDatabase_predicate(
            database, VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                          {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_store_queued", 1),
                           VSSQLiteNullPredicate::isNotNullPredicateWithProperty("store_transaction_id"),
                           VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("IFNULL(download_state.is_server_finished, 0)", 0)}));
        query->enumeratePersistentIDsAndProperties_usingBlock({"kind", "store_account_id"}, [&](int64_t, const OBArray& values, bool*) {
            if (!values[1].isNumber() || values[1].longLongValue() == 0) return;
            std::optional<std::string> queue = StoreQueueNameForDownloadKind(values[0].stringValue());
            if (queue && daemonQueues.count(*queue)) addUnique(requests, newRequest(uint64_t(values[1].longLongValue()), *queue, reason));
        });
    }
    if (std::optional<int64_t> active = activeAccountID())
        for (const std::string& queue : validQueueNamesForPlatform()) addUnique(requests, newRequest(uint64_t(*active), queue, reason));
    return requests;
}

// --- asking the queues --------------------------------------------------------------------

bool StoreDownloadQueue::checkQueuesWithReason(const std::string& reason) {
    std::vector<Ref<StoreDownloadQueueRequest>> requests;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock(
        [&](DownloadsSession* session) { requests = requestsForReason(reason, session->database()); });
    Ref<StoreDownloadQueue> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, requests = std::move(requests), reason]() mutable {
        self->_addOperationsForRequests_reason(std::move(requests), reason);
    });
    return true;
}

void StoreDownloadQueue::checkQueuesWithRequest(const StoreDownloadQueueRequest* request) {
    if (!request) return;
    Ref<StoreDownloadQueueRequest> copied = request->copy();
    Ref<StoreDownloadQueue> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, copied] { self->_addOperationsForRequests_reason({copied}, copied->reason()); });
}

std::set<std::string> StoreDownloadQueue::downloadKindsBeingChecked() {
    std::set<std::string> kinds;
    obDispatchSync(_dispatchQueue.get(), [&] {
        for (const auto& request : _storeQueueRequests)
            for (std::string& kind : StoreDownloadKindsForQueueName(request->queueIdentifier())) kinds.insert(std::move(kind));
    });
    return kinds;
}

void StoreDownloadQueue::_addOperationsForRequests_reason(std::vector<Ref<StoreDownloadQueueRequest>> requests, const std::string& reason) {
    // A request still in flight absorbs an equal new one.
    std::erase_if(requests, [&](const Ref<StoreDownloadQueueRequest>& request) {
        return std::any_of(_storeQueueRequests.begin(), _storeQueueRequests.end(),
                           [&](const auto& held) { return held->isEqual(request.get()); });
    });
    _storeQueueRequests.insert(_storeQueueRequests.end(), requests.begin(), requests.end());
    bool loads = reason == StoreDownloadQueueReasonTriggerDownload;
    VSDebugLog(2, loads ? "%@: Loading %lu queues with reason: %@" : "%@: Checking %lu queues with reason: %@", kClassName,
               requests.size(), reason);
    std::set<std::string> daemonQueues = validQueueNamesForDaemon();
    bool tellsApps = false;
    for (const auto& request : requests) {
        if (daemonQueues.count(request->queueIdentifier()))
            _addOperation(loads ? _newLoadOperationForRequest(request.get()) : _newCheckOperationForRequest(request.get()));
        if (request->queueIdentifier() == "apps") {
            _removeRequest(request.get());
            tellsApps = true;
        }
    }
    if (tellsApps) tellApplicationStoreDaemon();
}

void StoreDownloadQueue::_removeRequest(const StoreDownloadQueueRequest* request) {
    std::erase_if(_storeQueueRequests, [&](const Ref<StoreDownloadQueueRequest>& held) { return held->isEqual(request); });
}

void StoreDownloadQueue::_setLastCheckedAccountID(std::optional<int64_t> accountID) {
    obDispatchSync(_dispatchQueue.get(), [&] { _lastCheckedAccountID = accountID; });
}

void StoreDownloadQueue::_accountStoreChanged() {
    Ref<StoreDownloadQueue> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] {
        std::optional<int64_t> active = activeAccountID();
        if (!active || active == self->_lastCheckedAccountID) return;
        obDispatchAsync(obDispatchGetGlobalQueue(), [self] { self->checkQueuesWithReason(std::string(StoreDownloadQueueReasonAccountChange)); });
    });
}

void StoreDownloadQueue::_addOperation(Ref<OBOperation> operation) {
    {
        std::lock_guard guard(_pendingLock);
        ++_pendingOperations;
    }
    // Counted until its own completion (if any) has run.
    Weak<StoreDownloadQueue> weak(this);
    operation->setCompletionBlock([weak, completion = operation->completionBlock()] {
        if (completion) completion();
        if (Ref<StoreDownloadQueue> self = weak.lock()) self->_operationEnded();
    });
    _operationQueue->addOperation(operation.get());
}

void StoreDownloadQueue::_operationEnded() {
    std::lock_guard guard(_pendingLock);
    --_pendingOperations;
    _pendingChanged.notify_all();
}

void StoreDownloadQueue::waitUntilIdle() {
    for (;;) {
        obDispatchSync(_dispatchQueue.get(), [] {});
        std::unique_lock guard(_pendingLock);
        if (_pendingOperations == 0) return;
        _pendingChanged.wait(guard, [&] { return _pendingOperations == 0; });
    }
}

// --- counts and loads ---------------------------------------------------------------------

Ref<OBOperation> StoreDownloadQueue::_newCheckOperationForRequest(const StoreDownloadQueueRequest* request) {
    Ref<CheckDownloadQueueOperation> check = CheckDownloadQueueOperation::initWithDownloadQueueRequest(request);
    Weak<StoreDownloadQueue> weak(this);
    Weak<CheckDownloadQueueOperation> weakCheck(check.get());
    Ref<StoreDownloadQueueRequest> held = request->copy();
    check->setCompletionBlock([weak, weakCheck, held] {
        Ref<StoreDownloadQueue> self = weak.lock();
        Ref<CheckDownloadQueueOperation> operation = weakCheck.lock();
        if (!self) return;
        if (operation) self->_checkFinished(held.get(), operation->success(), operation->numberOfAvailableDownloads());
    });
    return check;
}

void StoreDownloadQueue::_checkFinished(const StoreDownloadQueueRequest* request, bool success, int64_t available) {
    Ref<StoreDownloadQueue> self(this);
    Ref<StoreDownloadQueueRequest> held = request->copy();
    auto release = [self, held] { obDispatchAsync(self->_dispatchQueue.get(), [self, held] { self->_removeRequest(held.get()); }); };
    if (!success) return release();
    if (request->accountIdentifier()) _setLastCheckedAccountID(int64_t(*request->accountIdentifier()));
    bool loads = false;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        if (available != 0) {
            int64_t held = newQueryForRequest(request, transaction->database())->countOfEntities();
            if (held == available) {
                VSDebugLog(2, "%@: Skipping load contents: count has not changed", kClassName);
                _removePurchasePlaceholder(request, transaction);
            } else {
                VSDebugLog(2, "%@: Fetching queue contents: count changed", kClassName);
                loads = true;
            }
            return true;
        }
        _removePurchasePlaceholder(request, transaction);
        std::vector<int64_t> ids = newQueryForRequest(request, transaction->database())->copyEntityIdentifiers();
        if (ids.empty()) return true;
        VSDebugLog(2, "%@: Deleting all %lu downloads for request: %@", kClassName, ids.size(), request->description());
        DownloadIDOrderedSet canceled;
        for (int64_t id : ids) canceled.add(id);
        return transaction->finishDownloadsWithIdentifiers_finalPhase(canceled, VSDownloadPhaseCanceled);
    });
    // The request stays in flight until its load ends.
    if (loads) return _addOperation(_newLoadOperationForRequest(request));
    release();
}

Ref<OBOperation> StoreDownloadQueue::_newLoadOperationForRequest(const StoreDownloadQueueRequest* request) {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURLBagKey(request->queueContentsURLBagKey().value_or(""));
    Ref<LoadDownloadQueueOperation> load = LoadDownloadQueueOperation::initWithRequestProperties(properties.get());
    load->setAccountIdentifier(request->accountIdentifier());
    load->setNeedsAuthentication(false);
    Weak<StoreDownloadQueue> weak(this);
    Weak<LoadDownloadQueueOperation> weakLoad(load.get());
    Ref<StoreDownloadQueueRequest> held = request->copy();
    load->setCompletionBlock([weak, weakLoad, held] {
        Ref<StoreDownloadQueue> self = weak.lock();
        Ref<LoadDownloadQueueOperation> operation = weakLoad.lock();
        if (!self) return;
        obDispatchAsync(self->_dispatchQueue.get(), [self, held] { self->_removeRequest(held.get()); });
        bool success = operation && operation->success();
        self->_mergeLoadedDownloads(held.get(), success, success ? operation->downloads().value_or(std::vector<Ref<StoreDownload>>{})
                                                                 : std::vector<Ref<StoreDownload>>{});
    });
    return load;
}

bool StoreDownloadQueue::_videosAreIgnored() {
    OBValue videos = VISoftwareMap::loadedMap()->applicationForBundleIdentifier("com.orivane.videos");
    return videos.isDictionary() && (videos["removableStatus"].longLongValue() & 4) != 0;
}

void StoreDownloadQueue::_mergeLoadedDownloads(const StoreDownloadQueueRequest* request, bool success, std::vector<Ref<StoreDownload>> downloads) {
    DownloadsDatabase::downloadsDatabase()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
        _removePurchasePlaceholder(request, transaction);
        if (!success) return true;
        bool ignoresVideos = _videosAreIgnored();
        std::erase_if(downloads, [&](const Ref<StoreDownload>& download) {
            if (download->isSoftwareKind()) {
                VSDebugLog(2, "[%@]: Skipping software download: %@", kClassName, download->bundleIdentifier());
                return true;
            }
            if (ignoresVideos && download->isVideosKind()) {
                VSDebugLog(2, "[%@]: Skipping video download: %@", kClassName, download->title());
                return true;
            }
            return false;
        });
        if (request->cancelsDuplicateDownloads())
            for (const auto& download : downloads) download->setValue_forMetadataKey(OBValue(true), VSDownloadMetadataKeyCancelIfDuplicate);
        Ref<VSSQLiteQuery> query = newQueryForRequest(request, transaction->database());
        OBValue account = request->accountIdentifier() ? OBValue(int64_t(*request->accountIdentifier())) : OBValue();
        return transaction->replaceDownloadsInQuery_withStoreDownloads_accountID(query.get(), downloads, account);
    });
}

void StoreDownloadQueue::_removePurchasePlaceholder(const StoreDownloadQueueRequest* request, DownloadsTransaction* transaction) {
    if (!request->purchaseIdentifier()) return;
    Ref<DownloadEntity> placeholder = transaction->placeholderDownloadForPurchaseIdentifier(request->purchaseIdentifier());
    if (!placeholder) return;
    VSDebugLog(2, "%@: Remove placeholder after queue check: %lld", kClassName, placeholder->persistentID());
    transaction->finishDownloadWithID_finalPhase(placeholder->persistentID(), VSDownloadPhaseCanceled);
}

// --- automatic downloads ------------------------------------------------------------------

std::set<std::string> StoreDownloadQueue::automaticDownloadKinds() { return setOf(OBValue(storeDefaults()->arrayForKey(StoreAutomaticDownloadKindsKey))); }

std::set<std::string> StoreDownloadQueue::enabledDownloadKinds() {
    std::set<std::string> kinds = automaticDownloadKinds();
    std::erase_if(kinds, [](const std::string& kind) { return VSDownloadKindIsSoftwareKind(kind); });
    return kinds;
}

void StoreDownloadQueue::commitAutomaticDownloadKinds_markAsDirty(const std::optional<std::set<std::string>>& kinds, bool dirty) {
    VSDebugLog(2, "%@: Committing automatic download kinds: %@", kClassName, kinds ? "(" + joined(*kinds) + ")" : std::string("(null)"));
    Ref<OBUserDefaults> defaults = storeDefaults();
    defaults->setBool(dirty, StoreDirtyAutoDownloadKindsKey);
    defaults->setObject(kinds ? OBValue(arrayOf(*kinds)) : OBValue(), StoreAutomaticDownloadKindsKey);
    defaults->synchronize();
    OBNotificationCenter::defaultCenter()->postNotificationName_object(VSDeviceAutomaticDownloadKindsChangedNotification, nullptr);
    PSNotifyCenter::shared()->post(kVSNotificationAutomaticDownloadKindsChanged);
}

void StoreDownloadQueue::_commitAutomaticDownloadKindsValue(const OBValue& kinds, bool dirty) {
    commitAutomaticDownloadKinds_markAsDirty(kinds.isArray() ? std::optional(setOf(kinds)) : std::nullopt, dirty);
}

Ref<SetAutomaticDownloadKindsOperation> StoreDownloadQueue::setAutomaticDownloadKinds(const std::set<std::string>& kinds) {
    return setAutomaticDownloadKinds_account(kinds, activeAccount().get());
}

Ref<SetAutomaticDownloadKindsOperation> StoreDownloadQueue::setAutomaticDownloadKinds_account(const std::set<std::string>& kinds,
                                                                                            const VSAccount* account) {
    std::set<std::string> previous = automaticDownloadKinds();
    if (kinds == previous) return nullptr;
    commitAutomaticDownloadKinds_markAsDirty(kinds, true);
    Ref<SetAutomaticDownloadKindsOperation> registration = SetAutomaticDownloadKindsOperation::initWithDownloadKinds(kinds);
    registration->setAuthenticationContext(VSAuthenticationContext::initWithAccount(account).get());
    registration->setPreviousDownloadKinds(previous);
    return registration;
}

void StoreDownloadQueue::_resendDirtyKinds() {
    Ref<VSAccount> account = activeAccount();
    if (!account || !account->isAuthenticated() || !storeDefaults()->boolForKey(StoreDirtyAutoDownloadKindsKey)) return;
    VSDebugLog(2, "%@: Resending dirty automatic download kinds", kClassName);
    Ref<SetAutomaticDownloadKindsOperation> resend = SetAutomaticDownloadKindsOperation::initWithDownloadKinds(automaticDownloadKinds());
    resend->setAuthenticationContext(VSAuthenticationContext::initWithAccount(account.get()).get());
    resend->setRunsOnlyIfKindsAreDirty(true);
    VIOperationQueue::mainQueue()->addOperation(resend.get());
}

void StoreDownloadQueue::synchronizeAutomaticDownloadKinds(std::function<void()> followUp) {
    OBValue fetch = DaemonServiceSeams::shared()->sendToService("GetAutomaticDownloadKindsOperation", "", "new");
    Ref<VIOperation> operation = fetch.objectAs<VIOperation>();
    if (!operation) return;
    if (Ref<VSAccount> account = activeAccount())
        obSendBoxed(operation.get(), obSel("setAuthenticationContext:"), {OBValue(VSAuthenticationContext::initWithAccount(account.get()))});
    Weak<VIOperation> weakFetch(operation.get());
    Weak<StoreDownloadQueue> weak(this);
    operation->setCompletionBlock([weakFetch, weak, followUp = std::move(followUp)] {
        Ref<VIOperation> fetched = weakFetch.lock();
        Ref<StoreDownloadQueue> self = weak.lock();
        if (fetched && fetched->success()) {
            OBValue kinds = obSendBoxed(fetched.get(), obSel("enabledDownloadKinds"));
            commitAutomaticDownloadKinds_markAsDirty(kinds.isArray() ? std::optional(setOf(kinds)) : std::nullopt, false);
            if (followUp) followUp();
        }
    });
    _addOperation(operation);
}

void StoreDownloadQueue::checkAutomaticDownloadQueue() {
    Ref<StoreDownloadQueue> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] {
        if (self->_loadAutomaticDownloadQueueOperation) return;
        std::optional<int64_t> account = activeAccountID();
        if (!account) {
            VSDebugLog(2, "[%@]: Ignoring automatic download queue check: no account", kClassName);
            return;
        }
        if (self->_automaticDownloadsAreDisabled) {
            VSDebugLog(2, "[%@]: Ignoring automatic download queue check: disabled", kClassName);
            self->_checkAutomaticDownloadQueueOnEnable = true;
            return;
        }
        auto goOn = [self, account] {
            if (!enabledDownloadKinds().empty()) self->_loadAutomaticDownloadQueueForAccount(*account);
            if (automaticDownloadKinds().count(std::string(VSDownloadKindSoftwareApplication))) tellApplicationStoreDaemon();
        };
        if (!automaticDownloadKinds().empty()) return goOn();
        VSDebugLog(2, "[%@]: No enabled automatic download kinds - syncing with the server", kClassName);
        self->synchronizeAutomaticDownloadKinds([self, goOn] {
            std::set<std::string> kinds = automaticDownloadKinds();
            VSDebugLog(2, "[%@]: Synchronize automatic kinds back with:  [%@]", kClassName, joined(kinds));
            if (!kinds.empty()) obDispatchAsync(self->_dispatchQueue.get(), goOn);
        });
    });
}

void StoreDownloadQueue::_loadAutomaticDownloadQueueForAccount(int64_t accountID) {
    VSDebugLog(2, "[%@]: Checking automatic download queue", kClassName);
    Ref<LoadDownloadQueueOperation> load = LoadDownloadQueueOperation::newLoadAutomaticDownloadQueueOperation();
    load->setAccountIdentifier(uint64_t(accountID));
    _loadAutomaticDownloadQueueOperation = load;
    Weak<StoreDownloadQueue> weak(this);
    Weak<LoadDownloadQueueOperation> weakLoad(load.get());
    load->setCompletionBlock([weak, weakLoad, accountID] {
        Ref<StoreDownloadQueue> self = weak.lock();
        Ref<LoadDownloadQueueOperation> operation = weakLoad.lock();
        if (!self) return;
        bool success = operation && operation->success();
        std::vector<Ref<StoreDownload>> downloads = success ? operation->downloads().value_or(std::vector<Ref<StoreDownload>>{})
                                                            : std::vector<Ref<StoreDownload>>{};
        obDispatchSync(self->_dispatchQueue.get(), [&] { self->_loadAutomaticDownloadQueueOperation = nullptr; });
        if (success) self->_mergeAutomaticDownloads(accountID, std::move(downloads));
    });
    _addOperation(load);
}

void StoreDownloadQueue::_mergeAutomaticDownloads(int64_t accountID, std::vector<Ref<StoreDownload>> downloads) {
    std::set<std::string> enabled = enabledDownloadKinds();
    bool ignoresVideos = _videosAreIgnored();
    std::vector<std::string> cancelURLs;
    std::erase_if(downloads, [&](const Ref<StoreDownload>& download) {
        if (download->isSoftwareKind()) {
            VSDebugLog(2, "[%@]: Skipping software download: %@", kClassName, download->bundleIdentifier());
            return true;
        }
        std::string cancelURL = download->cancelDownloadURL();
        if (!enabled.count(download->kind()) && !cancelURL.empty()) {
            // Told to the store as cancelled: the user no longer wants this kind. Only web addresses are kept.
            if (Ref<OBURL> url = VSWebURLWithString(cancelURL)) cancelURLs.push_back(url->absoluteString());
            return true;
        }
        if (ignoresVideos && download->isVideosKind()) {
            VSDebugLog(2, "[%@]: Skipping video download: %@", kClassName, download->title());
            return true;
        }
        return false;
    });
    DownloadsDatabase::downloadsDatabase()->modifyUsingPurchaseTransactionBlock([&](PurchaseDownloadsTransaction* transaction) {
        Ref<VSSQLiteQuery> query = DownloadEntity::queryWithDatabase_predicate(
            transaction->database(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                                         {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_automatic", 1),
                                          VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_from_store", 1),
                                          VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("store_account_id", accountID)}));
        for (const auto& download : downloads) download->setValue_forMetadataKey(OBValue(true), VSDownloadMetadataKeyAutomaticDownload);
        if (!transaction->replaceDownloadsInQuery_withStoreDownloads_accountID(query.get(), downloads, OBValue(accountID))) return false;
        for (const std::string& url : cancelURLs)
            if (!FinishedDownloadEntity::initWithPropertyValues_inDatabase({{"finish_url", url}, {"store_account_id", accountID}}, transaction->database()))
                return false;
        return true;
    });
    if (!cancelURLs.empty()) _addOperation(FinishDownloadsOperation::make());
}

void StoreDownloadQueue::disableAutomaticDownloadsWithReason(const std::string& reason) {
    Ref<StoreDownloadQueue> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, reason] {
        VSDebugLog(2, "%@: disabling automatic download for reason: %@", kClassName, reason);
        self->_automaticDownloadsAreDisabled = true;
    });
}

void StoreDownloadQueue::enableAutomaticDownloadsWithReason(const std::string& reason) {
    Ref<StoreDownloadQueue> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, reason] {
        VSDebugLog(2, "%@: enabling automatic download for reason: %@", kClassName, reason);
        self->_automaticDownloadsAreDisabled = false;
        if (!self->_checkAutomaticDownloadQueueOnEnable) return;
        self->_checkAutomaticDownloadQueueOnEnable = false;
        self->checkAutomaticDownloadQueue();
    });
}

bool StoreDownloadQueue::cancelAllRedownloads() {
    bool canceled = true;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        auto query = DownloadEntity::queryWithDatabase_predicate(
            transaction->database(), VSSQLiteCompoundPredicate::predicateMatchingAnyPredicates(
                                         {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_automatic", 1),
                                          VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_redownload", 1)}));
        for (int64_t id : query->copyEntityIdentifiers())
            if (!(canceled = transaction->finishDownloadWithID_finalPhase(id, VSDownloadPhaseCanceled))) break;
        return canceled;
    });
    return canceled;
}

// --- restores -----------------------------------------------------------------------------

void StoreDownloadQueue::restoreAllRestorableDownloadsWithReason(const std::string& reason) {
    std::vector<int64_t> ids;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        auto descriptor = DownloadEntity::queryWithDatabase_predicate(
            session->database(),
            VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_restore", 1),
                 VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType("store_item_id", OBValue(int64_t(0)),
                                                                                         VSSQLiteComparisonTypeNotEqual),
                 VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_purchase", 0),
                 VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_from_store", 0),
                 VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("IFNULL(download_state.restore_state, 0)", 0)}),
            {"order_key"});
        ids = descriptor->copyEntityIdentifiers();
    });
    if (!ids.empty()) restoreDownloadsWithIdentifiers_reason(ids, reason);
}

void StoreDownloadQueue::restoreDownloadsWithIdentifiers_reason(const std::vector<int64_t>& ids, const std::string& reason) {
    Ref<StoreDownloadQueue> self(this);
    std::vector<int64_t> given = _withoutSoftwareDownloads(ids);
    obDispatchAsync(_dispatchQueue.get(), [self, ids = std::move(given), reason] {
        std::vector<int64_t> restoring;
        for (int64_t id : ids)
            if (std::find(self->_activeRestoreIDs.begin(), self->_activeRestoreIDs.end(), id) == self->_activeRestoreIDs.end() &&
                std::find(restoring.begin(), restoring.end(), id) == restoring.end())
                restoring.push_back(id);
        if (restoring.empty()) return;
        self->_activeRestoreIDs.insert(self->_activeRestoreIDs.end(), restoring.begin(), restoring.end());
        OBArray values;
        for (int64_t id : restoring) values.push_back(id);
        Ref<OBOperation> restore = DaemonServiceSeams::shared()
                                       ->sendToService("RestoreDownloadsOperation", "", "initWithDownloadIdentifiers:restoreReason:",
                                                       {OBValue(std::move(values)), OBValue(reason)})
                                       .objectAs<OBOperation>();
        auto release = [self, restoring] {
            obDispatchAsync(self->_dispatchQueue.get(), [self, restoring] {
                std::erase_if(self->_activeRestoreIDs, [&](int64_t id) { return std::find(restoring.begin(), restoring.end(), id) != restoring.end(); });
                self->_showRestoreItemsUnavailableDialogIfPossible();
            });
        };
        if (!restore) {
            VSDebugLog(1, "%@: No restore operation here for %lu downloads", kClassName, restoring.size());
            return release();
        }
        restore->setCompletionBlock(release);
        self->_restoreOperationQueue->addOperation(restore.get());
    });
}

std::vector<int64_t> StoreDownloadQueue::_withoutSoftwareDownloads(const std::vector<int64_t>& ids) {
    if (!VSDebugShouldUseGallimartd()) return ids;
    std::vector<int64_t> kept;
    DownloadsDatabase::downloadsDatabase()->readUsingTransactionBlock([&](DownloadsSession* session) {
        for (int64_t id : ids) {
            OBValue kind = DownloadEntity::initWithPersistentID_inDatabase(id, session->database())->valueForProperty("kind");
            if (!VSDownloadKindIsSoftwareKind(kind.stringValue())) {
                kept.push_back(id);
                continue;
            }
            VSDebugLog(2, "%@: Skipping software download restore for downloadID: %lld since gallimartd will pick it up", kClassName, id);
        }
    });
    return kept;
}

void StoreDownloadQueue::scheduleRestoreItemsUnavailableDialog() {
    Ref<StoreDownloadQueue> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] {
        self->_restoreItemsUnavailableScheduled = true;
        self->_showRestoreItemsUnavailableDialogIfPossible();
    });
}

void StoreDownloadQueue::_showRestoreItemsUnavailableDialogIfPossible() {
    if (!_restoreItemsUnavailableScheduled || !_activeRestoreIDs.empty()) return;
    Ref<OBUserDefaults> defaults = storeDefaults();
    defaults->synchronize();
    if (defaults->boolForKey(kDidShowHardRestoreFailureDialogKey)) return;
    _restoreItemsUnavailableScheduled = false;
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<VIUserNotification>());
    Ref<VIDialog> dialog = VIDialog::initWithTitle_message_buttons(
        bundle->localizedStringForKey("RESTORE_ITEMS_NOT_AVAILABLE_TITLE", ""), bundle->localizedStringForKey("RESTORE_ITEMS_NOT_AVAILABLE_BODY", ""),
        {VIDialogButton::buttonWithTitle(bundle->localizedStringForKey("OK", ""))});
    // An equal dialog already up stands for this one.
    if (!DialogManager::checkInDialog(dialog.get())) return;
    Ref<VIDialogOperation> show = VIDialogOperation::initWithDialog(dialog.get());
    show->setPerformDefaultActions(false);
    show->setCompletionBlock([dialog] {
        DialogManager::checkOutDialog(dialog.get());
        Ref<OBUserDefaults> shown = storeDefaults();
        shown->setObject(OBValue(true), std::string(kDidShowHardRestoreFailureDialogKey));
        shown->synchronize();
    });
    VIOperationQueue::mainQueue()->addOperation(show.get());
}

void StoreDownloadQueue::_restoreIDsValue(const OBValue& ids, const std::string& reason) {
    std::vector<int64_t> given;
    if (ids.isArray())
        for (const OBValue& id : ids.array())
            if (id.isNumber()) given.push_back(id.longLongValue());
    restoreDownloadsWithIdentifiers_reason(given, reason);
}

std::vector<int64_t> StoreDownloadQueue::activeRestoreIdentifiers() {
    std::vector<int64_t> active;
    obDispatchSync(_dispatchQueue.get(), [&] { active = _activeRestoreIDs; });
    return active;
}

bool StoreDownloadQueue::retryRestoresWithRestoreState_reason(int64_t restoreState, const std::optional<std::string>& reason) {
    DownloadsServiceSeams::shared()->restoreDownloadsResetShouldSuppressTermsAndConditionsDialogs();
    bool reset = false;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        reset = transaction->resetDownloadsMatchingPredicate(
            VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("IFNULL(download_state.restore_state, 0)", restoreState), false);
        if (reset) {
            transaction->addDownloadChangeTypes(DownloadChangeTypeRestoreAll);
            transaction->setRestoreReason(reason);
        }
        return reset;
    });
    return reset;
}

// --- messages -----------------------------------------------------------------------------

void StoreDownloadQueue::getAutomaticDownloadKindsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    handleEntitledMessage(message, connection, [request, channel] {
        Ref<VSWyreMessage> reply = request->createReply();
        if (!reply) return;
        VSWyreDictionarySetObject(reply.get(), "0", OBValue(arrayOf(automaticDownloadKinds())));
        channel->sendMessage(reply.get());
    });
}

void StoreDownloadQueue::setAutomaticDownloadKindsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    handleEntitledMessage(message, connection, [request, channel] { _setAutomaticDownloadKindsForMessage(request.get(), channel.get()); });
}

void StoreDownloadQueue::_setAutomaticDownloadKindsForMessage(VSWyreMessage* message, VSWyreChannel* connection) {
    OBValue operationName = VSWyreCreateCFObjectFromWyreObject(message->valueForKey("2"));
    OBValue given = VSWyreCreateCFObjectFromWyreObject(message->valueForKey("1"));
    std::string how = operationName.isString() ? operationName.string() : std::string("set");
    Ref<VIOperation> operation;
    if (how == "all") {
        operation = DaemonServiceSeams::shared()->sendToService("EnableAllAutomaticDownloadKindsOperation", "", "new").objectAs<VIOperation>();
    } else {
        std::set<std::string> kinds = automaticDownloadKinds();
        if (how == "set") kinds = setOf(given);
        else if (how == "union" && given.isArray()) kinds.merge(setOf(given));
        else if (how == "minus" && given.isArray())
            for (const std::string& kind : setOf(given)) kinds.erase(kind);
        Ref<SetAutomaticDownloadKindsOperation> registration = sharedDownloadQueue()->setAutomaticDownloadKinds(kinds);
        if (registration) registration->setClientIdentifierHeader(WyreClient::initWithInputConnection(connection)->clientIdentifierHeader());
        operation = registration;
    }
    Ref<VSWyreMessage> reply = message->createReply();
    Ref<VSWyreChannel> channel(connection);
    if (!operation) {
        if (reply) {
            reply->setValue("0", OBValue(true));
            channel->sendMessage(reply.get());
        }
        return;
    }
    Weak<VIOperation> weak(operation.get());
    operation->setCompletionBlock([weak, reply, channel] {
        Ref<VIOperation> done = weak.lock();
        if (!reply) return;
        reply->setValue("0", OBValue(done && done->success()));
        channel->sendMessage(reply.get());
    });
    VIOperationQueue::mainQueue()->addOperation(operation.get());
}

void StoreDownloadQueue::synchronizeAutomaticDownloadKindsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    sharedDownloadQueue()->synchronizeAutomaticDownloadKinds();
    if (Ref<VSWyreMessage> reply = message->createReply()) connection->sendMessage(reply.get());
}

// --- messages -----------------------------------------------------------------------------

void StoreDownloadQueue::observeWyreServer(VSWyreServer* server) {
    // The queue hears the trigger notification and account changes from the daemon's start on.
    if (VSIsDaemon()) sharedDownloadQueue();
    OBClass* cls = obClassNamed("StoreDownloadQueue");
    server->addObserver_selector_forMessage(cls, obSel("getAutomaticDownloadKindsWithMessage:connection:"), 76);
    server->addObserver_selector_forMessage(cls, obSel("reloadFromServerWithMessage:connection:"), 5);
    server->addObserver_selector_forMessage(cls, obSel("setAutomaticDownloadKindsWithMessage:connection:"), 77);
    server->addObserver_selector_forMessage(cls, obSel("synchronizeAutomaticDownloadKindsWithMessage:connection:"), 78);
    server->addObserver_selector_forMessage(cls, obSel("triggerDownloadsWithMessage:connection:"), 41);
}

void StoreDownloadQueue::reloadFromServerWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    handleEntitledMessage(message, connection, [] {
        StoreDownloadQueue* queue = sharedDownloadQueue();
        DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            VSDebugLog(2, "%@: Checking download queues at client request", kClassName);
            std::string reason(StoreDownloadQueueReasonOther);
            queue->_addOperationsForRequests_reason(requestsForReason(reason, transaction->database()), reason);
            return true;
        });
    });
}

void StoreDownloadQueue::triggerDownloadsWithMessage_connection(VSWyreMessage*, VSWyreChannel*) {
    VSDebugLog(2, "%@: Checking download queues for trigger-download", kClassName);
    sharedDownloadQueue()->checkQueuesWithReason(std::string(StoreDownloadQueueReasonTriggerDownload));
}

void StoreDownloadQueue::obRegister(OBRegistry& r) {
    r.def<StoreDownloadQueue, OBObject>("StoreDownloadQueue")
        .classMethod("sharedDownloadQueue", &StoreDownloadQueue::sharedDownloadQueue)
        .classMethod("observeWyreServer:", &StoreDownloadQueue::observeWyreServer)
        .classMethod("reloadFromServerWithMessage:connection:", &StoreDownloadQueue::reloadFromServerWithMessage_connection)
        .classMethod("triggerDownloadsWithMessage:connection:", &StoreDownloadQueue::triggerDownloadsWithMessage_connection)
        .classMethod("getAutomaticDownloadKindsWithMessage:connection:", &StoreDownloadQueue::getAutomaticDownloadKindsWithMessage_connection)
        .classMethod("setAutomaticDownloadKindsWithMessage:connection:", &StoreDownloadQueue::setAutomaticDownloadKindsWithMessage_connection)
        .classMethod("synchronizeAutomaticDownloadKindsWithMessage:connection:",
                     &StoreDownloadQueue::synchronizeAutomaticDownloadKindsWithMessage_connection)
        .exposed("commitAutomaticDownloadKinds:markAsDirty:", &StoreDownloadQueue::_commitAutomaticDownloadKindsValue)
        .exposed("cancelAllRedownloads", &StoreDownloadQueue::_cancelAllRedownloadsValue)
        .exposed("checkAutomaticDownloadQueue", &StoreDownloadQueue::checkAutomaticDownloadQueue)
        .exposed("disableAutomaticDownloadsWithReason:", &StoreDownloadQueue::disableAutomaticDownloadsWithReason)
        .exposed("enableAutomaticDownloadsWithReason:", &StoreDownloadQueue::enableAutomaticDownloadsWithReason)
        .exposed("scheduleRestoreItemsUnavailableDialog", &StoreDownloadQueue::scheduleRestoreItemsUnavailableDialog)
        .exposed("restoreAllRestorableDownloadsWithReason:", &StoreDownloadQueue::restoreAllRestorableDownloadsWithReason)
        .exposed("restoreDownloadsWithIdentifiers:reason:", &StoreDownloadQueue::_restoreIDsValue)
        .exposed("checkQueuesWithReason:", &StoreDownloadQueue::checkQueuesWithReason)
        .exposed("checkQueuesWithRequest:", &StoreDownloadQueue::checkQueuesWithRequest);
}
