/*
 * Runs the process's one shared daemon object, which start() brings up in a fixed order: process
 * state, background tasks, notifications, message handlers, the Wyre server, then the services.
 * Keep-alive counts, task observers, the dialog count and cached objects belong to one serial
 * queue: changes are posted to it through async(), and methods that return such a value wait for
 * it, so they must not be called from that queue. Named assertions and busy operation queues each
 * hold a launch-session transaction of their own. Other classes are mostly reached by name through
 * DaemonServiceSeams.
 */
#include "vendord/frame/Daemon.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/net/OBURLCache.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSInstallTransactionLog.h"
#include "platform/system/PSLaunchSession.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/frame/DaemonServiceSeams.h"
#include "vendord/frame/DistributedNotificationCenter.h"
#include "vendord/frame/TilehomeUtility.h"
#include "vendord/frame/WiFiManager.h"

#include <atomic>
#include <climits>
#include <cfloat>
#include <sqlite3.h>
#include <unistd.h>

OB_REGISTERS(Daemon);
OB_REGISTERS(DaemonBackgroundTaskObserver);

namespace {

void synchronizeDaemonPreferences() { OBUserDefaults::makeWithSuiteName(std::string(DaemonPreferenceDomain))->synchronize(); }

OBValue sendToService(std::string_view className, std::string_view accessor, std::string_view selector,
                      const OBArray& arguments = {}) {
    return DaemonServiceSeams::shared()->sendToService(className, accessor, selector, arguments);
}

// Gives null when no class of that name is registered, and the callers pass that null on.
Ref<OBObject> newInstanceOf(std::string_view className) {
    OBClass* cls = obClassNamed(className);
    return cls ? cls->makeInstance() : nullptr;
}

// The answer of an eligibility question, which may come after the asker gave up.
struct EligibilityAnswer {
    // The answer is written on the thread that delivers it and read on the one that waited, so
    // both take the lock.
    std::mutex lock;
    std::optional<OBValue> value;
    Ref<OBDispatchSemaphore> arrived = OBDispatchSemaphore::make(0);
};

}  // namespace

Ref<DaemonBackgroundTaskObserver> DaemonBackgroundTaskObserver::make(Block block) {
    Ref<DaemonBackgroundTaskObserver> observer = adopt(new DaemonBackgroundTaskObserver());
    observer->_block = std::move(block);
    return observer;
}

void DaemonBackgroundTaskObserver::obRegister(OBRegistry& r) {
    r.def<DaemonBackgroundTaskObserver, OBObject>("DaemonBackgroundTaskObserver");
}

namespace {
// Lets existingDaemon() look for the daemon without making one; atomic because the two accessors
// may run on different threads.
std::atomic<Daemon*> gMadeDaemon{nullptr};
}  // namespace

Daemon* Daemon::daemon() {
    // The local static is initialised once even when threads race for it, and the leaked reference
    // means the destructor does not run at exit. Nothing reached from init() may call daemon():
    // re-entering this initialisation is undefined behaviour.
    static Daemon* shared = [] {
        Ref<Daemon> daemon = adopt(new Daemon());
        daemon->init();
        return daemon.leak();
    }();
    gMadeDaemon = shared;
    return shared;
}

// Null until a call of daemon() has finished init().
Daemon* Daemon::existingDaemon() { return gMadeDaemon.load(); }

void Daemon::init() {
    _initTransactionLog();
    _warmUpSharedURLCache();
    // The queue must exist before the observers below are added, because a change of the operation
    // count posts work to it.
    _dispatchQueue = obDispatchQueueCreate("com.orivane.vendord.Daemon", OBDispatchQueueSerial);
    // The notification centre keeps the blocks, so they hold the daemon weakly and do nothing once
    // it is gone.
    Weak<Daemon> weak(this);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    _observations.push_back(center->addObserverForName_object_queue_usingBlock(
        VINetworkObserverNetworkUsageStateChangedNotification, nullptr, nullptr, [weak](OBNotification* n) {
            if (auto daemon = weak.lock()) daemon->_networkUsageStateChangeNotification(n);
        }));
    _observations.push_back(center->addObserverForName_object_queue_usingBlock(
        VIOperationQueueOperationCountChangedNotification, VIOperationQueue::mainQueue(), nullptr, [weak](OBNotification* n) {
            if (auto daemon = weak.lock()) daemon->_operationCountChanged(n);
        }));
    // The main queue goes in with a null observation because its observer is already in
    // _observations. The destructor and removeKeepAliveOperationQueue test for that null.
    _keepAliveOperationQueues.emplace(Ref<VIOperationQueue>(VIOperationQueue::mainQueue()), nullptr);
    // The queue may already hold operations that were announced before the observer was added, so
    // a first count is taken.
    async([](Daemon& daemon) { daemon._reloadOperationKeepAliveTransaction(); });
}

Daemon::~Daemon() {
    for (auto& observation : _observations) OBNotificationCenter::defaultCenter()->removeObserver(observation.get());
    for (auto& [queue, observation] : _keepAliveOperationQueues)
        if (observation) OBNotificationCenter::defaultCenter()->removeObserver(observation.get());
    // Both are set up by start(), so a daemon that was never started has neither.
    if (_jetsamSource) _jetsamSource->cancel();
    if (_languageToken) PSNotifyCenter::shared()->cancel(_languageToken);
}

// Posts work to the daemon's serial queue, where it runs in the order of posting. The queued block
// holds the daemon weakly, so work still waiting when the daemon goes away is dropped.
void Daemon::async(std::function<void(Daemon&)> work) {
    Weak<Daemon> weak(this);
    obDispatchAsync(_dispatchQueue.get(), [weak, work = std::move(work)] {
        if (auto daemon = weak.lock()) work(*daemon);
    });
}

void Daemon::_initTransactionLog() {
    PSInstallTransactionLog::shared()->initializeWithLog(OBLog::logWithSubsystem_category("vendord", "vendord"));
}

// The store framework keeps no cache of its own here: its shared URL cache is the process's.
void Daemon::_warmUpSharedURLCache() { OBURLCache::sharedURLCache(); }

void Daemon::start() {
    // A second call returns here, so handlers, timers and observers are not set up twice.
    if (std::exchange(_started, true)) return;
    VSDebugLog(2, "%@: Starting...", std::string("Daemon"));
    PSLaunchSession::shared()->trackActivity();
    _setGlobalState();
    _initBackgroundTaskAgent();
    _observeNotifications();
    // The handlers are in place before the server starts below, or an early message could find
    // nobody to answer it.
    _registerControllers();
    VSDebugLog(2, "%@: Starting Wyre server", std::string("Daemon"));
    Ref<OBError> error;
    // A server that fails to start is logged and the launch goes on, so the services and timers
    // still run.
    if (!VSWyreServer::mainServer()->start(&error))
        VSDebugLog(1, "Daemon: the Wyre server did not start: %@", error ? error->localizedDescription() : std::string());
    // Holds a transaction for the first ten seconds of the launch. The take is posted to the same
    // serial queue that later runs the release, so it is counted first. The block below already
    // runs on that queue and calls the private release directly.
    takeKeepAliveAssertion(std::string(DaemonLaunchAssertion));
    Weak<Daemon> weak(this);
    obDispatchAfterSeconds(10, _dispatchQueue.get(), [weak] {
        if (auto daemon = weak.lock()) daemon->_releaseKeepAliveAssertion(std::string(DaemonLaunchAssertion));
    });
    _startServices();
    // The timers were made in _initBackgroundTaskAgent() but begin to run only after the services
    // have been started.
    for (const auto& timer : _bagTimers) timer->start();
    sendToService("MediaContentTasteUpdateController", "sharedController", "updateMediaContentTasteWithRequest:completionHandler:",
                  {OBValue(newInstanceOf("VSVMediaContentTasteUpdateRequest")), OBValue()});
    sendToService("ExplicitPreferenceManager", "", "sharedManager");
    _batterySaverWatcher = BatterySaverWatcher::initWithDelegate(this);
    // The watcher does not announce its first reading, so the download queue is told here which
    // mode the launch found.
    batterySaverWatcherDidChangeState(_batterySaverWatcher.get());
    // Posted after the server, the services and the watcher have been set up, for listeners that
    // wait for the daemon.
    PSNotifyCenter::shared()->post(DaemonLaunchedNotification);
    VSDebugLog(2, "%@: Started", std::string("Daemon"));
}

void Daemon::_setGlobalState() {
    VSSetIsDaemon(true);
    sendToService("VSSQLiteDatabase", "", "setTakesTaskCompletionAssertions:", {false});
    // File logging: the crash reporter's folder on builds that are not internal.
    bool internal = PSDevice::currentDevice()->propertyForKey("InternalBuild").boolValue();
    std::string folder = OBDeviceRoot::hostPath("/var/mobile/Library/Logs/") + (internal ? "" : "CrashReporter/") +
                         "com.orivane.vendord";
    VSDebugSetFileLoggingOptions({"vendord", folder});
    sendToService("VSProtocolConditionalEvaluator", "", "setDefaultContext:",
                  {sendToService("VIDevice", "sharedInstance", "copyProtocolConditionalContext")});
    _resetInterruptedAuthentication();
    // The observer has to follow the device conditions before the Wi-Fi client type is derived
    // from it on the next line.
    VINetworkObserver::sharedObserver()->followDeviceConditions();
    _reloadWiFiManager();
}

// A sign-in under way when the previous process ended failed: its clients hear so.
void Daemon::_resetInterruptedAuthentication() {
    Ref<OBObject> store = newInstanceOf("DaemonAccountStore");
    // Made the default store before it is asked about a sign-in, so the rest of the process uses
    // this same object.
    sendToService("VSAccountStore", "", "setDefaultStore:", {OBValue(store)});
    auto& seams = *DaemonServiceSeams::shared();
    // Accounts another program signs in through the pairing service join the daemon's list.
    seams.sendToObject(store.get(), "DaemonAccountStore", "observePairingService");
    if (!seams.sendToObject(store.get(), "DaemonAccountStore", "isAuthenticationActive").boolValue()) return;
    // The state is reset before the clients are told, so one that asks on hearing the news does
    // not meet the old sign-in.
    seams.sendToObject(store.get(), "DaemonAccountStore", "resetAuthenticationState");
    DistributedNotificationCenter::defaultCenter()->postNotificationName("com.orivane.vendord.authenticatefailed");
}

void Daemon::_initBackgroundTaskAgent() {
    // Starts from an empty list, so that running this again would not leave two renewal timers.
    _bagTimers.clear();
    Ref<URLBagTimer> renew = URLBagTimer::subscriptionRenewTimer();
    // Each firing makes a new operation. If the class is not registered or is no OBOperation, the
    // cast gives null and nothing is queued.
    renew->setEventBlock([] {
        Ref<OBObject> operation = newInstanceOf("SubscriptionOperation");
        DaemonServiceSeams::shared()->sendToObject(operation.get(), "SubscriptionOperation", "setOperationType:", {int64_t(2)});
        if (auto op = obCast<OBOperation>(operation)) VIOperationQueue::mainQueue()->addOperation(op.get());
    });
    renew->setPreconditionsBlock(&Daemon::_subscriptionRenewPreconditions);
    _bagTimers.push_back(renew);
    Weak<Daemon> weak(this);
    // The agent delivers on the daemon's own queue, which is why _handleWakeWithName_job may touch
    // the observer and wake maps without posting.
    PSBackgroundTaskAgent::shared()->registerService(
        DaemonBackgroundTaskServiceName, _dispatchQueue.get(), [weak](const std::string& name, const OBValue& job) {
            auto daemon = weak.lock();
            if (!daemon || name.empty()) return;
            daemon->_handleWakeWithName_job(name, job);
            // The removal comes after the observers have been handed the wake. An observer that
            // schedules the same name again goes through async(), and since this handler occupies
            // the serial queue, the new job is added after the removal and survives it.
            PSBackgroundTaskAgent::shared()->removeJob(DaemonBackgroundTaskServiceName, name);
        });
}

// With an active account its eligibility decides, if it answers within a minute; without one, the carrier bundle.
bool Daemon::_subscriptionRenewPreconditions() {
    DaemonServiceSeams* seams = DaemonServiceSeams::shared();
    OBValue account = seams->accountStoreActiveAccount();
    // Without an account only a carrier status above 0 allows the renewal; 0 or a negative status
    // refuses it.
    if (account.isNull()) return seams->deviceCarrierBundleStatusForServiceType(0).longLongValue() > 0;
    auto answer = std::make_shared<EligibilityAnswer>();
    // The callback shares ownership of the answer, so one that comes after the timeout still has
    // somewhere to write.
    seams->accountGetEligibilityForServiceType(account, 0, [answer](const OBValue& eligibility) {
        {
            std::lock_guard lock(answer->lock);
            answer->value = eligibility;
        }
        answer->arrived->signal();
    });
    // Blocks the calling thread for up to 60 seconds. A timeout counts as a refusal, and a later
    // answer is not looked at.
    if (answer->arrived->wait(obDispatchTimeAfterSeconds(60)) != 0) return false;
    std::lock_guard lock(answer->lock);
    // Only a number or a string can say yes: 1 allows the renewal, while 0, null, an array or a
    // dictionary does not.
    return answer->value && (answer->value->isNumber() || answer->value->isString()) && answer->value->boolValue();
}

void Daemon::_observeNotifications() {
    PSNotifyCenter::shared()->registerDispatch(DaemonLanguageChangedNotification, &_languageToken,
                                               obDispatchGetGlobalQueue(), [](int) {
                                                   VSDebugLog(2, "Daemon: Rebooting after language change");
                                                   // Preferences are written out first because _exit
                                                   // runs no destructors or exit handlers. The parent
                                                   // sees the status -3 as 253, its low eight bits.
                                                   synchronizeDaemonPreferences();
                                                   ::_exit(-3);
                                               });
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    _observations.push_back(center->addObserverForName_object_queue_usingBlock(
        VSDeviceStoreFrontChangedNotification, nullptr, nullptr, [](OBNotification*) {
            VSDebugLog(2, "Removing default png snapshots after storefront change");
            TilehomeUtility::sharedInstance()->removeDefaultPNGSnapshotsForIdentifier("com.orivane.Gallimart");
            TilehomeUtility::sharedInstance()->removeDefaultPNGSnapshotsForIdentifier("com.orivane.Pocketmart");
        }));
    _observations.push_back(center->addObserverForName_object_queue_usingBlock(
        "VSAccountStoreChangedNotification", nullptr, nullptr, [](OBNotification*) {
            // The cached entitlements were fetched for the accounts as they stood before, so a
            // null value clears them.
            sendToService("VSVSubscriptionEntitlementsCoordinator", "", "setCachedSubscriptionEntitlements:", {OBValue()});
        }));
    _jetsamSource = PSMemoryPressureSource::make(PSMemoryPressureWarning, obDispatchGetGlobalQueue(), [](uint64_t) {
        // Under memory pressure the process may be killed, so preferences are saved before any
        // memory is given back.
        synchronizeDaemonPreferences();
        sendToService("PurchaseManifest", "", "jetsam");
        OBURLCache::sharedURLCache()->purgeMemoryCache();
        // INT_MAX sets no practical limit on how much SQLite is asked to free.
        sqlite3_release_memory(INT_MAX);
    });
    _observeEventStreams();
}

void Daemon::_observeEventStreams() {
    Weak<Daemon> weak(this);
    // The three streams share one handler on the main queue; the captured stream name tells
    // _handleEvent where an event came from.
    for (std::string_view stream : {DaemonHeralddStream, DaemonBeaconryStream, DaemonURLTransferStream}) {
        std::string name(stream);
        PSLaunchSession::shared()->setEventStreamHandler(stream, obDispatchGetMainQueue(),
                                                         [weak, name](const std::string& event, const OBValue&) {
                                                             if (auto daemon = weak.lock()) daemon->_handleEvent(name, event);
                                                         });
    }
}

// Stream and name must match together: "com.orivane.vendord.invalidatebags" drops the URL bags
// when it comes from the beaconry stream, but does nothing on the heraldd stream. The transfer
// stream is just logged, whatever the name.
void Daemon::_handleEvent(const std::string& stream, const std::string& name) {
    if (name.empty()) return;
    if (stream == DaemonHeralddStream && name == "com.orivane.Appregistry.applicationUnregistered") {
        sendToService("SoftwareUpdatesStore", "defaultStore", "verifyPendingUpdates");
    } else if (stream == DaemonBeaconryStream && name == "com.orivane.vendord.invalidatebags") {
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    } else if (stream == DaemonBeaconryStream && name == "com.orivane.Preferences.ResetPrivacyWarningsNotification") {
        sendToService("VIDevice", "sharedInstance", "resetLocationAndPrivacy");
    } else if (stream == DaemonURLTransferStream) {
        VSDebugLog(3, "Daemon: Launched by wiretrekd");
    }
}

void Daemon::_registerControllers() {
    struct Controller {
        const char* className;
        const char* accessor;  // "" when the class itself registers
    };
    // Each entry is sent observeWyreServer: with the main server, in table order. A new controller
    // that answers messages needs a line here, or its handlers are not added.
    static const Controller controllers[] = {
        {"DownloadController", "controller"},
        {"MicroPaymentQueue", "paymentQueue"},
        {"DaemonAccountStore", ""},
        {"DaemonBiometricKeychain", ""},
        {"DaemonBiometricStore", ""},
        {"DaemonPlayActivityController", ""},
        {"DirectUploadController", ""},
        {"DistributedNotificationCenter", ""},
        {"ErrorHandlerManager", ""},
        {"EventDispatcher", ""},
        {"KeyValueStore", ""},
        {"AudetLibrary", ""},
        {"MetricsController", "sharedInstance"},
        {"PurchaseController", ""},
        {"PurchaseManifest", ""},
        {"PushNotificationController", "sharedInstance"},
        {"SoftwareUpdatesStore", ""},
        {"TilehomeUtility", ""},
        {"StoreDownloadQueue", ""},
        {"StorePreorderQueue", ""},
        {"TradewellRequestQueue", "sharedInstance"},
        {"UpdatableAssetController", "sharedInstance"},
        {"NetworkRequestQueue", ""},
        {"BandletMetricsController", "sharedInstance"},
        {"UpdateMigrator", ""},
    };
    VSWyreServer* server = VSWyreServer::mainServer();
    for (const auto& controller : controllers)
        sendToService(controller.className, controller.accessor, "observeWyreServer:", {OBValue(server)});
    // The daemon answers message 134 itself. The handler is found by its selector, so this
    // spelling must match the one in obRegister.
    server->addObserver_selector_forMessage(this, obSel("_getShowingDialogWithMessage:connection:"), 134);
}

void Daemon::_startServices() {
    struct Service {
        const char* className;
        const char* accessor;
        const char* selector;  // "" only makes the shared object
    };
    // Services start in the order of this table, after the message handlers have been added and
    // the server has been started.
    static const Service services[] = {
        {"DownloadController", "controller", "start"},
        {"MicroPaymentQueue", "paymentQueue", "start"},
        {"SoftwareUpdatesStore", "defaultStore", "start"},
        {"PurchaseController", "sharedController", "start"},
        {"BulletinBoard", "", "bulletinBoard"},
        {"DaemonPlayActivityController", "defaultPlayActivityController", "start"},
        {"DirectUploadController", "sharedController", "start"},
    };
    for (const auto& service : services) sendToService(service.className, service.accessor, service.selector);
}

// --- keep-alive -------------------------------------------------------------------

void Daemon::takeKeepAliveAssertion(std::string name) {
    async([name](Daemon& daemon) {
        if (daemon._keepAliveAssertions.empty()) PSLaunchSession::shared()->beginTransaction();
        daemon._keepAliveAssertions[name] += 1;
    });
}

void Daemon::releaseKeepAliveAssertion(std::string name) {
    async([name](Daemon& daemon) { daemon._releaseKeepAliveAssertion(name); });
}

// Must run on the daemon's queue. A name that is not held is ignored, so a surplus release cannot
// end a transaction that another name keeps open.
void Daemon::_releaseKeepAliveAssertion(const std::string& name) {
    size_t before = _keepAliveAssertions.size();
    auto it = _keepAliveAssertions.find(name);
    if (it == _keepAliveAssertions.end()) return;
    if (--it->second == 0) _keepAliveAssertions.erase(it);
    // Names are erased at zero, so an empty map means nothing is held. With A at 2, the first
    // release leaves A at 1 and the map non-empty, and the transaction goes on; the second empties
    // the map and ends it.
    if (before == 1 && _keepAliveAssertions.empty()) PSLaunchSession::shared()->endTransaction();
}

// The take is posted before the block is dispatched, so it is counted ahead of the release that
// follows the block. A null block still takes and releases the assertion.
void Daemon::keepAliveWithAssertion_block(std::string name, std::function<void()> block) {
    takeKeepAliveAssertion(name);
    Weak<Daemon> weak(this);
    obDispatchAsync(obDispatchGetGlobalQueue(), [weak, name, block] {
        if (block) block();
        if (auto daemon = weak.lock()) daemon->releaseKeepAliveAssertion(name);
    });
}

void Daemon::addKeepAliveOperationQueue(VIOperationQueue* queue) {
    // The reference keeps the queue alive until the posted work runs; after that the map's key
    // holds it.
    Ref<VIOperationQueue> held(queue);
    async([held](Daemon& daemon) {
        // Adding a queue twice leaves one entry with one observer, so a single removal undoes any
        // number of adds.
        if (!held || daemon._keepAliveOperationQueues.count(held)) return;
        Weak<Daemon> weak(&daemon);
        daemon._keepAliveOperationQueues[held] = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            VIOperationQueueOperationCountChangedNotification, held.get(), nullptr, [weak](OBNotification* n) {
                if (auto strong = weak.lock()) strong->_operationCountChanged(n);
            });
        // The queue may already be busy when it is added, and no notification would tell of that.
        daemon._reloadOperationKeepAliveTransaction();
    });
}

void Daemon::removeKeepAliveOperationQueue(VIOperationQueue* queue) {
    Ref<VIOperationQueue> held(queue);
    async([held](Daemon& daemon) {
        auto it = daemon._keepAliveOperationQueues.find(held);
        if (it == daemon._keepAliveOperationQueues.end()) return;
        if (it->second) OBNotificationCenter::defaultCenter()->removeObserver(it->second.get());
        daemon._keepAliveOperationQueues.erase(it);
        // If the removed queue was the last busy one, this recount ends the transaction.
        daemon._reloadOperationKeepAliveTransaction();
    });
}

void Daemon::_operationCountChanged(OBNotification*) {
    // The notification comes on whichever thread changed the count, so the recount is posted to
    // the daemon's queue.
    async([](Daemon& daemon) { daemon._reloadOperationKeepAliveTransaction(); });
}

// Looks at the queues afresh instead of following single changes, so notifications that arrive
// late or bunched still lead to the right state. Must run on the daemon's queue, apart from the
// other work that uses these fields.
void Daemon::_reloadOperationKeepAliveTransaction() {
    bool busy = false;
    for (const auto& [queue, observation] : _keepAliveOperationQueues)
        if (queue->operationCount() > 0) {
            busy = true;
            break;
        }
    // Begin and end stay paired because only a change between idle and busy gets past this line: a
    // total going 0, 2, 1, 0 begins one transaction and ends it once.
    if (busy == _aliveForOperationQueues) return;
    _aliveForOperationQueues = busy;
    if (busy) PSLaunchSession::shared()->beginTransaction();
    else PSLaunchSession::shared()->endTransaction();
}

int64_t Daemon::keepAliveAssertionCountForTesting(std::string_view name) {
    int64_t count = 0;
    // Waiting for the serial queue also lets takes and releases posted earlier by the same thread
    // finish first.
    obDispatchSync(_dispatchQueue.get(), [&] {
        auto it = _keepAliveAssertions.find(std::string(name));
        count = it == _keepAliveAssertions.end() ? 0 : it->second;
    });
    return count;
}

bool Daemon::isAliveForOperationQueuesForTesting() {
    bool alive = false;
    obDispatchSync(_dispatchQueue.get(), [&] { alive = _aliveForOperationQueues; });
    return alive;
}

// --- background tasks -------------------------------------------------------------

void Daemon::addBackgroundTaskWithRequest(OBObject* request) {
    // A request that cannot name itself, or whose identifier is empty, is ignored without a sign
    // to the caller.
    if (!request || !obRespondsToSelector(request, obSel("requestIdentifier"))) return;
    std::string identifier = obSendBoxed(request, obSel("requestIdentifier")).string();
    if (identifier.empty()) return;
    // A request that offers no job gives a null one; the call below then clears the remembered
    // wake and adds nothing.
    OBValue job = obRespondsToSelector(request, obSel("copyBackgroundTaskAgentJob"))
                      ? obSendBoxed(request, obSel("copyBackgroundTaskAgentJob"))
                      : OBValue();
    addBackgroundTaskWithIdentifier_job(identifier, job);
}

void Daemon::addBackgroundTaskWithIdentifier_job(std::string identifier, OBValue job) {
    async([identifier, job](Daemon& daemon) {
        // Scheduling anew forgets the last satisfied wake, or an observer added later would be
        // told of a firing that belongs to the earlier job.
        daemon._satisfiedWakeRequests.erase(identifier);
        if (job.isDictionary()) PSBackgroundTaskAgent::shared()->addJob(DaemonBackgroundTaskServiceName, identifier, job);
    });
}

void Daemon::cancelBackgroundTaskWithIdentifier(std::string identifier) {
    // Posted like the adds, so a cancel that follows an add from the same thread also takes effect
    // after it.
    async([identifier](Daemon& daemon) {
        PSBackgroundTaskAgent::shared()->removeJob(DaemonBackgroundTaskServiceName, identifier);
        daemon._satisfiedWakeRequests.erase(identifier);
    });
}

bool Daemon::hasBackgroundTaskWithIdentifier(std::string_view identifier) const {
    // Asks the agent directly and does not wait for the queue, so an add that is still posted may
    // not show yet.
    return PSBackgroundTaskAgent::shared()->hasJob(DaemonBackgroundTaskServiceName, identifier);
}

Ref<OBObject> Daemon::addObserverForBackgroundTaskWithIdentifierPrefix_withBlock(std::string prefix,
                                                                                  DaemonBackgroundTaskObserver::Block block) {
    Ref<DaemonBackgroundTaskObserver> observer = DaemonBackgroundTaskObserver::make(std::move(block));
    // Adding the observer and looking for past wakes happen in one step on the queue. A wake
    // handled before is found in the map and one handled after finds the observer, so none falls
    // between. The caller must not be on the daemon's queue itself.
    obDispatchSync(_dispatchQueue.get(), [&] {
        _backgroundTaskObservers[prefix].push_back(observer);
        std::vector<std::pair<std::string, OBValue>> late;
        for (const auto& [name, job] : _satisfiedWakeRequests)
            if (name.starts_with(prefix)) late.emplace_back(name, job);
        if (late.empty()) return;
        auto queue = obDispatchQueueCreate("com.orivane.vendord.Daemon.observers", OBDispatchQueueSerial);
        // The block runs away from the daemon's queue, so it may call methods that wait for that
        // queue.
        obDispatchAsync(queue.get(), [observer, late] {
            for (const auto& [name, job] : late) observer->block()(name, job);
        });
    });
    return observer;
}

// The removal is posted, and a wake already handed over keeps its own list of observers, so the
// block may still be called after this returns.
void Daemon::removeBackgroundTaskObserver(OBObject* token) {
    if (!token) return;
    Ref<OBObject> held(token);
    async([held](Daemon& daemon) {
        for (auto& [prefix, observers] : daemon._backgroundTaskObservers)
            std::erase_if(observers, [&](const Ref<DaemonBackgroundTaskObserver>& o) { return o.get() == held.get(); });
    });
}

// Hands a wake to the observers whose prefix starts the job's name, then remembers or forgets it
// for those still to come. Runs on the daemon's queue.
void Daemon::_handleWakeWithName_job(const std::string& name, const OBValue& job) {
    int64_t status = job[PSBackgroundTaskAgentJobStatusKey].longLongValue();
    VSDebugLog(2, "%@: Background task status changed: [%lld, %s]", std::string("Daemon"), (long long)status, name.c_str());
    // Several prefixes can match: a job "a.b.c" reaches the observers of "a.b" and of "a.b.c". The
    // search in the list keeps one observer from being called twice.
    std::vector<Ref<DaemonBackgroundTaskObserver>> observers;
    for (const auto& [prefix, set] : _backgroundTaskObservers)
        if (name.starts_with(prefix))
            for (const auto& observer : set)
                if (std::find(observers.begin(), observers.end(), observer) == observers.end()) observers.push_back(observer);
    if (!observers.empty()) {
        auto queue = obDispatchQueueCreate("com.orivane.vendord.Daemon.observers", OBDispatchQueueSerial);
        // The list, name and job are copied into the block, so observers may add or remove
        // themselves while it runs.
        obDispatchAsync(queue.get(), [observers, name, job] {
            for (const auto& observer : observers) observer->block()(name, job);
        });
    }
    // Only a satisfied job is kept for observers that come later; any other status wipes what was
    // remembered under the name.
    if (status == PSBackgroundTaskAgentJobSatisfied) _satisfiedWakeRequests.set(name, job);
    else _satisfiedWakeRequests.erase(name);
}

// --- dialogs ----------------------------------------------------------------------

void Daemon::beginShowingDialog() {
    // The notification leaves at once from the calling thread while the count follows on the
    // queue, so a listener that asks straight away may still get the old answer.
    PSNotifyCenter::shared()->post(DaemonWillDisplayDialogNotification);
    async([](Daemon& daemon) { daemon._dialogCount += 1; });
}

void Daemon::endShowingDialog() {
    PSNotifyCenter::shared()->post(DaemonDidDismissDialogNotification);
    async([](Daemon& daemon) {
        // A surplus end stays at 0. If it went to -1, the next dialog would bring the count to 0
        // and be reported as not showing.
        if (daemon._dialogCount > 0) daemon._dialogCount -= 1;
    });
}

int64_t Daemon::dialogCountForTesting() {
    int64_t count = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { count = _dialogCount; });
    return count;
}

void Daemon::_getShowingDialogWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    auto reply = message->createReply();
    // A message that allows no reply has nobody to answer, so the queue is not asked.
    if (!reply) return;
    // A read of the daemon's queue: in place when the queue is idle, as it mostly is, so the
    // answer leaves from the thread that read the request.
    bool showing = false;
    obDispatchSync(_dispatchQueue.get(), [&] { showing = _dialogCount > 0; });
    reply->setValue("0", showing);
    connection->sendMessage(reply.get());
}

// --- cached objects ---------------------------------------------------------------

OBValue Daemon::cachedObjectForKey(const std::string& key) {
    OBValue object;
    // Waits for changes posted earlier by the same thread, so an object just cached is found; an
    // unknown key gives a null value.
    obDispatchSync(_dispatchQueue.get(), [&] {
        auto it = _cachedObjects.find(key);
        if (it != _cachedObjects.end()) object = it->second->object();
    });
    return object;
}

void Daemon::cacheObject_withKey_expirationInterval(OBValue object, std::string key, double seconds) {
    async([object, key, seconds](Daemon& daemon) {
        // A null object is not stored but removes whatever the key held.
        if (object.isNull()) {
            daemon._cachedObjects.erase(key);
            return;
        }
        Ref<DaemonCachedObject> cached = DaemonCachedObject::make();
        cached->setObject(object);
        // An interval of zero or less sets no timer, and the object stays until it is replaced or
        // removed.
        if (seconds > DBL_EPSILON) {
            auto timer = OBDispatchSource::make(OBDispatchSourceType::Timer, 0, 0, daemon._dispatchQueue.get());
            // The repeat interval is forever, so the timer fires once: with 60 seconds the entry
            // goes a minute after this work runs. It fires on the daemon's queue, where the map
            // may be changed directly.
            timer->setTimer(obDispatchTimeAfterSeconds(seconds), OBDispatchTimeForever, 0);
            Weak<Daemon> weak(&daemon);
            timer->setEventHandler([weak, key] {
                if (auto strong = weak.lock()) strong->_expireCachedObjectForKey(key);
            });
            timer->resume();
            cached->setExpirationTimer(timer);
        }
        daemon._cachedObjects[key] = cached;
    });
}

void Daemon::_expireCachedObjectForKey(const std::string& key) {
    auto it = _cachedObjects.find(key);
    // The key may have been removed between the firing of the timer and this call.
    if (it == _cachedObjects.end()) return;
    it->second->setExpirationTimer(nullptr);
    _cachedObjects.erase(it);
}

void Daemon::removeCachedObjectForKey(std::string key) {
    async([key](Daemon& daemon) { daemon._cachedObjects.erase(key); });
}

// --- network, battery -------------------------------------------------------------

void Daemon::_networkUsageStateChangeNotification(OBNotification*) {
    // The start of network use is passed on at once and its end after five seconds. The delayed
    // call reads the state again, so use that stops at 0 s and resumes at 3 s still finds the
    // network in use at 5 s.
    if (VINetworkObserver::sharedObserver()->isUsingNetwork()) {
        _reloadWiFiManager();
        return;
    }
    Weak<Daemon> weak(this);
    obDispatchAfterSeconds(5, _dispatchQueue.get(), [weak] {
        if (auto daemon = weak.lock()) daemon->_reloadWiFiManager();
    });
}

void Daemon::_reloadWiFiManager() {
    // The type is taken from the observer's present state and not from the notification, so
    // repeated or late calls settle on the same value: 2 while the network is in use, 1 otherwise.
    WiFiManager::sharedWiFiManager()->setClientType(VINetworkObserver::sharedObserver()->isUsingNetwork() ? 2 : 1);
}

void Daemon::batterySaverWatcherDidChangeState(BatterySaverWatcher* watcher) {
    // Called by the watcher from a global queue and once by start(). A null watcher counts as the
    // mode being off, which enables automatic downloads.
    bool enabled = watcher && watcher->batterySaverEnabled();
    VSDebugLog(2, enabled ? "%@: battery saver mode started" : "%@: battery saver mode ended", std::string("Daemon"));
    sendToService("StoreDownloadQueue", "sharedDownloadQueue",
                  enabled ? "disableAutomaticDownloadsWithReason:" : "enableAutomaticDownloadsWithReason:",
                  {OBValue(enabled ? "battery saver mode started" : "battery saver mode ended")});
}

// Methods reached by selector have to be listed here under the exact names their senders use, such
// as the message handler added in _registerControllers().
void Daemon::obRegister(OBRegistry& r) {
    r.def<Daemon, OBObject>("Daemon")
        .adopts("BatterySaverWatcherDelegate")
        .classMethod("daemon", &Daemon::daemon)
        .exposed("start", &Daemon::start)
        .exposed("takeKeepAliveAssertion:", &Daemon::takeKeepAliveAssertion)
        .exposed("releaseKeepAliveAssertion:", &Daemon::releaseKeepAliveAssertion)
        .exposed("addBackgroundTaskWithRequest:", &Daemon::addBackgroundTaskWithRequest)
        .exposed("beginShowingDialog", &Daemon::beginShowingDialog)
        .exposed("endShowingDialog", &Daemon::endShowingDialog)
        .exposed("_getShowingDialogWithMessage:connection:", &Daemon::_getShowingDialogWithMessage_connection);
    r.protocol("BatterySaverWatcherDelegate").required<void(BatterySaverWatcher*)>("batterySaverWatcherDidChangeState:");
}
