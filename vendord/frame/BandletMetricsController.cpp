#include "vendord/frame/BandletMetricsController.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/tradewell/VSBandletMetricsEventsController.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/frame/BackgroundTaskRequest.h"
#include "vendord/frame/BandletAnalyticsReportingOperation.h"
#include "vendord/frame/Daemon.h"

#include <cmath>

OB_REGISTERS(BandletMetricsController);

namespace {

constexpr char kClassName[] = "BandletMetricsController";
// Another program changed the automatic-download settings, the cellular one among them.
constexpr std::string_view kAutomaticDownloadSettingsChanged = "com.orivane.vendord.AutomaticDownloadSettingsChanged";

Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain)); }

bool allowsCellular() { return storeDefaults()->boolForKey(BandletMetricsAllowCellularKey); }

}  // namespace

BandletMetricsController* BandletMetricsController::sharedInstance() {
    static BandletMetricsController* const shared = initWithEventsController(VSBandletMetricsEventsController::make()).leak();
    return shared;
}

Ref<BandletMetricsController> BandletMetricsController::initWithEventsController(Ref<VSBandletMetricsEventsController> events) {
    Ref<BandletMetricsController> controller = adopt(new BandletMetricsController());
    controller->init(std::move(events));
    return controller;
}

void BandletMetricsController::init(Ref<VSBandletMetricsEventsController> events) {
    _dispatchQueue = obDispatchQueueCreate("com.orivane.vendord.BandletMetricsController", OBDispatchQueueSerial);
    _eventsController = std::move(events);
    Weak<BandletMetricsController> weak(this);
    _taskObserver = Daemon::daemon()->addObserverForBackgroundTaskWithIdentifierPrefix_withBlock(
        std::string(BandletMetricsPublishJobPrefix), [weak](const std::string&, const OBValue& job) {
            Ref<BandletMetricsController> self = weak.lock();
            if (!self || job[PSBackgroundTaskAgentJobStatusKey].longLongValue() != PSBackgroundTaskAgentJobSatisfied) return;
            obDispatchAsync(self->_dispatchQueue.get(), [self] { self->_handleTaskEvent(); });
        });
    VSDebugLog(2, "[%@] Setting task observer: %@", kClassName, jobIdentifier());
    PSNotifyCenter::shared()->registerDispatch(kAutomaticDownloadSettingsChanged, &_settingsToken, _dispatchQueue.get(), [weak](int) {
        if (Ref<BandletMetricsController> self = weak.lock()) self->_cellularSettingChanged();
    });
    Ref<BandletMetricsController> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] { self->_scheduleTask(); });
}

BandletMetricsController::~BandletMetricsController() {
    if (_settingsToken >= 0) PSNotifyCenter::shared()->cancel(_settingsToken);
    if (_taskObserver) Daemon::daemon()->removeBackgroundTaskObserver(_taskObserver.get());
}

std::string BandletMetricsController::jobIdentifier() { return std::string(BandletMetricsPublishJobPrefix) + ".bandlet-metrics-identifier"; }

// --- message 115 ------------------------------------------------------------------------------

void BandletMetricsController::observeWyreServer(VSWyreServer* server) {
    server->addObserver_selector_forMessage(this, obSel("insertBandletEventWithMessage:connection:"), 115);
}

// An event naming an installed store application carries that application's item identifier.
OBDictionary BandletMetricsController::eventWithItemIdentifier(OBDictionary event) {
    const OBValue& bundle = event["bundleIdentifier"];
    if (!bundle.isString() || bundle.string().empty()) return event;
    OBValue item = VISoftwareMap::loadedMap()->applicationForBundleIdentifier(bundle.string())["itemIdentifier"];
    if (item.isInteger() && item.longLongValue() != 0) event.set("veskId", item);
    return event;
}

void BandletMetricsController::insertBandletEventWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    Ref<VSWyreMessage> reply = message->createReply();
    auto answer = [&](int64_t code, const Ref<OBError>& error) {
        if (!reply) return;
        reply->setValue("0", code);
        if (error) VSWyreDictionarySetObject(reply.get(), "1", OBValue(error));
        connection->sendMessage(reply.get());
    };
    if (!VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) &&
        !VSWyreConnectionHasEntitlement(connection, kVSMelodexStoreEntitlementMetrics)) {
        VSDebugLog(0, "[%@] Connection refused because entitlements are missing", kClassName);
        return answer(VSErrorNotEntitled, VSError(VSErrorNotEntitled));
    }
    std::string client = VSWyreConnectionCopyClientIdentifier(connection);
    OBValue event = VSWyreDictionaryCopyCFObjectWithClass(message, "1", "OBDictionary");
    VSDebugLog(2, "[%@] Insert Bandlet Metrics Event received through Wyre: requested by [%@]", kClassName, client);
    if (!event.isDictionary()) return answer(VSErrorUnknown, VSError(VSErrorUnknown));
    Ref<OBError> error;
    if (_eventsController->insertBandletMetricEvent_error(eventWithItemIdentifier(event.dictionary()), &error)) return answer(0, nullptr);
    if (error) return answer(error->code(), error);
    answer(VSErrorUnknown, VSError(VSErrorUnknown));
}

// --- the report job ---------------------------------------------------------------------------

void BandletMetricsController::_cellularSettingChanged() { _scheduleTask(); }

void BandletMetricsController::_scheduleTask() {
    if (_reportRunning) return VSDebugLog(3, "[%@] Not scheduling because report is running", kClassName);
    _stopBackgroundTask();
    OBValue last = storeDefaults()->objectForKey(BandletMetricsLastReportTimeKey);
    double since = last.isDate() ? std::fabs(OBClock::shared().date().timeIntervalSinceDate(last.date())) : 0;
    _startBackgroundTaskAtSecondsFromNow_window(std::max(reportInterval - since, minimumDelay), reportInterval);
}

void BandletMetricsController::_startBackgroundTaskAtSecondsFromNow_window(double delay, double window) {
    double start = OBClock::shared().now() + delay;
    Ref<BackgroundTaskRequest> request = BackgroundTaskRequest::initWithBackgroundTaskAgentJob(
        {{std::string(PSBackgroundTaskAgentJobWindowStart), OBValue(start)},
         {std::string(PSBackgroundTaskAgentJobWindowEnd), OBValue(start + window)},
         {std::string(PSBackgroundTaskAgentJobNetworkRequired), OBValue(true)},
         {std::string(PSBackgroundTaskAgentJobCellularAllowed), OBValue(allowsCellular())}});
    request->setRequestIdentifier(jobIdentifier());
    VSDebugLog(2, "[%@] Schedule timer: %@ to fire at: %@", kClassName, jobIdentifier(), OBValue(OBDate::withTimeIntervalSinceReferenceDate(start)));
    Daemon::daemon()->addBackgroundTaskWithRequest(request.get());
}

void BandletMetricsController::_stopBackgroundTask() { Daemon::daemon()->cancelBackgroundTaskWithIdentifier(jobIdentifier()); }

void BandletMetricsController::_handleTaskEvent() {
    if (_reportRunning) return VSDebugLog(3, "[%@] Ignoring request to run report - already running", kClassName);
    _reportRunning = true;
    _stopBackgroundTask();
    int64_t network = VINetworkObserver::sharedObserver()->networkType();
    if (network != 0 && (network == VSNetworkTypeWiFi || allowsCellular())) {
        Weak<BandletMetricsController> weak(this);
        return _reportEventsOnCompletion([weak] {
            Ref<BandletMetricsController> self = weak.lock();
            if (!self) return;
            obDispatchAsync(self->_dispatchQueue.get(), [self] {
                self->_reportRunning = false;
                self->_startBackgroundTaskAtSecondsFromNow_window(reportInterval, reportInterval);
            });
        });
    }
    _startBackgroundTaskAtSecondsFromNow_window(minimumDelay, retryWindow);
    _reportRunning = false;
}

void BandletMetricsController::_reportEventsOnCompletion(std::function<void()> completion) {
    Ref<OBUserDefaults> defaults = storeDefaults();
    defaults->setObject(OBValue(OBClock::shared().date()), BandletMetricsLastReportTimeKey);
    defaults->synchronize();
    Ref<BandletAnalyticsReportingOperation> operation = BandletAnalyticsReportingOperation::initWithController(_eventsController.get());
    operation->setCompletionBlock(std::move(completion));
    VIOperationQueue::mainQueue()->addOperation(operation.get());
}

void BandletMetricsController::syncForTesting(const std::function<void()>& block) { obDispatchSync(_dispatchQueue.get(), block); }

void BandletMetricsController::handleTaskEventForTesting() {
    Ref<BandletMetricsController> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] { self->_handleTaskEvent(); });
}

bool BandletMetricsController::isReportRunningForTesting() {
    bool running = false;
    syncForTesting([&] { running = _reportRunning; });
    return running;
}

void BandletMetricsController::obRegister(OBRegistry& r) {
    using C = BandletMetricsController;
    r.def<C, OBObject>("BandletMetricsController")
        .classMethod("sharedInstance", &C::sharedInstance)
        .exposed("observeWyreServer:", &C::observeWyreServer)
        .exposed("insertBandletEventWithMessage:connection:", &C::insertBandletEventWithMessage_connection);
}
