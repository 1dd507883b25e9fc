#include "vendord/frame/BandletAnalyticsReportingOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/system/PSDevice.h"
#include "vendord/frame/WiFiManager.h"

#include <cmath>

OB_REGISTERS(BandletAnalyticsReportingOperation);

namespace {
const char kClassName[] = "BandletAnalyticsReportingOperation";

void setHeaderWhenKnown(VSURLRequestProperties* properties, const OBValue& value, std::string_view field) {
    std::string text = value.isString() ? value.string() : value.isInteger() ? std::to_string(value.longLongValue()) : std::string();
    if (!text.empty()) properties->setValue_forHTTPHeaderField(text, std::string(field));
}
}  // namespace

Ref<BandletAnalyticsReportingOperation> BandletAnalyticsReportingOperation::initWithController(VSBandletMetricsEventsController* controller) {
    Ref<BandletAnalyticsReportingOperation> operation = adopt(new BandletAnalyticsReportingOperation());
    // Rounded up, so the events of this second are in the report.
    operation->_insertTimestamp = static_cast<int64_t>(std::floor(OBDate::now().timeIntervalSinceReferenceDate())) + 1;
    operation->_controller = Ref<VSBandletMetricsEventsController>(controller);
    return operation;
}

Ref<VSURLRequestProperties> BandletAnalyticsReportingOperation::requestPropertiesForEvent_endpoint(const VSBandletMetricsEvent* event,
                                                                                                 const std::string& endpoint) {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setAllowedRetryCount(0);
    properties->setCachePolicy(1);
    properties->setHTTPMethod("POST");
    properties->setURLBagType(0);
    properties->setValue_forHTTPHeaderField("application/x-orivane-plist", "Content-Type");
    properties->setURLBagKey(std::string(BandletMetricsURLBagKey));
    properties->setURL(endpoint);
    properties->setTimeoutInterval(30);
    std::optional<OBData> body = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(event->financeDictionary()), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    if (body) properties->setHTTPBody(OBValue(*body));
    if (std::optional<std::string> address = WiFiManager::sharedWiFiManager()->IPAddress())
        properties->setValue_forHTTPHeaderField(*address, "X-Orivane-Client-Address");
    PSDevice* device = PSDevice::currentDevice();
    if (std::optional<std::string> variant = VSDevice::currentDevice()->thinnedApplicationVariantIdentifier())
        properties->setValue_forHTTPHeaderField(*variant, std::string(VSHTTPHeaderXOrivaneTADevice));
    setHeaderWhenKnown(properties.get(), device->propertyForKey("UniqueDeviceID"), VSHTTPHeaderXOrivaneCUID);
    if (std::optional<int64_t> dsid = event->userDSID()) setHeaderWhenKnown(properties.get(), OBValue(*dsid), VSHTTPHeaderXOrivaneDSID);
    return properties;
}

std::string BandletAnalyticsReportingOperation::loadEndpoint() {
    // Loaded here rather than by each request's bag key: in the daemon a request would ask the
    // daemon itself for the bag.
    Ref<VILoadURLBagOperation> load = VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(0).get());
    Ref<VIURLBag> bag = runSubOperation(load.get()) ? load->URLBag() : nullptr;
    Ref<OBURL> url = bag ? VSWebURLWithValue(bag->valueForKey(BandletMetricsURLBagKey)) : nullptr;
    if (!url) VSDebugLog(1, "[%@] The URL bag names no address for the reports", kClassName);
    return url ? url->absoluteString() : std::string();
}

Ref<OBError> BandletAnalyticsReportingOperation::sendEvent(const VSBandletMetricsEvent* event, const std::string& endpoint) {
    if (endpoint.empty()) return OBError::make(std::string(VIErrorDomain), VIErrorNoURL);
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(requestPropertiesForEvent_endpoint(event, endpoint).get());
    operation->setURLIsTrusted(true);
    Ref<OBError> error;
    if (runSubOperation(operation.get(), &error)) return nullptr;
    return error ? error : OBError::make(std::string(VIErrorDomain), VIErrorHTTPStatus);
}

void BandletAnalyticsReportingOperation::run() {
    if (!_controller) {
        VSDebugLog(2, "[%@] Not running report", kClassName);
        return;
    }
    VSDebugLog(2, "[%@] Running report", kClassName);
    std::vector<Ref<VSBandletMetricsEvent>> events = _controller->unreportedEventsInsertedBefore(_insertTimestamp);
    std::string endpoint = events.empty() ? std::string() : loadEndpoint();
    for (const auto& event : events) {
        if (sendEvent(event.get(), endpoint))
            _controller->markEventFailed(event.get());
        else
            _controller->markEventCompleted(event.get());
    }
    _controller->discardUnreportableEvents();
    setSuccess(true);
}

void BandletAnalyticsReportingOperation::obRegister(OBRegistry& r) {
    r.def<BandletAnalyticsReportingOperation, VIOperation>("BandletAnalyticsReportingOperation");
}
