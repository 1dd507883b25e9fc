/*
 * Converts a page's metrics event to and from a dictionary. Both directions use the same key
 * constants, so what copyWyreEncoding writes is what initWithWyreEncoding looks up.
 */
#include "platform/frameworks/tradewell/VSMetricsPageEvent.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSMetricsPageEvent);

namespace {
const char kPageURL[] = "pageUrl";
const char kRequestStart[] = "requestStartTime";
const char kResponseStart[] = "responseStartTime";
const char kResponseEnd[] = "responseEndTime";
const char kApplicationInstance[] = "xpAppInstance";
const char kServerTiming[] = "serverTiming";
}  // namespace

Ref<VSMetricsPageEvent> VSMetricsPageEvent::make(Fields fields) {
    Ref<VSMetricsPageEvent> event = adopt(new VSMetricsPageEvent());
    event->_fields = std::move(fields);
    return event;
}

Ref<VSMetricsPageEvent> VSMetricsPageEvent::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    // The values are matched to Fields by position. The three times are all doubles, so swapping
    // two of them would compile and silently mix them up.
    return make({encoding[kPageURL].string(), encoding[kRequestStart].doubleValue(), encoding[kResponseStart].doubleValue(),
                 encoding[kResponseEnd].doubleValue(), encoding[kApplicationInstance].string(), encoding[kServerTiming].string()});
}

OBValue VSMetricsPageEvent::copyWyreEncoding() const {
    OBDictionary encoding{{kPageURL, _fields.pageURL},
                          {kRequestStart, _fields.requestStartTime},
                          {kResponseStart, _fields.responseStartTime},
                          {kResponseEnd, _fields.responseEndTime}};
    // The address and the three times are written even when empty or 0, but the server's two
    // strings only when present: an event with an application instance and no timing has five
    // keys.
    if (!_fields.serverApplicationInstance.empty()) encoding.set(kApplicationInstance, _fields.serverApplicationInstance);
    if (!_fields.serverTiming.empty()) encoding.set(kServerTiming, _fields.serverTiming);
    return OBValue(encoding);
}

void VSMetricsPageEvent::obRegister(OBRegistry& r) { r.def<VSMetricsPageEvent, OBObject>("VSMetricsPageEvent").factory({}); }
