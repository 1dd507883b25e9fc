#include "vendord/frame/MetricsController.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSMetricsController.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "vendord/frame/AnalyticsReportingOperation.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/WyreClient.h"

OB_REGISTERS(MetricsController);

namespace {
const char kClassName[] = "MetricsController";
// How the daemon's own events name their client.
const char kDaemonClient[] = "com.orivane.vendord";
constexpr uint64_t kMaximumQueuedReports = 4;

Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain)); }

bool entitled(VSWyreChannel* connection) {
    return VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) ||
           VSWyreConnectionHasEntitlement(connection, kVSMelodexStoreEntitlementMetrics);
}

std::string clientIdentifierOf(VSWyreChannel* connection) { return WyreClient::initWithInputConnection(connection)->clientIdentifier(); }
}  // namespace

MetricsController::MetricsController(Ref<VSMetricsEventController> controller)
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.MetricsController")), _eventController(std::move(controller)) {
    if (_eventController) _eventController->setGlobalConfiguration(OBDictionary{{"disabled", false}, {"sendDisabled", false}});
}

MetricsController* MetricsController::sharedInstance() {
    static MetricsController* shared = [] {
        MetricsController* made = adopt(new MetricsController(VSMetricsEventController::make())).leak();
        made->takeInProcessMessages();
        return made;
    }();
    return shared;
}

void MetricsController::takeInProcessMessages() {
    Weak<MetricsController> weak(this);
    VSMetricsController::setInProcessHandler([weak](int64_t number, const OBArray& summaries) -> OBDictionary {
        Ref<MetricsController> self = weak.lock();
        if (!self) return OBDictionary{{"0", VSErrorUnknown}};
        if (number == VSMetricsInsertEventsMessage) return self->_insertEvents_clientIdentifier(OBValue(summaries), kDaemonClient);
        return self->_reportEventsForClient(kDaemonClient);
    });
}

Ref<MetricsController> MetricsController::initWithEventController(VSMetricsEventController* controller) {
    return adopt(new MetricsController(Ref<VSMetricsEventController>(controller)));
}

void MetricsController::observeWyreServer(VSWyreServer* server) {
    server->addObserver_selector_forMessage(this, obSel("getInternalSettingsWithMessage:connection:"), 131);
    server->addObserver_selector_forMessage(this, obSel("insertEventWithMessage:connection:"), 114);
    server->addObserver_selector_forMessage(this, obSel("reportEventsWithMessage:connection:"), 118);
    server->addObserver_selector_forMessage(this, obSel("setInternalSettingsWithMessage:connection:"), 132);
}

bool MetricsController::reply(VSWyreMessage* message, VSWyreChannel* connection, const OBDictionary& values) const {
    Ref<VSWyreMessage> answer = message->createReply();
    if (!answer) return false;
    for (const auto& [key, value] : values) VSWyreDictionarySetObject(answer.get(), key, value);
    return connection->sendMessage(answer.get());
}

bool MetricsController::refuseUnentitled(VSWyreMessage* message, VSWyreChannel* connection) const {
    if (entitled(connection)) return false;
    VSDebugLog(0, "[%@] Connection refused because entitlements are missing", kClassName);
    reply(message, connection, OBDictionary{{"0", VSErrorNotEntitled}, {"1", OBValue(VSError(VSErrorNotEntitled))}});
    return true;
}

void MetricsController::getInternalSettingsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!refuseUnentitled(message, connection)) reply(message, connection, _internalSettings());
}

void MetricsController::insertEventWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (refuseUnentitled(message, connection)) return;
    OBValue summaries = VSWyreDictionaryCopyObjectWithClass(message, "1", "OBArray");
    reply(message, connection, _insertEvents_clientIdentifier(summaries, clientIdentifierOf(connection)));
}

void MetricsController::reportEventsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (!refuseUnentitled(message, connection)) reply(message, connection, _reportEventsForClient(clientIdentifierOf(connection)));
}

void MetricsController::setInternalSettingsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    if (refuseUnentitled(message, connection)) return;
    _setInternalSettings(VSWyreDictionaryCopyObjectWithClass(message, "1", "OBDictionary"));
    reply(message, connection, {});
}

OBDictionary MetricsController::_insertEvents_clientIdentifier(const OBValue& summaries, const std::string& client) {
    const OBArray& events = summaries.isArray() ? summaries.array() : OBArray{};
    VSDebugLog(2, "[%@] Insert Events received through Wyre: %d requested by [%@]", kClassName, int(events.size()), client);
    Ref<OBError> error;
    bool stored = false;
    if (events.size() > MetricsMaximumEventsPerMessage)
        error = VSError(VSErrorInvalidArgument, "too many events in one message");
    else
        stored = _eventController->insertEventSummaries_error(events, &error);
    if (stored) return OBDictionary{{"0", int64_t(0)}};
    if (!error) error = VSError(VSErrorUnknown);
    return OBDictionary{{"0", error->code()}, {"1", OBValue(error)}};
}

OBDictionary MetricsController::_reportEventsForClient(const std::string& client) {
    Ref<MetricsController> self(this);
    obDispatchSync(_dispatchQueue.get(), [&] {
        if (_backoffRetryTimer) {
            VSDebugLog(1, "[%@] Ignore report event for request during backoff for client: %@", kClassName, client);
            return;
        }
        VSDebugLog(2, "[%@] Report Events requested by [%@]", kClassName, client);
        obDispatchAsync(_dispatchQueue.get(), [self] { self->_reportEvents(); });
    });
    return OBDictionary{{"0", int64_t(0)}};
}

OBDictionary MetricsController::_internalSettings() {
    Ref<OBUserDefaults> defaults = storeDefaults();
    defaults->synchronize();
    OBValue value = defaults->objectForKey(VSVMetricsInternalSettingReportingFrequency);
    if (value.isNull()) return {};
    return OBDictionary{{std::string(VSVMetricsInternalSettingReportingFrequency), value}};
}

void MetricsController::_setInternalSettings(const OBValue& settings) {
    if (!settings.isDictionary()) return;
    const OBDictionary& values = settings.dictionary();
    std::string key(VSVMetricsInternalSettingReportingFrequency);
    Ref<OBUserDefaults> defaults = storeDefaults();
    if (const OBValue* value = values.find(key)) defaults->setObject(*value, key);  // a null removes it
    defaults->synchronize();
}

VIOperationQueue* MetricsController::operationQueue() {
    if (!_operationQueue) {
        _operationQueue = VIOperationQueue::make("com.orivane.vendord.MetricsController.report");
        _operationQueue->setMaxConcurrentOperationCount(1);
        _operationQueue->setAdjustsMaxConcurrentOperationCount(false);
        Daemon::daemon()->addKeepAliveOperationQueue(_operationQueue.get());
    }
    return _operationQueue.get();
}

void MetricsController::_reportEvents() {
    VIOperationQueue* queue = operationQueue();
    if (queue->operationCount() >= kMaximumQueuedReports) {
        VSDebugLog(2, "[%@] ignoring request to report events, since there already are %@ operations queued", kClassName, int64_t(3));
        return;
    }
    Ref<AnalyticsReportingOperation> operation = AnalyticsReportingOperation::initWithController(_eventController.get());
    Ref<MetricsController> self(this);
    operation->setFinishBlock([self](bool backOff) {
        obDispatchAsync(self->_dispatchQueue.get(), [self, backOff] {
            if (backOff)
                self->_scheduleBackoffRetry();
            else
                self->_cancelBackoffRetry();
        });
    });
    queue->addOperation(operation.get());
}

void MetricsController::_scheduleBackoffRetry() {
    if (_backoffRetryCount >= MetricsMaximumBackoffRetries) {
        VSDebugLog(0, "[%@] Giving up after %ld retries", kClassName, _backoffRetryCount + 1);
        _cancelBackoffRetry();
        return;
    }
    int64_t minutes = int64_t(2) << _backoffRetryCount;
    VSDebugLog(2, "[%@] Scheduling backoff retry in %ld minutes", kClassName, minutes);
    // A new generation cancels any armed timer: an old one that fires finds it is not current.
    uint64_t generation = ++_timerGeneration;
    _backoffRetryTimer = generation;
    ++_backoffRetryCount;
    Ref<MetricsController> self(this);
    obDispatchAfterSeconds(double(minutes * 60), _dispatchQueue.get(), [self, generation] {
        if (self->_backoffRetryTimer != generation) return;
        self->_reportEvents();
        self->_backoffRetryTimer.reset();
    });
}

void MetricsController::_cancelBackoffRetry() {
    _backoffRetryTimer.reset();
    _backoffRetryCount = 0;
}

int64_t MetricsController::backoffRetryCountForTesting() {
    int64_t count = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { count = _backoffRetryCount; });
    return count;
}

bool MetricsController::isBackingOffForTesting() {
    bool backingOff = false;
    obDispatchSync(_dispatchQueue.get(), [&] { backingOff = _backoffRetryTimer.has_value(); });
    return backingOff;
}

void MetricsController::obRegister(OBRegistry& r) {
    using M = MetricsController;
    r.def<M, OBObject>("MetricsController")
        .classMethod("sharedInstance", &M::sharedInstance)
        .exposed("observeWyreServer:", &M::observeWyreServer)
        .exposed("getInternalSettingsWithMessage:connection:", &M::getInternalSettingsWithMessage_connection)
        .exposed("insertEventWithMessage:connection:", &M::insertEventWithMessage_connection)
        .exposed("reportEventsWithMessage:connection:", &M::reportEventsWithMessage_connection)
        .exposed("setInternalSettingsWithMessage:connection:", &M::setInternalSettingsWithMessage_connection);
}
