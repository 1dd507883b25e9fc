/*
 * Keeps each client's asset cache fresh. Refreshes are asked for by clients' messages, by
 * satisfied background jobs and by the first bag that names usable clients; all of them pass
 * through one scheduling method to the serial _dispatchQueue, where the network type decides
 * whether to run, defer or fail. A run puts an update and then a garbage collection on an
 * operation queue that takes one operation at a time. When the update ends, the next refresh is
 * registered as a background task, whose job later comes back here. The deferred values and the
 * Last-Modified values are touched only on _dispatchQueue.
 */
#include "vendord/assets/UpdatableAssetController.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetController.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSDeviceServiceState.h"
#include "vendord/assets/GarbageCollectAssetsOperation.h"
#include "vendord/assets/UpdateAssetsOperation.h"
#include "vendord/downloads/install/ClearAssetCacheOperation.h"
#include "vendord/frame/BackgroundTaskRequest.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/WyreClient.h"

OB_REGISTERS(UpdatableAssetController);

namespace {

constexpr char kClassName[] = "UpdatableAssetController";
// A network type above this is Wi-Fi.
constexpr int64_t kWiFiThreshold = 999;

std::string text(const OBURL* url) { return url ? url->absoluteString() : std::string("(null)"); }

Ref<OBURL> URLOfValue(const OBValue& value) { return value.isString() && !value.string().empty() ? OBURL::URLWithString(value.string()) : nullptr; }

}  // namespace

// The leaked reference keeps the shared controller alive to the end of the process; the destructor
// matters for objects taken from make().
UpdatableAssetController* UpdatableAssetController::sharedInstance() {
    static UpdatableAssetController* const shared = make().leak();
    return shared;
}

Ref<UpdatableAssetController> UpdatableAssetController::make() {
    // init() runs once adopt() has put the object in a Ref, since it makes a Weak to the object
    // and hands it to observers.
    Ref<UpdatableAssetController> controller = adopt(new UpdatableAssetController());
    controller->init();
    return controller;
}

void UpdatableAssetController::init() {
    _dispatchQueue = obDispatchQueueCreate("com.orivane.vendord.UpdatableAssetController", OBDispatchQueueSerial);
    // The observers hold the controller weakly: a strong reference would keep it alive through its
    // own observers, and the destructor that removes them would never run.
    Weak<UpdatableAssetController> weak(this);
    _taskObserver = Daemon::daemon()->addObserverForBackgroundTaskWithIdentifierPrefix_withBlock(
        std::string(UpdatableAssetRefreshJobPrefix), [weak](const std::string&, const OBValue& job) {
            // One observer serves all clients, since their task identifiers share the prefix; a
            // job in any state but satisfied is ignored.
            Ref<UpdatableAssetController> self = weak.lock();
            if (self && job[PSBackgroundTaskAgentJobStatusKey].longLongValue() == PSBackgroundTaskAgentJobSatisfied) self->_handleBackgroundTaskJob(job);
        });
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    _networkObserver = center->addObserverForName_object_queue_usingBlock(VINetworkTypeChangedNotification, nullptr, nullptr, [weak](OBNotification* n) {
        if (Ref<UpdatableAssetController> self = weak.lock()) self->_networkTypeChangedNotification(n);
    });
    _bagObserver = center->addObserverForName_object_queue_usingBlock(VIURLBagDidLoadNotification, nullptr, nullptr, [weak](OBNotification* n) {
        if (Ref<UpdatableAssetController> self = weak.lock()) self->_bagDidLoadNotification(n);
    });
}

UpdatableAssetController::~UpdatableAssetController() {
    if (_taskObserver) Daemon::daemon()->removeBackgroundTaskObserver(_taskObserver.get());
    if (_networkObserver) OBNotificationCenter::defaultCenter()->removeObserver(_networkObserver.get());
    if (_bagObserver) OBNotificationCenter::defaultCenter()->removeObserver(_bagObserver.get());
    if (_operationQueueStorage) Daemon::daemon()->removeKeepAliveOperationQueue(_operationQueueStorage.get());
}

// The same client gives the same identifier, by which _runWithValues() cancels the task that
// _scheduleNextRefreshWithValues() added.
std::string UpdatableAssetController::backgroundTaskIdentifierForClient(std::string_view clientIdentifier) {
    return std::string(UpdatableAssetRefreshJobPrefix) + "." + std::string(clientIdentifier);
}

Ref<OBURL> UpdatableAssetController::_bundledManifestURLForClientIdentifier(std::string_view clientIdentifier) {
    if (clientIdentifier != UpdatableAssetShippedManifestClient) return nullptr;
    return OBURL::fileURLWithPath(OBDeviceRoot::path() + "/Library/Lyrastage/manifest.json");
}

double UpdatableAssetController::clampedPollInterval(double interval) {
    // Written as a negation so that NaN gets the default too, along with zero and negative values.
    // A positive interval below the minimum is raised to it.
    if (!(interval > 0)) return defaultPollInterval;
    return std::max(interval, minimumPollInterval);
}

// One operation at a time for all clients, so a collection or a clear does not delete files while
// an update is writing them. The daemon is told of the queue when it is first made, and the
// destructor takes that back.
VIOperationQueue* UpdatableAssetController::_operationQueue() {
    std::lock_guard guard(_operationQueueLock);
    if (!_operationQueueStorage) {
        _operationQueueStorage = VIOperationQueue::make("com.orivane.vendord.UpdatableAssetController.updateAssets");
        _operationQueueStorage->setMaxConcurrentOperationCount(1);
        Daemon::daemon()->addKeepAliveOperationQueue(_operationQueueStorage.get());
    }
    return _operationQueueStorage.get();
}

// --- messages -------------------------------------------------------------------------------

void UpdatableAssetController::observeWyreServer(VSWyreServer* server) {
    // The selector strings must match those exposed in obRegister().
    server->addObserver_selector_forMessage(this, obSel("refreshCache:connection:"), 159);
    server->addObserver_selector_forMessage(this, obSel("clearCache:connection:"), 160);
}

// On refusal the reply has already been sent, so callers just return and must not reply again.
bool UpdatableAssetController::_hasEntitlements(VSWyreMessage* message, VSWyreChannel* connection) {
    if (VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement)) return true;
    VSDebugLog(0, "[%@] Connection refused because entitlements are missing", kClassName);
    _replyToMessage_connection_withError(message, connection, VSError(VSErrorNotEntitled).get());
    return false;
}

// Needs no controller, so completions can reply after it is gone. Success is a reply with neither
// key; an error puts its code under "0" and itself under "1". Without a message, a reply or a
// connection nothing is sent.
void UpdatableAssetController::_replyToMessage_connection_withError(VSWyreMessage* message, VSWyreChannel* connection, OBError* error) {
    Ref<VSWyreMessage> reply = message ? message->createReply() : nullptr;
    if (!reply || !connection) return;
    if (error) {
        reply->setValue("0", error->code());
        VSWyreDictionarySetObject(reply.get(), "1", OBValue(Ref<OBError>(error)));
    }
    connection->sendMessage(reply.get());
}

void UpdatableAssetController::refreshCache_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!_hasEntitlements(message, connection)) return;
    Ref<OBURL> manifestURL = URLOfValue(VSWyreDictionaryCopyCFObjectWithClass(message, "1", "OBString"));
    Ref<OBURL> named = URLOfValue(VSWyreDictionaryCopyCFObjectWithClass(message, "2", "OBString"));
    // The client is taken from the connection and not from the message, so a request names no
    // cache but the sender's own.
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    std::string clientIdentifier = client->clientIdentifier();
    if (!UpdateAssetsOperation::isWebURL(manifestURL.get()))
        return _replyToMessage_connection_withError(message, connection, VSError(VSErrorNoURL, "The manifest's address is no web address").get());
    // Only the system's own shipped manifest: a client naming another file would have the daemon read it
    // and copy what lies beside it into a cache the client reads.
    Ref<OBURL> system = _bundledManifestURLForClientIdentifier(clientIdentifier);
    // Any other name leaves bundled null and the refresh goes on without it; the client hears no
    // error for that.
    Ref<OBURL> bundled = named && system && named->absoluteString() == system->absoluteString() ? system : nullptr;
    // The reply is sent after this method has returned, so the completion holds both objects
    // itself.
    Ref<VSWyreMessage> kept(message);
    Ref<VSWyreChannel> channel(connection);
    _scheduleUpdateAssetsOperationWithManifestURL_bundledManifestURL_clientIdentifier_userAgent_scheduledInBackground_completion(
        manifestURL, bundled, clientIdentifier, client->userAgent(), false,
        [kept, channel](OBError* error) { _replyToMessage_connection_withError(kept.get(), channel.get(), error); });
}

void UpdatableAssetController::clearCache_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!_hasEntitlements(message, connection)) return;
    std::string clientIdentifier = WyreClient::initWithInputConnection(connection)->clientIdentifier();
    Ref<VSWyreMessage> kept(message);
    Ref<VSWyreChannel> channel(connection);
    Weak<UpdatableAssetController> weak(this);
    // Goes through _dispatchQueue like a refresh, so a clear asked for after a refresh also joins
    // the operation queue after it.
    obDispatchAsync(_dispatchQueue.get(), [weak, kept, channel, clientIdentifier] {
        Ref<UpdatableAssetController> self = weak.lock();
        if (!self) return;
        Ref<ClearAssetCacheOperation> clear = ClearAssetCacheOperation::initWithClientIdentifier_completion(
            clientIdentifier, [kept, channel](OBError* error) { _replyToMessage_connection_withError(kept.get(), channel.get(), error); });
        self->_operationQueue()->addOperation(clear.get());
    });
}

// --- scheduling -----------------------------------------------------------------------------

void UpdatableAssetController::_scheduleUpdateAssetsOperationWithManifestURL_bundledManifestURL_clientIdentifier_userAgent_scheduledInBackground_completion(
    Ref<OBURL> manifestURL, Ref<OBURL> bundledManifestURL, std::string clientIdentifier, std::optional<std::string> userAgent,
    bool scheduledInBackground, Completion completion) {
    // Has to come before the moves below, which empty the arguments.
    VSDebugLog(3, "[%@ _scheduleUpdateAssetsOperationWithManifestURL] manifestURL: %@, bundledManifestURL:%@, clientIdentifier: %@, userAgent: %@, scheduledInBackground: %@",
               kClassName, text(manifestURL.get()), text(bundledManifestURL.get()), clientIdentifier, userAgent.value_or("(null)"),
               scheduledInBackground ? "YES" : "NO");
    Ref<UpdatableAssetControllerDeferredScheduleValues> values = UpdatableAssetControllerDeferredScheduleValues::make();
    values->setManifestURL(std::move(manifestURL));
    values->setBundledManifestURL(std::move(bundledManifestURL));
    values->setClientIdentifier(std::move(clientIdentifier));
    values->setUserAgent(std::move(userAgent));
    values->setScheduledInBackground(scheduledInBackground);
    values->setCompletion(std::move(completion));
    Weak<UpdatableAssetController> weak(this);
    // Callers may be on another thread or on _dispatchQueue itself. The block runs after those
    // already queued, so this method returns before anything is decided.
    obDispatchAsync(_dispatchQueue.get(), [weak, values] {
        if (Ref<UpdatableAssetController> self = weak.lock()) self->_scheduleWithValues(values);
    });
}

// Runs on _dispatchQueue. With network type 0 a client's request fails at once and background work
// waits; from 1 to 999 the request runs and background work still waits; from 1000 on both run.
void UpdatableAssetController::_scheduleWithValues(Ref<UpdatableAssetControllerDeferredScheduleValues> values) {
    int64_t network = VINetworkObserver::sharedObserver()->networkType();
    if (network == 0) {
        if (!values->scheduledInBackground()) {
            if (values->completion())
                values->completion()(UpdateAssetsOperation::errorWithCode(UpdateAssetsOperationErrorNoNetwork, "There is no network").get());
            return;
        }
        VSDebugLog(3, "[%@ _scheduleUpdateAssetsOperationWithManifestURL] network type is none, so deferring", kClassName);
        return _deferWithValues(std::move(values));
    }
    if (values->scheduledInBackground() && network <= kWiFiThreshold) {
        VSDebugLog(3, "[%@ _scheduleUpdateAssetsOperationWithManifestURL] defer background task until we have wifi, so deferring", kClassName);
        return _deferWithValues(std::move(values));
    }
    _runWithValues(std::move(values));
}

// Holds one entry per client: later values replace the earlier ones, whose completion is then
// never called. Only background work gets here, and the callers that start it pass no completion,
// so no reply is lost.
void UpdatableAssetController::_deferWithValues(Ref<UpdatableAssetControllerDeferredScheduleValues> values) {
    VSDebugLog(3, "[%@ _scheduleUpdateAssetsOperationWithManifestURL] deferring refresh of %@", kClassName, values->clientIdentifier());
    std::string client = values->clientIdentifier();
    _deferredScheduleValuesByClientID[client] = std::move(values);
}

void UpdatableAssetController::_runWithValues(Ref<UpdatableAssetControllerDeferredScheduleValues> values) {
    const std::string client = values->clientIdentifier();
    // This update registers the next refresh when it ends, so a task still waiting would only
    // repeat the work.
    Daemon::daemon()->cancelBackgroundTaskWithIdentifier(backgroundTaskIdentifierForClient(client));
    std::optional<std::string> previous;
    if (auto found = _lastModifiedHeaderValueByClientID.find(client); found != _lastModifiedHeaderValueByClientID.end()) previous = found->second;
    Weak<UpdatableAssetController> weak(this);
    Ref<UpdateAssetsOperation> update =
        UpdateAssetsOperation::initWithManifestURL_bundledManifestURL_clientIdentifier_userAgent_scheduledInBackground_previousLastModified_completion(
            Ref<OBURL>(values->manifestURL()), Ref<OBURL>(values->bundledManifestURL()), client, values->userAgent(), values->scheduledInBackground(),
            previous, [weak, values](OBError* error, const std::optional<std::string>& lastModified) {
                // The operation may outlive the controller. The completion is still called then,
                // but nothing is stored and no further refresh is registered.
                Ref<UpdatableAssetController> self = weak.lock();
                // Kept only for an update that went through: a failed one asked again with this value would hear
                // "not modified" and never mend the cache. Queued before the requester hears the end, so what it
                // asks next sees it.
                if (self && lastModified && !error) {
                    std::string client = values->clientIdentifier(), value = *lastModified;
                    // The operation's completion need not run on _dispatchQueue, and the map may
                    // be touched only there.
                    obDispatchAsync(self->_dispatchQueue.get(), [self, client, value] { self->_lastModifiedHeaderValueByClientID[client] = value; });
                }
                if (values->completion()) values->completion()(error);
                // Done after a failure as well, so a failed update is tried again about one
                // interval later.
                if (self) self->_scheduleNextRefreshWithValues(values.get());
            });
    _operationQueue()->addOperation(update.get());
    // Queued behind the update of the same client, so a manifest that the update cached is already
    // there when it runs. It does not depend on the update's success, and its own failure is only
    // logged, as it is no part of the requester's answer.
    Ref<GarbageCollectAssetsOperation> collect = GarbageCollectAssetsOperation::initWithClientIdentifier_completion(client, [client](OBError* error) {
        if (error)
            VSDebugLog(0, "[%@ _scheduleUpdateAssetsOperationWithManifestURL] error performing asset garbage collection for client: %@ %@", kClassName,
                       client, error->description());
    });
    _operationQueue()->addOperation(collect.get());
}

void UpdatableAssetController::_scheduleNextRefreshWithValues(const UpdatableAssetControllerDeferredScheduleValues* values) {
    const std::string identifier = backgroundTaskIdentifierForClient(values->clientIdentifier());
    Ref<VSUpdatableAssetController> reader =
        VSUpdatableAssetController::initWithBundledManifestURL_clientIdentifier(Ref<OBURL>(values->bundledManifestURL()), values->clientIdentifier());
    // Read after the update, so an interval brought by a manifest just cached already counts. No
    // cached manifest gives 0, which clampedPollInterval() turns into the default.
    Ref<VSUpdatableAssetManifest> newest = reader->newestCachedManifest();
    double interval = clampedPollInterval(newest ? newest->pollInterval() : 0);
    VSDebugLog(2, "[%@ _scheduleUpdateAssetsOperationWithManifestURL] %@ updateInterval: %@", kClassName, identifier, interval);
    double start = OBClock::shared().now() + interval;
    // With 86400 seconds left after clamping, the window opens a day from now and closes a day
    // later. Keys "1" to "4" are read back by _handleBackgroundTaskJob() and must stay in step
    // with it; "3" and "4" are left out when there is nothing to say. Refusing cellular matches
    // the rule in _scheduleWithValues() that background work waits for Wi-Fi.
    OBDictionary job{{std::string(PSBackgroundTaskAgentJobCellularAllowed), OBValue(false)},
                     {std::string(PSBackgroundTaskAgentJobNetworkRequired), OBValue(true)},
                     {std::string(PSBackgroundTaskAgentJobWindowStart), OBValue(start)},
                     {std::string(PSBackgroundTaskAgentJobWindowEnd), OBValue(start + interval)},
                     {"1", OBValue(text(values->manifestURL()))},
                     {"2", OBValue(values->clientIdentifier())}};
    if (values->userAgent()) job.set("3", OBValue(*values->userAgent()));
    if (values->bundledManifestURL()) job.set("4", OBValue(values->bundledManifestURL()->absoluteString()));
    Ref<BackgroundTaskRequest> request = BackgroundTaskRequest::initWithBackgroundTaskAgentJob(std::move(job));
    // Must start with the prefix that the observer from init() asks for, or the job would not come
    // back to this class.
    request->setRequestIdentifier(identifier);
    VSDebugLog(2, "[%@ _scheduleUpdateAssetsOperationWithManifestURL] Schedule timer: %@ to fire at: %@", kClassName, identifier,
               OBValue(OBDate::withTimeIntervalSinceReferenceDate(start)));
    Daemon::daemon()->addBackgroundTaskWithRequest(request.get());
}

// --- events -----------------------------------------------------------------------------------

void UpdatableAssetController::_handleBackgroundTaskJob(const OBValue& job) {
    Ref<OBURL> manifestURL = URLOfValue(job["1"]);
    const OBValue& client = job["2"];
    // A job that fails these checks is dropped silently, and no next refresh is registered for its
    // client until something else schedules one.
    if (!UpdateAssetsOperation::isWebURL(manifestURL.get()) || !client.isString() || !PSDeviceServiceState::isPlainFileName(client.string())) return;
    // The shipped manifest is the system's for that client, whatever the job says.
    Ref<OBURL> bundled = URLOfValue(job["4"]) ? _bundledManifestURLForClientIdentifier(client.string()) : nullptr;
    std::optional<std::string> userAgent = job["3"].isString() ? std::optional<std::string>(job["3"].string()) : std::nullopt;
    _scheduleUpdateAssetsOperationWithManifestURL_bundledManifestURL_clientIdentifier_userAgent_scheduledInBackground_completion(
        manifestURL, bundled, client.string(), userAgent, true, nullptr);
}

void UpdatableAssetController::_bagDidLoadNotification(OBNotification*) {
    Weak<UpdatableAssetController> weak(this);
    obDispatchAsync(_dispatchQueue.get(), [weak] {
        Ref<UpdatableAssetController> self = weak.lock();
        // Several loads may have queued this block before the observer was removed; a null
        // _bagObserver tells the later ones that clients are already scheduled.
        if (!self || !self->_bagObserver) return;
        Ref<VIURLBag> bag = VIURLBagCache::sharedCache()->URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
        OBValue clients = bag ? bag->valueForKey(UpdatableAssetManifestBagKey) : OBValue();
        VSDebugLog(3, "[%@] Bag did load: [kUpdatableAssetManifestBagKey: %@]", kClassName, clients);
        if (!clients.isDictionary()) return;
        size_t scheduled = 0;
        for (const auto& [client, value] : clients.dictionary()) {
            Ref<OBURL> manifestURL = URLOfValue(value);
            // A bad entry is passed over before the count, so it takes none of the places.
            if (!UpdateAssetsOperation::isWebURL(manifestURL.get()) || !PSDeviceServiceState::isPlainFileName(client)) continue;
            // The value before the increment is compared: were the limit 3, counts 0, 1 and 2
            // would go through and the fourth usable client would end the loop. scheduled is then
            // one above the limit, which does no harm as it is only tested for zero afterwards.
            if (scheduled++ >= maximumBagClients) {
                VSDebugLog(1, "[%@] Not refreshing the bag's clients past %lu", kClassName, uint64_t(maximumBagClients));
                break;
            }
            // Queued behind this block on the same serial queue, so the observer is gone before
            // the first client is handled.
            self->_scheduleUpdateAssetsOperationWithManifestURL_bundledManifestURL_clientIdentifier_userAgent_scheduledInBackground_completion(
                manifestURL, _bundledManifestURLForClientIdentifier(client), client, std::nullopt, true, nullptr);
        }
        // A bag without a usable client leaves the observer in place, so the next load is looked
        // at again. After one usable bag later loads are ignored, and the background tasks keep
        // the refreshes going.
        if (scheduled == 0) return;
        OBNotificationCenter::defaultCenter()->removeObserver(self->_bagObserver.get());
        self->_bagObserver = nullptr;
    });
}

void UpdatableAssetController::_networkTypeChangedNotification(OBNotification*) {
    VSDebugLog(3, "[%@ _networkTypeChangedNotification]", kClassName);
    if (VINetworkObserver::sharedObserver()->networkType() <= 0) return;
    std::map<std::string, Ref<UpdatableAssetControllerDeferredScheduleValues>> deferred;
    // Must not be reached on _dispatchQueue, which is serial: the wait would be for the very block
    // that is waiting. The swap empties the map in one step, so work deferred again lands in the
    // emptied map and not in the one walked below.
    obDispatchSync(_dispatchQueue.get(), [&] { deferred.swap(_deferredScheduleValuesByClientID); });
    // Each entry meets the network check again: at type 500 background work is deferred once more,
    // at 1000 it runs.
    for (auto& [client, values] : deferred)
        _scheduleUpdateAssetsOperationWithManifestURL_bundledManifestURL_clientIdentifier_userAgent_scheduledInBackground_completion(
            Ref<OBURL>(values->manifestURL()), Ref<OBURL>(values->bundledManifestURL()), values->clientIdentifier(), values->userAgent(),
            values->scheduledInBackground(), values->completion());
}

// --- tests ------------------------------------------------------------------------------------

std::vector<Ref<UpdatableAssetControllerDeferredScheduleValues>> UpdatableAssetController::deferredScheduleValuesForTesting() {
    std::vector<Ref<UpdatableAssetControllerDeferredScheduleValues>> values;
    // The block waits its turn behind those queued earlier, so a refresh scheduled before this
    // call has by now been deferred, failed or handed to the operation queue.
    obDispatchSync(_dispatchQueue.get(), [&] {
        for (const auto& [client, value] : _deferredScheduleValuesByClientID) values.push_back(value);
    });
    return values;
}

std::optional<std::string> UpdatableAssetController::lastModifiedForClientForTesting(const std::string& clientIdentifier) {
    std::optional<std::string> value;
    // An update queues its value before it calls the completion, so whoever has waited for the
    // completion finds the value here.
    obDispatchSync(_dispatchQueue.get(), [&] {
        if (auto found = _lastModifiedHeaderValueByClientID.find(clientIdentifier); found != _lastModifiedHeaderValueByClientID.end()) value = found->second;
    });
    return value;
}

bool UpdatableAssetController::isObservingBagLoadsForTesting() {
    bool observing = false;
    obDispatchSync(_dispatchQueue.get(), [&] { observing = bool(_bagObserver); });
    return observing;
}

void UpdatableAssetController::obRegister(OBRegistry& r) {
    using C = UpdatableAssetController;
    r.def<C, OBObject>("UpdatableAssetController")
        .classMethod("sharedInstance", &C::sharedInstance)
        .exposed("observeWyreServer:", &C::observeWyreServer)
        .exposed("refreshCache:connection:", &C::refreshCache_connection)
        .exposed("clearCache:connection:", &C::clearCache_connection);
}
