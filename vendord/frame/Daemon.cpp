#include "vendord/frame/Daemon.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSLaunchSession.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/frame/DistributedNotificationCenter.h"
#include "vendord/frame/TilehomeUtility.h"
#include "vendord/frame/WiFiManager.h"

#include <climits>
#include <cfloat>
#include <sqlite3.h>
#include <unistd.h>

OB_REGISTERS(Daemon);
OB_REGISTERS(DaemonBackgroundTaskObserver);

namespace {

// The controllers of the other subsystems are found by name: each registers its
// numbers once its subsystem is part of the build, and until then its numbers
// get the server's unhandled reply.
Ref<OBObject> sharedObjectOf(std::string_view className, std::string_view accessor) {
    OBClass* cls = obClassNamed(className);
    if (!cls) return nullptr;
    if (accessor.empty()) return Ref<OBObject>(cls);
    OBSel selector = obSel(accessor);
    if (!obRespondsToSelector(cls, selector)) return nullptr;
    return obSendBoxed(cls, selector).object();
}

bool sendIfAnswered(OBObject* receiver, std::string_view selector, const OBArray& arguments = {}) {
    OBSel sel = obSel(selector);
    if (!receiver || !obRespondsToSelector(receiver, sel)) return false;
    obSendBoxed(receiver, sel, arguments);
    return true;
}

void synchronizeDaemonPreferences() { OBUserDefaults::makeWithSuiteName(std::string(DaemonPreferenceDomain))->synchronize(); }

}  // namespace

Ref<DaemonBackgroundTaskObserver> DaemonBackgroundTaskObserver::make(Block block) {
    Ref<DaemonBackgroundTaskObserver> observer = adopt(new DaemonBackgroundTaskObserver());
    observer->_block = std::move(block);
    return observer;
}

void DaemonBackgroundTaskObserver::obRegister(OBRegistry& r) {
    r.def<DaemonBackgroundTaskObserver, OBObject>("DaemonBackgroundTaskObserver");
}

Daemon* Daemon::daemon() {
    static Daemon* shared = adopt(new Daemon()).leak();
    return shared;
}

Daemon::Daemon() {
    _initTransactionLog();
    _warmUpSharedURLCache();
    _dispatchQueue = obDispatchQueueCreate("com.orivane.vendord.Daemon", OBDispatchQueueSerial);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    _observations.push_back(center->addObserverForName_object_queue_usingBlock(
        VINetworkObserverNetworkUsageStateChangedNotification, nullptr, nullptr,
        [this](OBNotification* n) { _networkUsageStateChangeNotification(n); }));
    _observations.push_back(center->addObserverForName_object_queue_usingBlock(
        VIOperationQueueOperationCountChangedNotification, VIOperationQueue::mainQueue(), nullptr,
        [this](OBNotification* n) { _operationCountChanged(n); }));
    _keepAliveOperationQueues.insert(Ref<VIOperationQueue>(VIOperationQueue::mainQueue()));
    obDispatchAsync(_dispatchQueue.get(), [this] { _reloadOperationKeepAliveTransaction(); });
}

Daemon::~Daemon() {
    for (auto& observation : _observations) OBNotificationCenter::defaultCenter()->removeObserver(observation.get());
    if (_jetsamSource) _jetsamSource->cancel();
    if (_languageToken) PSNotifyCenter::shared()->cancel(_languageToken);
}

void Daemon::_initTransactionLog() { VSDebugLog(3, "Daemon: installation transactions log under category \"vendord\""); }

void Daemon::_warmUpSharedURLCache() { VIURLBagCache::sharedCache(); }

void Daemon::start() {
    if (std::exchange(_started, true)) return;
    VSDebugLog(2, "%@: Starting...", std::string("Daemon"));
    PSLaunchSession::shared()->trackActivity();
    _setGlobalState();
    _initBackgroundTaskAgent();
    _observeNotifications();
    _registerControllers();
    VSDebugLog(2, "%@: Starting Wyre server", std::string("Daemon"));
    Ref<OBError> error;
    if (!VSWyreServer::mainServer()->start(&error))
        VSDebugLog(1, "Daemon: the Wyre server did not start: %@", error ? error->localizedDescription() : std::string());
    takeKeepAliveAssertion(std::string(DaemonLaunchAssertion));
    obDispatchAfterSeconds(10, _dispatchQueue.get(), [this] { _releaseKeepAliveAssertion(std::string(DaemonLaunchAssertion)); });
    _startServices();
    for (const auto& timer : _bagTimers) timer->start();
    if (auto taste = sharedObjectOf("MediaContentTasteUpdateController", "sharedController")) {
        OBClass* requestClass = obClassNamed("VSVMediaContentTasteUpdateRequest");
        if (requestClass)
            sendIfAnswered(taste.get(), "updateMediaContentTasteWithRequest:completionHandler:",
                           {OBValue(requestClass->makeInstance()), OBValue()});
    }
    sharedObjectOf("ExplicitPreferenceManager", "sharedManager");
    _batterySaverWatcher = BatterySaverWatcher::initWithDelegate(this);
    batterySaverWatcherDidChangeState(_batterySaverWatcher.get());
    PSNotifyCenter::shared()->post(DaemonLaunchedNotification);
    VSDebugLog(2, "%@: Started", std::string("Daemon"));
}

void Daemon::_setGlobalState() {
    VSSetIsDaemon(true);
    // File logging: the crash reporter's folder on builds that are not internal.
    bool internal = PSDevice::currentDevice()->propertyForKey("InternalBuild").boolValue();
    std::string folder = OBDeviceRoot::hostPath("/var/mobile/Library/Logs/") + (internal ? "" : "CrashReporter/") +
                         "com.orivane.vendord";
    VSDebugSetFileLoggingOptions({"vendord", folder});
    if (auto accountStoreClass = obClassNamed("DaemonAccountStore")) {
        Ref<OBObject> store = accountStoreClass->makeInstance();
        if (sendIfAnswered(store.get(), "isAuthenticationActive") &&
            obSendBoxed(store.get(), obSel("isAuthenticationActive")).boolValue()) {
            sendIfAnswered(store.get(), "resetAuthenticationState");
            DistributedNotificationCenter::defaultCenter()->postNotificationName("com.orivane.vendord.authenticatefailed");
        }
    }
    VINetworkObserver::sharedObserver();
    _reloadWiFiManager();
}

void Daemon::_initBackgroundTaskAgent() {
    _bagTimers.clear();
    Ref<URLBagTimer> renew = URLBagTimer::subscriptionRenewTimer();
    renew->setEventBlock([] {
        if (OBClass* operationClass = obClassNamed("SubscriptionOperation")) {
            Ref<OBObject> operation = operationClass->makeInstance();
            sendIfAnswered(operation.get(), "setOperationType:", {OBValue(int64_t(2))});
            if (auto op = obCast<OBOperation>(operation)) VIOperationQueue::mainQueue()->addOperation(op.get());
        }
    });
    renew->setPreconditionsBlock([] {
        // Without the account subsystem there is no account whose eligibility could be asked.
        auto store = sharedObjectOf("DaemonAccountStore", "defaultStore");
        return store && sendIfAnswered(store.get(), "activeAccount") && !obSendBoxed(store.get(), obSel("activeAccount")).isNull();
    });
    _bagTimers.push_back(renew);
    PSBackgroundTaskAgent::shared()->registerService(
        DaemonBackgroundTaskServiceName, _dispatchQueue.get(), [this](const std::string& name, const OBValue& job) {
            if (name.empty()) return;
            _handleWakeWithName_job(name, job);
            PSBackgroundTaskAgent::shared()->removeJob(DaemonBackgroundTaskServiceName, name);
        });
}

void Daemon::_observeNotifications() {
    PSNotifyCenter::shared()->registerDispatch(DaemonLanguageChangedNotification, &_languageToken,
                                               obDispatchGetGlobalQueue(), [](int) {
                                                   VSDebugLog(2, "Daemon: Rebooting after language change");
                                                   synchronizeDaemonPreferences();
                                                   ::_exit(-3);
                                               });
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    _observations.push_back(center->addObserverForName_object_queue_usingBlock(
        "VSDeviceStoreFrontChangedNotification", nullptr, nullptr, [](OBNotification*) {
            VSDebugLog(2, "Removing default png snapshots after storefront change");
            TilehomeUtility::sharedInstance()->removeDefaultPNGSnapshotsForIdentifier("com.orivane.Gallimart");
            TilehomeUtility::sharedInstance()->removeDefaultPNGSnapshotsForIdentifier("com.orivane.Pocketmart");
        }));
    _observations.push_back(center->addObserverForName_object_queue_usingBlock(
        "VSAccountStoreChangedNotification", nullptr, nullptr, [](OBNotification*) {
            if (OBClass* coordinator = obClassNamed("VSVSubscriptionEntitlementsCoordinator"))
                sendIfAnswered(coordinator, "setCachedSubscriptionEntitlements:", {OBValue()});
        }));
    _jetsamSource = PSMemoryPressureSource::make(PSMemoryPressureWarning, obDispatchGetGlobalQueue(), [](uint64_t) {
        synchronizeDaemonPreferences();
        if (OBClass* manifest = obClassNamed("PurchaseManifest")) sendIfAnswered(manifest, "jetsam");
        VIURLBagCache::sharedCache();
        sqlite3_release_memory(INT_MAX);
    });
    for (std::string_view stream : {DaemonHeralddStream, DaemonBeaconryStream, DaemonURLTransferStream}) {
        std::string name(stream);
        PSLaunchSession::shared()->setEventStreamHandler(stream, obDispatchGetMainQueue(),
                                                         [this, name](const std::string& event, const OBValue&) {
                                                             _handleEvent(name, event);
                                                         });
    }
}

void Daemon::_handleEvent(const std::string& stream, const std::string& name) {
    if (name.empty()) return;
    if (stream == DaemonHeralddStream && name == "com.orivane.Appregistry.applicationUnregistered") {
        sendIfAnswered(sharedObjectOf("SoftwareUpdatesStore", "defaultStore").get(), "verifyPendingUpdates");
    } else if (stream == DaemonBeaconryStream && name == "com.orivane.vendord.invalidatebags") {
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    } else if (stream == DaemonBeaconryStream && name == "com.orivane.Preferences.ResetPrivacyWarningsNotification") {
        VSDebugLog(2, "Daemon: resetting the device's location and privacy state");
    } else if (stream == DaemonURLTransferStream) {
        VSDebugLog(3, "Daemon: Launched by wiretrekd");
    }
}

void Daemon::_registerControllers() {
    struct Controller {
        const char* className;
        const char* accessor;  // "" when the class itself registers
    };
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
    };
    VSWyreServer* server = VSWyreServer::mainServer();
    for (const auto& controller : controllers) {
        Ref<OBObject> observer = sharedObjectOf(controller.className, controller.accessor);
        if (!sendIfAnswered(observer.get(), "observeWyreServer:", {OBValue(server)}))
            VSDebugLog(3, "Daemon: %s claims no messages in this build", controller.className);
    }
    server->addObserver_selector_forMessage(this, obSel("_getShowingDialogWithMessage:connection:"), 134);
}

void Daemon::_startServices() {
    struct Service {
        const char* className;
        const char* accessor;
        const char* selector;  // "" only makes the shared object
    };
    static const Service services[] = {
        {"DownloadController", "controller", "start"},
        {"MicroPaymentQueue", "paymentQueue", "start"},
        {"SoftwareUpdatesStore", "defaultStore", "start"},
        {"PurchaseController", "sharedController", "start"},
        {"BulletinBoard", "bulletinBoard", ""},
        {"DaemonPlayActivityController", "defaultPlayActivityController", "start"},
        {"DirectUploadController", "sharedController", "start"},
    };
    for (const auto& service : services) {
        Ref<OBObject> shared = sharedObjectOf(service.className, service.accessor);
        if (*service.selector) sendIfAnswered(shared.get(), service.selector);
    }
}

// --- keep-alive -------------------------------------------------------------------

void Daemon::takeKeepAliveAssertion(std::string name) {
    obDispatchAsync(_dispatchQueue.get(), [this, name] {
        if (_keepAliveAssertions.empty()) PSLaunchSession::shared()->beginTransaction();
        _keepAliveAssertions[name] += 1;
    });
}

void Daemon::releaseKeepAliveAssertion(std::string name) {
    obDispatchAsync(_dispatchQueue.get(), [this, name] { _releaseKeepAliveAssertion(name); });
}

void Daemon::_releaseKeepAliveAssertion(const std::string& name) {
    size_t before = _keepAliveAssertions.size();
    auto it = _keepAliveAssertions.find(name);
    if (it == _keepAliveAssertions.end()) return;
    if (--it->second == 0) _keepAliveAssertions.erase(it);
    if (before == 1 && _keepAliveAssertions.empty()) PSLaunchSession::shared()->endTransaction();
}

void Daemon::keepAliveWithAssertion_block(std::string name, std::function<void()> block) {
    takeKeepAliveAssertion(name);
    obDispatchAsync(obDispatchGetGlobalQueue(), [this, name, block] {
        if (block) block();
        releaseKeepAliveAssertion(name);
    });
}

void Daemon::addKeepAliveOperationQueue(VIOperationQueue* queue) {
    Ref<VIOperationQueue> held(queue);
    obDispatchAsync(_dispatchQueue.get(), [this, held] {
        if (!held || _keepAliveOperationQueues.count(held)) return;
        _observations.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            VIOperationQueueOperationCountChangedNotification, held.get(), nullptr,
            [this](OBNotification* n) { _operationCountChanged(n); }));
        _keepAliveOperationQueues.insert(held);
        _reloadOperationKeepAliveTransaction();
    });
}

void Daemon::removeKeepAliveOperationQueue(VIOperationQueue* queue) {
    Ref<VIOperationQueue> held(queue);
    obDispatchAsync(_dispatchQueue.get(), [this, held] {
        if (_keepAliveOperationQueues.erase(held) == 0) return;
        OBNotificationCenter::defaultCenter()->removeObserver_name_object(nullptr, VIOperationQueueOperationCountChangedNotification,
                                                                          held.get());
        _reloadOperationKeepAliveTransaction();
    });
}

void Daemon::_operationCountChanged(OBNotification*) {
    obDispatchAsync(_dispatchQueue.get(), [this] { _reloadOperationKeepAliveTransaction(); });
}

void Daemon::_reloadOperationKeepAliveTransaction() {
    bool busy = false;
    for (const auto& queue : _keepAliveOperationQueues)
        if (queue->operationCount() > 0) {
            busy = true;
            break;
        }
    if (busy == _aliveForOperationQueues) return;
    _aliveForOperationQueues = busy;
    if (busy) PSLaunchSession::shared()->beginTransaction();
    else PSLaunchSession::shared()->endTransaction();
}

int64_t Daemon::keepAliveAssertionCount(std::string_view name) {
    int64_t count = 0;
    obDispatchSync(_dispatchQueue.get(), [&] {
        auto it = _keepAliveAssertions.find(std::string(name));
        count = it == _keepAliveAssertions.end() ? 0 : it->second;
    });
    return count;
}

bool Daemon::isAliveForOperationQueues() {
    bool alive = false;
    obDispatchSync(_dispatchQueue.get(), [&] { alive = _aliveForOperationQueues; });
    return alive;
}

// --- background tasks -------------------------------------------------------------

void Daemon::addBackgroundTaskWithRequest(OBObject* request) {
    if (!request || !obRespondsToSelector(request, obSel("requestIdentifier"))) return;
    std::string identifier = obSendBoxed(request, obSel("requestIdentifier")).string();
    if (identifier.empty()) return;
    OBValue job = obRespondsToSelector(request, obSel("copyBackgroundTaskAgentJob"))
                      ? obSendBoxed(request, obSel("copyBackgroundTaskAgentJob"))
                      : OBValue();
    addBackgroundTaskWithIdentifier_job(identifier, job);
}

void Daemon::addBackgroundTaskWithIdentifier_job(std::string identifier, OBValue job) {
    obDispatchAsync(_dispatchQueue.get(), [this, identifier, job] {
        _satisfiedWakeRequests.erase(identifier);
        if (job.isDictionary()) PSBackgroundTaskAgent::shared()->addJob(DaemonBackgroundTaskServiceName, identifier, job);
    });
}

void Daemon::cancelBackgroundTaskWithIdentifier(std::string identifier) {
    obDispatchAsync(_dispatchQueue.get(), [this, identifier] {
        PSBackgroundTaskAgent::shared()->removeJob(DaemonBackgroundTaskServiceName, identifier);
        _satisfiedWakeRequests.erase(identifier);
    });
}

bool Daemon::hasBackgroundTaskWithIdentifier(std::string_view identifier) const {
    return PSBackgroundTaskAgent::shared()->hasJob(DaemonBackgroundTaskServiceName, identifier);
}

Ref<OBObject> Daemon::addObserverForBackgroundTaskWithIdentifierPrefix_withBlock(std::string prefix,
                                                                                  DaemonBackgroundTaskObserver::Block block) {
    Ref<DaemonBackgroundTaskObserver> observer = DaemonBackgroundTaskObserver::make(std::move(block));
    obDispatchSync(_dispatchQueue.get(), [&] {
        _backgroundTaskObservers[prefix].push_back(observer);
        std::vector<std::pair<std::string, OBValue>> late;
        for (const auto& [name, job] : _satisfiedWakeRequests)
            if (name.starts_with(prefix)) late.emplace_back(name, job);
        if (late.empty()) return;
        auto queue = obDispatchQueueCreate("com.orivane.vendord.Daemon.observers", OBDispatchQueueSerial);
        obDispatchAsync(queue.get(), [observer, late] {
            for (const auto& [name, job] : late) observer->block()(name, job);
        });
    });
    return observer;
}

void Daemon::removeBackgroundTaskObserver(OBObject* token) {
    if (!token) return;
    Ref<OBObject> held(token);
    obDispatchAsync(_dispatchQueue.get(), [this, held] {
        for (auto& [prefix, observers] : _backgroundTaskObservers)
            std::erase_if(observers, [&](const Ref<DaemonBackgroundTaskObserver>& o) { return o.get() == held.get(); });
    });
}

void Daemon::_handleWakeWithName_job(const std::string& name, const OBValue& job) {
    auto handle = [this, name, job] {
        int64_t status = job[PSBackgroundTaskAgentJobStatusKey].longLongValue();
        VSDebugLog(2, "%@: Background task status changed: [%lld, %s]", std::string("Daemon"), (long long)status, name.c_str());
        std::vector<Ref<DaemonBackgroundTaskObserver>> observers;
        for (const auto& [prefix, set] : _backgroundTaskObservers)
            if (name.starts_with(prefix))
                for (const auto& observer : set)
                    if (std::find(observers.begin(), observers.end(), observer) == observers.end()) observers.push_back(observer);
        if (!observers.empty()) {
            auto queue = obDispatchQueueCreate("com.orivane.vendord.Daemon.observers", OBDispatchQueueSerial);
            obDispatchAsync(queue.get(), [observers, name, job] {
                for (const auto& observer : observers) observer->block()(name, job);
            });
        }
        if (status == PSBackgroundTaskAgentJobSatisfied) _satisfiedWakeRequests.set(name, job);
        else _satisfiedWakeRequests.erase(name);
    };
    obDispatchAsync(_dispatchQueue.get(), handle);
}

// --- dialogs ----------------------------------------------------------------------

void Daemon::beginShowingDialog() {
    PSNotifyCenter::shared()->post(DaemonWillDisplayDialogNotification);
    obDispatchAsync(_dispatchQueue.get(), [this] { _dialogCount += 1; });
}

void Daemon::endShowingDialog() {
    PSNotifyCenter::shared()->post(DaemonDidDismissDialogNotification);
    obDispatchAsync(_dispatchQueue.get(), [this] {
        if (_dialogCount > 0) _dialogCount -= 1;
    });
}

int64_t Daemon::dialogCount() {
    int64_t count = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { count = _dialogCount; });
    return count;
}

void Daemon::_getShowingDialogWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    obDispatchAsync(_dispatchQueue.get(), [this, request, channel] {
        if (auto reply = request->createReply()) {
            reply->setValue("0", _dialogCount > 0);
            channel->sendMessage(reply.get());
        }
    });
}

// --- cached objects ---------------------------------------------------------------

OBValue Daemon::cachedObjectForKey(const std::string& key) {
    OBValue object;
    obDispatchSync(_dispatchQueue.get(), [&] {
        auto it = _cachedObjects.find(key);
        if (it != _cachedObjects.end()) object = it->second->object();
    });
    return object;
}

void Daemon::cacheObject_withKey_expirationInterval(OBValue object, std::string key, double seconds) {
    obDispatchAsync(_dispatchQueue.get(), [this, object, key, seconds] {
        if (object.isNull()) {
            _cachedObjects.erase(key);
            return;
        }
        Ref<DaemonCachedObject> cached = DaemonCachedObject::make();
        cached->setObject(object);
        if (seconds > DBL_EPSILON) {
            auto timer = OBDispatchSource::make(OBDispatchSourceType::Timer, 0, 0, _dispatchQueue.get());
            timer->setTimer(obDispatchTime(OBDispatchTimeNow, int64_t(seconds * 1e9)), OBDispatchTimeForever, 0);
            Weak<Daemon> weak(this);
            timer->setEventHandler([weak, key] {
                if (auto daemon = weak.lock()) daemon->_expireCachedObjectForKey(key);
            });
            timer->resume();
            cached->setExpirationTimer(timer);
        }
        _cachedObjects[key] = cached;
    });
}

void Daemon::_expireCachedObjectForKey(const std::string& key) {
    auto it = _cachedObjects.find(key);
    if (it == _cachedObjects.end()) return;
    it->second->setExpirationTimer(nullptr);
    _cachedObjects.erase(it);
}

void Daemon::removeCachedObjectForKey(std::string key) {
    obDispatchAsync(_dispatchQueue.get(), [this, key] { _cachedObjects.erase(key); });
}

// --- network, battery -------------------------------------------------------------

void Daemon::_networkUsageStateChangeNotification(OBNotification*) {
    if (VINetworkObserver::sharedObserver()->isUsingNetwork()) _reloadWiFiManager();
    else obDispatchAfterSeconds(5, _dispatchQueue.get(), [this] { _reloadWiFiManager(); });
}

void Daemon::_reloadWiFiManager() {
    WiFiManager::sharedManager()->setClientType(VINetworkObserver::sharedObserver()->isUsingNetwork() ? 2 : 1);
}

void Daemon::batterySaverWatcherDidChangeState(BatterySaverWatcher* watcher) {
    bool enabled = watcher && watcher->batterySaverEnabled();
    VSDebugLog(2, enabled ? "%@: battery saver mode started" : "%@: battery saver mode ended", std::string("Daemon"));
    auto queue = sharedObjectOf("StoreDownloadQueue", "sharedDownloadQueue");
    sendIfAnswered(queue.get(), enabled ? "disableAutomaticDownloadsWithReason:" : "enableAutomaticDownloadsWithReason:",
                   {OBValue(enabled ? "battery saver mode started" : "battery saver mode ended")});
}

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
