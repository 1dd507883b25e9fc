#include "platform/frameworks/tradewell/VSBandletMetricsEvent.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSAccount.h"

OB_REGISTERS(VSBandletMetricsEvent);

Ref<VSBandletMetricsEvent> VSBandletMetricsEvent::initWithPersistentID_dictionary(int64_t pid, OBDictionary dictionary) {
    return adopt(new VSBandletMetricsEvent(pid, std::move(dictionary)));
}

std::optional<int64_t> VSBandletMetricsEvent::userDSID() const {
    int64_t dsid = VSAccountGetUniqueIdentifierFromValue(_dictionary["dsid"]);
    return dsid ? std::optional<int64_t>(dsid) : std::nullopt;
}

void VSBandletMetricsEvent::obRegister(OBRegistry& r) {
    r.def<VSBandletMetricsEvent, OBObject>("VSBandletMetricsEvent");
}
