#pragma once
// One report of the paired wrist device's metrics: every unreported event
// inserted before the operation was made is posted, one request each, as an
// XML property list to the URL bag's "bandlet-metrics-api-endpoint"; a sent
// event is marked completed, a failed one failed, and the event store then
// discards what can no longer be reported.

#include "platform/core/OBError.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSBandletMetricsEventsController.h"

#include <string>
#include <string_view>

class OBRegistry;
class VSURLRequestProperties;

inline constexpr std::string_view BandletMetricsURLBagKey = "bandlet-metrics-api-endpoint";

class BandletAnalyticsReportingOperation : public VIOperation {
public:
    static Ref<BandletAnalyticsReportingOperation> initWithController(VSBandletMetricsEventsController* controller);

    VSBandletMetricsEventsController* controller() const noexcept { return _controller.get(); }
    int64_t insertTimestamp() const noexcept { return _insertTimestamp; }
    // The request that sends the event (its URL set when the bag named a web address).
    static Ref<VSURLRequestProperties> requestPropertiesForEvent_endpoint(const VSBandletMetricsEvent* event, const std::string& endpoint);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    BandletAnalyticsReportingOperation() = default;
    // The bag's web address for the reports; "" (logged) without one.
    std::string loadEndpoint();
    Ref<OBError> sendEvent(const VSBandletMetricsEvent* event, const std::string& endpoint);

    int64_t _insertTimestamp = 0;
    Ref<VSBandletMetricsEventsController> _controller;
};
