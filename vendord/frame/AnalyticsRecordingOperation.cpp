#include "vendord/frame/AnalyticsRecordingOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSMetricsBaseEvent.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSVCookieStorage.h"

OB_REGISTERS(AnalyticsRecordingOperation);

namespace {
const char kClassName[] = "AnalyticsRecordingOperation";
constexpr int64_t kDeviceUserIdentifier = -1;
}  // namespace

Ref<AnalyticsRecordingOperation> AnalyticsRecordingOperation::initWithMetricsEvents(OBArray events) {
    Ref<AnalyticsRecordingOperation> operation = adopt(new AnalyticsRecordingOperation());
    operation->_events = std::move(events);
    return operation;
}

std::string AnalyticsRecordingOperation::clientIdentifier() {
    Ref<VSVCookieStorage> cookies = VSVCookieStorage::sharedStorage();
    if (!cookies) return {};
    Ref<VSAccount> account = VSAccountStore::defaultStore()->activeAccount();
    std::string value = cookies->valueOfCookieNamed_forUserIdentifier(AnalyticsRecordingClientIdentifierCookie, account ? account->uniqueIdentifier() : 0);
    if (value.empty()) value = cookies->valueOfCookieNamed_forUserIdentifier(AnalyticsRecordingClientIdentifierCookie, kDeviceUserIdentifier);
    return value;
}

std::optional<OBDictionary> AnalyticsRecordingOperation::loadMetricsDictionary() {
    Ref<VILoadURLBagOperation> load = VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(0).get());
    Ref<VIURLBag> bag = runSubOperation(load.get()) ? load->URLBag() : nullptr;
    if (!bag) {
        VSDebugLog(1, "%@ could not load URL bag", kClassName);
        return std::nullopt;
    }
    OBValue metrics = bag->valueForKey(VSMetricsURLBagKey);
    if (!metrics.isDictionary() || metrics.dictionary().empty()) {
        VSDebugLog(1, "%@ could not get metrics dict from url bag", kClassName);
        return std::nullopt;
    }
    return metrics.dictionary();
}

void AnalyticsRecordingOperation::stampEvents(const std::string& topic, const std::string& clientId) const {
    for (const auto& value : _events) {
        Ref<VSMetricsBaseEvent> event = value.objectAs<VSMetricsBaseEvent>();
        if (!event) continue;
        event->setTopic(topic);
        if (!clientId.empty()) event->setProperty_forBodyKey(OBValue(clientId), "clientId");
        if (!_appBundleId.empty()) event->setApplicationIdentifier(_appBundleId);
    }
}

void AnalyticsRecordingOperation::run() {
    if (_events.empty()) {
        VSDebugLog(1, "%@ no events to report", kClassName);
        setSuccess(true);
        return;
    }
    std::optional<OBDictionary> metrics = loadMetricsDictionary();
    if (!metrics) {
        setSuccess(false);
        return;
    }
    stampEvents(_eventTopicOverride.empty() ? std::string(AnalyticsRecordingDefaultTopic) : _eventTopicOverride, clientIdentifier());
    _metricsController = VSMetricsController::make();
    _metricsController->setGlobalConfiguration(VSMetricsConfiguration::initWithGlobalConfiguration(*metrics).get());
    _metricsController->insertEvents_withCompletionHandler(_events, [](const Ref<OBError>& error) {
        if (error) VSDebugLog(1, "%@ failed to insert events: %@", kClassName, error->localizedDescription());
    });
    _metricsController->flushUnreportedEventsWithCompletionHandler([](const Ref<OBError>& error) {
        if (error) VSDebugLog(1, "%@ failed to flush events: %@", kClassName, error->localizedDescription());
    });
    setSuccess(true);
}

void AnalyticsRecordingOperation::obRegister(OBRegistry& r) {
    r.def<AnalyticsRecordingOperation, VIOperation>("AnalyticsRecordingOperation");
}
