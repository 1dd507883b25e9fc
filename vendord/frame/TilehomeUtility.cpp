#include "vendord/frame/TilehomeUtility.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VISetApplicationBadgeOperation.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSApplicationLauncher.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSProcessAssertion.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/WyreClient.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSRemoteAlertService.h"

#include <cstdio>
#include <algorithm>
#include <cfloat>
#include <filesystem>

OB_REGISTERS(TilehomeUtility);

namespace {

const std::string kClassName = "TilehomeUtility";
const std::string kWakeAssertion = "AppWakeup";

int reasonCode(const std::string& reason) {
    if (reason == AppWakeReasonBackgroundDownload) return 10;
    if (reason == AppWakeReasonTaskCompletion) return 4;
    return 0;
}
constexpr uint64_t kOneSecond = 1000000000ull;

Ref<OBDispatchSource> oneShotTimer(double seconds, OBDispatchQueue* queue, std::function<void()> handler) {
    Ref<OBDispatchSource> timer = OBDispatchSource::make(OBDispatchSourceType::Timer, 0, 0, queue);
    timer->setTimer(obDispatchTimeAfterSeconds(seconds), OBDispatchTimeForever, kOneSecond);
    timer->setEventHandler(std::move(handler));
    timer->resume();
    return timer;
}

// Refuses a client without the store's private entitlement (with the unentitled reply when
// `replies`); true when it has it.
bool entitledOrRefused(VSWyreMessage* message, VSWyreChannel* connection, bool replies) {
    if (VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement)) return true;
    Ref<VSWyreMessage> reply = message->createReply();
    if (!replies) {
        if (reply) connection->sendMessage(reply.get());
        return false;
    }
    VSDebugLog(0, "[%@] Connection refused because entitlements are missing", kClassName);
    if (!reply) return false;
    reply->setValue("0", VSErrorNotEntitled);
    VSWyreDictionarySetObject(reply.get(), "1", OBValue(VSError(VSErrorNotEntitled)));
    connection->sendMessage(reply.get());
    return false;
}

OBDictionary samplePrintkeyDialog() {
    return OBDictionary{{"title", "Printkey"},
                        {"message", "reader@example.com"},
                        {"buttons", OBArray{OBDictionary{{"title", "Use Password"}}, OBDictionary{{"title", "Cancel"}}}}};
}

}  // namespace

TilehomeUtility::TilehomeUtility()
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.melodexstore.TilehomeUtility")),
      _tilehomeQueue(obDispatchQueueCreate("com.orivane.melodexstore.TilehomeUtility.tilehome")),
      _notificationQueue(obDispatchQueueCreate("com.orivane.melodexstore.notifications")) {}

TilehomeUtility* TilehomeUtility::sharedInstance() {
    static TilehomeUtility* utility = adopt(new TilehomeUtility()).leak();
    return utility;
}

void TilehomeUtility::observeWyreServer(VSWyreServer* server) {
    OBClass* cls = obClassNamed("TilehomeUtility");
    server->addObserver_selector_forMessage(cls, obSel("dequeueAlertWithMessage:connection:"), 144);
    server->addObserver_selector_forMessage(cls, obSel("registerPluginConnectionWithMessage:connection:"), 2000);
    server->addObserver_selector_forMessage(cls, obSel("testBadgingWithMessage:connection:"), 752);
    server->addObserver_selector_forMessage(cls, obSel("testLockscreenAccountSheetWithMessage:connection:"), 750);
    server->addObserver_selector_forMessage(cls, obSel("testPluginAlertWithMessage:connection:"), 751);
    server->addObserver_selector_forMessage(cls, obSel("restartApplicationWithMessage:connection:"), 172);
}

void TilehomeUtility::dequeueAlertWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!entitledOrRefused(message, connection, false)) return;
    OBDictionary answer = sharedInstance()->_dequeueAlertWithMessage(message->dictionary());
    Ref<VSWyreMessage> reply = message->createReply();
    if (!reply) return;
    for (const auto& [key, value] : answer) VSWyreDictionarySetObject(reply.get(), key, value);
    connection->sendMessage(reply.get());
}

void TilehomeUtility::registerPluginConnectionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (entitledOrRefused(message, connection, true)) sharedInstance()->_registerPluginConnectionWithMessage(message->dictionary());
}

void TilehomeUtility::testLockscreenAccountSheetWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (entitledOrRefused(message, connection, true))
        sharedInstance()->sendPluginMessage(OBValue(OBDictionary{{"0", TilehomeLockscreenAccountSheetPluginMessage}}));
}

void TilehomeUtility::testPluginAlertWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (entitledOrRefused(message, connection, true)) sharedInstance()->_showSamplePluginAlert();
}

void TilehomeUtility::testBadgingWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!entitledOrRefused(message, connection, true)) return;
    OBValue identifier = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBString");
    OBValue value = VSWyreDictionaryCopyObjectWithClass(message, "2", "OBString");
    VSDebugLog(3, "[%@]: VSClient requested to set badge of %@ to '%@'", kClassName, identifier.string(), value.string());
    sharedInstance()->setBadgeValue_forIdentifier(value, identifier.string());
}

void TilehomeUtility::restartApplicationWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!entitledOrRefused(message, connection, true)) return;
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    if (!client->clientIdentifier().empty()) sharedInstance()->restartApplicationWithIdentifier(client->clientIdentifier());
    if (Ref<VSWyreMessage> reply = message->createReply()) connection->sendMessage(reply.get());
}

void TilehomeUtility::restartApplicationWithIdentifier(const std::string& identifier) {
    PSApplicationLauncher* launcher = PSApplicationLauncher::sharedLauncher();
    launcher->terminateApplication_reason_reportCrash_description(identifier, 5, false, std::string());
    Ref<OBError> ignored;
    launcher->openApplication_withOptions_error(identifier, OBDictionary{}, &ignored);
}

void TilehomeUtility::setBadgeValue_forIdentifier(const OBValue& value, const std::string& identifier) {
    OBValue badge;
    if (value.isString()) {
        badge = value;
    } else if (value.isInteger()) {
        badge = std::to_string(value.longLongValue());
    } else if (value.isNumber()) {
        char text[64];
        std::snprintf(text, sizeof text, "%g", value.doubleValue());
        badge = std::string(text);
    } else {
        VSDebugLog(2, "%@: Invalid value type for badge (%@, %@)", kClassName, identifier, value.description());
    }
    VIOperationQueue::mainQueue()->addOperation(VISetApplicationBadgeOperation::initWithApplicationIdentifier_value(identifier, badge).get());
}

void TilehomeUtility::runOnNotificationQueue(std::function<void()> block) { obDispatchAsync(_notificationQueue.get(), std::move(block)); }

void TilehomeUtility::activateAlertWithDescription_options_completionBlock(const OBDictionary& description,
                                                                           const OBDictionary& options, AlertCompletionBlock block) {
    Ref<TilehomeUtility> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, description, options, block] {
        const OBValue& name = description[PSRemoteAlertViewControllerClassKey];
        Ref<TilehomePendingAlert> alert =
            TilehomePendingAlert::make(block, options, name.isString() ? name.string() : std::string());
        self->_pendingAlerts.push_back(alert);
        Weak<TilehomePendingAlert> weak(alert.get());
        alert->setTimeoutTimer(oneShotTimer(TilehomeAlertTimeout, self->_dispatchQueue.get(), [self, weak] {
            if (auto timedOut = weak.lock()) self->_timeoutAlert(timedOut.get());
        }));
        obDispatchAsync(self->_tilehomeQueue.get(), [description, options] {
            VSDebugLog(2, "%@: Activating alert: %@", kClassName, OBValue(description).description());
            OBDictionary named = description;
            named.set(std::string(PSRemoteAlertServiceNameKey), std::string(TilehomeAlertServiceName));
            PSRemoteAlertService::sharedService()->activateAlertWithDescription_options(named, options);
        });
    });
}

void TilehomeUtility::_timeoutAlert(TilehomePendingAlert* alert) {
    auto found = std::find_if(_pendingAlerts.begin(), _pendingAlerts.end(), [&](const auto& a) { return a.get() == alert; });
    if (found == _pendingAlerts.end()) return;
    Ref<TilehomePendingAlert> held = *found;
    held->cancelTimeoutTimer();
    _pendingAlerts.erase(found);
    if (AlertCompletionBlock block = held->takeCompletionBlock()) runOnNotificationQueue([block] { block(nullptr); });
}

OBDictionary TilehomeUtility::_dequeueAlertWithMessage(const OBValue& message) {
    OBDictionary reply;
    obDispatchSync(_dispatchQueue.get(), [&] {
        OBValue name = message["1"];
        if (!name.isString()) return;
        auto found = std::find_if(_pendingAlerts.begin(), _pendingAlerts.end(),
                                  [&](const auto& alert) { return alert->viewControllerName() == name.string(); });
        if (found == _pendingAlerts.end()) return;
        Ref<TilehomePendingAlert> alert = *found;
        Ref<TilehomeAlertProxy> proxy = TilehomeAlertProxy::initWithMessage(message);
        reply.set("1", OBValue(alert->options()));
        if (proxy) reply.set("2", OBValue(Ref<OBObject>(proxy->WyreEndpoint())));
        if (AlertCompletionBlock block = alert->takeCompletionBlock()) runOnNotificationQueue([block, proxy] { block(proxy.get()); });
        alert->cancelTimeoutTimer();
        _pendingAlerts.erase(found);
    });
    return reply;
}

void TilehomeUtility::_showSamplePluginAlert() {
    activateAlertWithDescription_options_completionBlock(
        OBDictionary{{std::string(PSRemoteAlertViewControllerClassKey), "ServicePrintkeyAlertViewController"}}, samplePrintkeyDialog(),
        nullptr);
}

size_t TilehomeUtility::pendingAlertCountForTesting() {
    size_t count = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { count = _pendingAlerts.size(); });
    return count;
}

void TilehomeUtility::sendPluginMessage(const OBValue& message) {
    _requestPluginConnectionWithCompletionBlock([message](VSWyreConnection* connection) {
        if (connection) connection->sendMessage(message);
    });
}

void TilehomeUtility::sendPluginMessage_withReplyBlock(const OBValue& message, PluginReplyBlock block) {
    _requestPluginConnectionWithCompletionBlock([message, block](VSWyreConnection* connection) {
        if (connection) return connection->sendMessage_withReply(message, block);
        block(OBValue(), VSError(TilehomePluginTimeoutErrorCode));
    });
}

void TilehomeUtility::_requestPluginConnectionWithCompletionBlock(PluginBlock block) {
    Ref<TilehomeUtility> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, block] {
        if (Ref<VSWyreConnection> connection = self->_pluginConnection)
            return self->runOnNotificationQueue([block, connection] { block(connection.get()); });
        if (!self->_pluginConnectionTimeout) {
            VSDebugLog(2, "%@: Requesting plugin connection", kClassName);
            // The timer runs before anyone can hear the request, so the ten seconds count from it.
            self->_pluginConnectionTimeout = oneShotTimer(TilehomePluginConnectionTimeout, self->_dispatchQueue.get(),
                                                          [self] { self->_timeoutPluginConnection(); });
            PSNotifyCenter::shared()->post(TilehomePluginRequestConnectionNotification);
        }
        self->_pluginDeferredBlocks.push_back(block);
    });
}

void TilehomeUtility::_registerPluginConnectionWithMessage(const OBValue& message) {
    Ref<VSWyreEndpoint> endpoint = message["1"].objectAs<VSWyreEndpoint>();
    if (!endpoint) return;
    Ref<TilehomeUtility> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, endpoint] {
        Ref<VSWyreConnection> connection =
            VSWyreConnection::makeWithWyreConnection(VSWyreChannel::makeWithEndpoint(endpoint.get()).get());
        if (!connection) return;
        if (self->_pluginConnection) self->_pluginConnection->setDisconnectBlock(nullptr);
        self->_pluginConnection = connection;
        Weak<VSWyreConnection> weak(connection.get());
        connection->setDisconnectBlock([self, weak] {
            Ref<VSWyreConnection> gone = weak.lock();
            obDispatchAsync(self->_dispatchQueue.get(), [self, gone] { self->_disconnectPluginConnection(gone.get()); });
        });
        connection->sendMessage(OBValue(OBDictionary{{"0", TilehomeAlertProxyHelloMessage}}));
        VSDebugLog(2, "%@: Registered plugin connection: %@", kClassName, connection->description());
        self->_fireDeferredPluginBlocksWithConnection(connection);
    });
}

void TilehomeUtility::_fireDeferredPluginBlocksWithConnection(Ref<VSWyreConnection> connection) {
    if (_pluginConnectionTimeout) _pluginConnectionTimeout->cancel();
    _pluginConnectionTimeout = nullptr;
    std::vector<PluginBlock> blocks = std::move(_pluginDeferredBlocks);
    _pluginDeferredBlocks.clear();
    for (auto& block : blocks) runOnNotificationQueue([block, connection] { block(connection.get()); });
}

void TilehomeUtility::_timeoutPluginConnection() {
    VSDebugLog(1, "%@: Plugin timeout with connection: %@", kClassName,
               _pluginConnection ? _pluginConnection->description() : std::string("(null)"));
    _fireDeferredPluginBlocksWithConnection(_pluginConnection);
}

void TilehomeUtility::_disconnectPluginConnection(VSWyreConnection* connection) {
    if (!connection || connection != _pluginConnection.get()) return;
    VSDebugLog(3, "%@: Plugin connection disappeared: %@", kClassName, connection->description());
    connection->setDisconnectBlock(nullptr);
    _pluginConnection = nullptr;
}

bool TilehomeUtility::launchApplicationWithIdentifier_options_error(const std::string& identifier, const OBDictionary& options,
                                                                    Ref<OBError>* outError) {
    Ref<OBError> error;
    PSApplicationLauncher::sharedLauncher()->openApplication_withOptions_error(identifier, options, &error);
    if (!error || (error->domain() == PSOpenApplicationErrorDomain && error->code() == PSOpenApplicationErrorNone)) return true;
    if (outError) *outError = error;
    return false;
}

void TilehomeUtility::wakeAppUsingRequest(AppWakeRequest* request) {
    if (!request) return;
    Daemon::daemon()->takeKeepAliveAssertion(kWakeAssertion);
    Ref<TilehomeUtility> self(this);
    Ref<AppWakeRequest> copy = request->copy();
    obDispatchAsync(_tilehomeQueue.get(), [self, copy] { self->_wakeApp(copy); });
}

void TilehomeUtility::_wakeApp(const Ref<AppWakeRequest>& request) {
    auto end = [] { Daemon::daemon()->releaseKeepAliveAssertion(kWakeAssertion); };
    if (request->shouldLaunchApp) {
        OBDictionary options{{std::string(PSOpenApplicationOptionActivateSuspended), true}};
        if (request->launchOptions.isDictionary()) options.set(std::string(PSOpenApplicationOptionPayloadOptions), request->launchOptions);
        Ref<OBError> error;
        if (!launchApplicationWithIdentifier_options_error(request->appIdentifier, options, &error)) {
            VSDebugLog(1, "%@: Could not launch: %@: %@", kClassName, request->appIdentifier, error ? error->description() : std::string());
            return end();
        }
    }
    OBValue found = _stateMonitor()->applicationInfoForApplication(request->appIdentifier)[PSApplicationStateProcessIDKey];
    int pid = found.isNumber() ? int(found.longLongValue()) : 0;
    if (pid <= 0) {
        VSDebugLog(1, "%@: No pid for display ID: %@", kClassName, request->appIdentifier);
        return end();
    }
    if (!(request->processAssertionInterval > DBL_EPSILON) || request->processAssertionIdentifier.empty() ||
        request->processAssertionReason.empty())
        return end();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", request->processAssertionInterval);
    VSDebugLog(2, "%@: Taking process assertion: %@ for: %@ seconds with reason: %@", kClassName, request->processAssertionIdentifier,
               std::string(seconds), request->processAssertionReason);
    Ref<PSProcessAssertion> assertion =
        PSProcessAssertion::make(pid, 1, reasonCode(request->processAssertionReason), request->processAssertionIdentifier);
    if (!assertion || !assertion->isValid()) {
        VSDebugLog(1, "%@: Could not take process assertion: %@", kClassName, request->processAssertionIdentifier);
        return end();
    }
    std::string name = request->processAssertionIdentifier;
    obDispatchAfterSeconds(request->processAssertionInterval, _dispatchQueue.get(), [assertion, name, end] {
        VSDebugLog(2, "%@: Releasing power assertion: %@", kClassName, name);
        end();
        assertion->invalidate();
    });
}

void TilehomeUtility::resetEnabledRemoteNotificationTypes() {
    obDispatchSync(_dispatchQueue.get(), [&] { _enabledRemoteNotificationTypes = OBValue(); });
}

void TilehomeUtility::removeDefaultPNGSnapshotsForIdentifier(std::string_view identifier) {
    if (identifier.empty() || identifier.find('/') != std::string_view::npos || identifier == "..") return;
    std::error_code ignored;
    std::filesystem::remove_all(OBDeviceRoot::hostPath("/var/mobile/Library/Caches/Snapshots/" + std::string(identifier)),
                                ignored);
}

// --- application states --------------------------------------------------------------

PSApplicationStateMonitor* TilehomeUtility::_stateMonitor() {
    if (!_applicationStateMonitor) {
        _applicationStateMonitor = PSApplicationStateMonitor::make();
        _applicationStateMonitor->updateInterestedBundleIdentifiers(std::vector<std::string>{});
        Weak<TilehomeUtility> weak(this);
        _applicationStateMonitor->setApplicationStateChangedHandler([weak](const OBDictionary& change) {
            const OBValue& identifier = change[PSApplicationStateDisplayIDKey];
            if (auto self = weak.lock(); self && identifier.isString())
                self->_setApplicationState_forClientID(uint32_t(change[PSApplicationStateKey].longLongValue()), identifier.string());
        });
    }
    return _applicationStateMonitor.get();
}

uint32_t TilehomeUtility::mostElevatedApplicationStateForPID(int pid) {
    uint32_t state = TilehomeApplicationStateUnknown;
    obDispatchSync(_tilehomeQueue.get(), [&] { state = uint32_t(_stateMonitor()->mostElevatedApplicationStateForPID(pid)); });
    return state;
}

OBValue TilehomeUtility::copyBundleInfoValueForKey_PID(std::string_view key, int pid) {
    OBValue value;
    obDispatchSync(_tilehomeQueue.get(), [&] { value = _stateMonitor()->valueForInfoPlistKey_forPID(key, pid); });
    return value;
}

uint32_t TilehomeUtility::applicationStateForIdentifier(std::string_view bundleIdentifier) {
    uint32_t state = TilehomeApplicationStateUnknown;
    bool cached = false;
    obDispatchSync(_dispatchQueue.get(), [&] {
        auto found = _stateCache.find(bundleIdentifier);
        if ((cached = found != _stateCache.end())) state = found->second;
    });
    if (cached) return state;
    Ref<TilehomeUtility> self(this);
    obDispatchAsync(_tilehomeQueue.get(), [self, identifier = std::string(bundleIdentifier)] {
        uint32_t asked = uint32_t(self->_stateMonitor()->applicationStateForApplication(identifier));
        if (asked != TilehomeApplicationStateUnknown) self->_setApplicationState_forClientID(asked, identifier);
    });
    return state;
}

std::string TilehomeUtility::frontmostClientIdentifier() {
    std::string frontmost;
    obDispatchSync(_dispatchQueue.get(), [&] {
        for (const auto& [identifier, state] : _stateCache)
            if (state & TilehomeApplicationStateForegroundMask) return void(frontmost = identifier);
    });
    return frontmost;
}

void TilehomeUtility::beginGeneratingStateChangeNotificationsWithCompletionBlock(std::function<void()> block) {
    Ref<TilehomeUtility> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, block] {
        if (self->_observeAllIdentifiersCount++ > 0) return;
        obDispatchAsync(self->_tilehomeQueue.get(), [self, block] {
            PSApplicationStateMonitor* monitor = self->_stateMonitor();
            monitor->updateInterestedBundleIdentifiers(std::nullopt);
            std::map<std::string, uint32_t> states;
            PSApplicationWorkspace::defaultWorkspace()->enumerateBundlesOfType_block(PSApplicationBundleTypeInstalled, [&](PSApplicationProxy* proxy) {
                uint32_t state = uint32_t(monitor->applicationStateForApplication(proxy->applicationIdentifier()));
                if (state != TilehomeApplicationStateUnknown) states[proxy->applicationIdentifier()] = state;
                return true;
            });
            self->_setApplicationStatesWithDictionary(states);
            // After the merge's announcements, which it queues on the notification queue.
            if (block) obDispatchAsync(self->_dispatchQueue.get(), [self, block] { self->runOnNotificationQueue(block); });
        });
    });
}

void TilehomeUtility::endGeneratingStateChangeNotifications() {
    Ref<TilehomeUtility> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] {
        if (self->_observeAllIdentifiersCount <= 0) return;
        if (self->_observeAllIdentifiersCount == 1) {
            self->_stateCache.clear();
            obDispatchAsync(self->_tilehomeQueue.get(), [self] { self->_trackObservedIdentifiers(); });
        }
        self->_observeAllIdentifiersCount -= 1;
    });
}

void TilehomeUtility::_trackObservedIdentifiers() {
    std::vector<std::string> identifiers;
    for (const auto& identifier : _observedApplicationIdentifiers->allObjects()) identifiers.push_back(identifier.string());
    _stateMonitor()->updateInterestedBundleIdentifiers(std::move(identifiers));
}

void TilehomeUtility::beginGeneratingStateChangeNotificationsForIdentifiers(const std::vector<std::string>& identifiers) {
    Ref<TilehomeUtility> self(this);
    obDispatchAsync(_tilehomeQueue.get(), [self, identifiers] {
        bool entered = false;
        for (const auto& identifier : identifiers) {
            entered |= !self->_observedApplicationIdentifiers->containsObject(identifier);
            self->_observedApplicationIdentifiers->addObject(identifier);
        }
        if (entered && self->_observeAllIdentifiersCount == 0) self->_trackObservedIdentifiers();
    });
}

void TilehomeUtility::endGeneratingStateChangeNotificationsForIdentifiers(const std::vector<std::string>& identifiers) {
    Ref<TilehomeUtility> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, identifiers] {
        if (self->_observeAllIdentifiersCount == 0)
            for (const auto& identifier : identifiers) self->_stateCache.erase(identifier);
        obDispatchAsync(self->_tilehomeQueue.get(), [self, identifiers] {
            bool left = false;
            for (const auto& identifier : identifiers) {
                self->_observedApplicationIdentifiers->removeObject(identifier);
                left |= !self->_observedApplicationIdentifiers->containsObject(identifier);
            }
            if (left && self->_observeAllIdentifiersCount == 0) self->_trackObservedIdentifiers();
        });
    });
}

size_t TilehomeUtility::observationCountForIdentifierForTesting(std::string_view identifier) {
    size_t count = 0;
    obDispatchSync(_tilehomeQueue.get(), [&] { count = _observedApplicationIdentifiers->countForObject(std::string(identifier)); });
    return count;
}

void TilehomeUtility::_setApplicationState_forClientID(uint32_t state, const std::string& clientID) {
    Ref<TilehomeUtility> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, state, clientID] {
        self->_stateCache[clientID] = state;
        self->_postApplicationStateChange(clientID, state);
    });
}

void TilehomeUtility::_setApplicationStatesWithDictionary(const std::map<std::string, uint32_t>& states) {
    Ref<TilehomeUtility> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, states] {
        for (const auto& [identifier, state] : states) self->_stateCache[identifier] = state;
        for (const auto& [identifier, state] : self->_stateCache) self->_postApplicationStateChange(identifier, state);
    });
}

void TilehomeUtility::_postApplicationStateChange(const std::string& clientID, uint32_t state) {
    Ref<TilehomeUtility> self(this);
    runOnNotificationQueue([self, clientID, state] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
            TilehomeUtilityApplicationStateChangeNotification, self.get(),
            OBDictionary{{std::string(TilehomeApplicationStateDisplayIDKey), clientID}, {std::string(TilehomeApplicationStateKey), state}});
    });
}

bool TilehomeUtility::isScreenLocked() { return PSLockState::current() == PSDeviceLockStateLocked; }

void TilehomeUtility::suspendFrontApplication() { PSApplicationLauncher::sharedLauncher()->suspendFrontApplication(); }

TilehomeUtility::~TilehomeUtility() {
    if (_applicationStateMonitor) {
        _applicationStateMonitor->setApplicationStateChangedHandler(nullptr);
        _applicationStateMonitor->invalidate();
    }
    if (_pluginConnectionTimeout) _pluginConnectionTimeout->cancel();
    if (_pluginConnection) _pluginConnection->setDisconnectBlock(nullptr);
}

void TilehomeUtility::obRegister(OBRegistry& r) {
    r.def<TilehomeUtility, OBObject>("TilehomeUtility")
        .classMethod("sharedInstance", &TilehomeUtility::sharedInstance)
        .classMethod("observeWyreServer:", &TilehomeUtility::observeWyreServer)
        .classMethod("dequeueAlertWithMessage:connection:", &TilehomeUtility::dequeueAlertWithMessage_connection)
        .classMethod("registerPluginConnectionWithMessage:connection:", &TilehomeUtility::registerPluginConnectionWithMessage_connection)
        .classMethod("testLockscreenAccountSheetWithMessage:connection:", &TilehomeUtility::testLockscreenAccountSheetWithMessage_connection)
        .classMethod("testPluginAlertWithMessage:connection:", &TilehomeUtility::testPluginAlertWithMessage_connection)
        .classMethod("testBadgingWithMessage:connection:", &TilehomeUtility::testBadgingWithMessage_connection)
        .classMethod("restartApplicationWithMessage:connection:", &TilehomeUtility::restartApplicationWithMessage_connection)
        .exposed("sendPluginMessage:", &TilehomeUtility::sendPluginMessage)
        .exposed("wakeAppUsingRequest:", &TilehomeUtility::wakeAppUsingRequest)
        .exposed("resetEnabledRemoteNotificationTypes", &TilehomeUtility::resetEnabledRemoteNotificationTypes)
        .exposed("applicationStateForIdentifier:", &TilehomeUtility::applicationStateForIdentifier)
        .exposed("frontmostClientIdentifier", &TilehomeUtility::frontmostClientIdentifier)
        .exposed("isScreenLocked", &TilehomeUtility::isScreenLocked)
        .exposed("suspendFrontApplication", &TilehomeUtility::suspendFrontApplication);
}
