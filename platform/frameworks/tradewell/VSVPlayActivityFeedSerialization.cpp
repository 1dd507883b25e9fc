#include "platform/frameworks/tradewell/VSVPlayActivityFeedSerialization.h"

#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(VSVPlayActivityFeedSerialization);

namespace {
// Seconds between 1970 and 2001: the feed counts time from 1970, in milliseconds.
constexpr double kReferenceDateOffset = 978307200;

int64_t milliseconds(double seconds) { return static_cast<int64_t>(std::llround(seconds * 1000)); }
}  // namespace

Ref<VSVPlayActivityFeedSerialization> VSVPlayActivityFeedSerialization::make() { return adopt(new VSVPlayActivityFeedSerialization()); }

const std::vector<std::string>& VSVPlayActivityFeedSerialization::defaultOverrideHTTPHeaderFields() {
    static const std::vector<std::string> fields = {"User-Agent", "X-Orivane-Store-Front"};
    return fields;
}

OBValue VSVPlayActivityFeedSerialization::propertyListObjectWithPlayActivityEvent(const VSVPlayActivityEvent* event) const {
    if (!event || event->storeID == 0) return {};
    OBDictionary entry{{"store-id", std::to_string(event->storeID)},
                       {"event-type", event->eventType},
                       {"event-date-in-milliseconds", milliseconds(event->eventDate + kReferenceDateOffset)},
                       {"start-position-in-milliseconds", milliseconds(event->itemStartTime)},
                       {"end-position-in-milliseconds", milliseconds(event->itemEndTime)},
                       {"persistent-id", event->persistentID}};
    if (!event->containerID.empty()) entry.set("container-id", event->containerID);
    if (!event->featureName.empty()) entry.set("feature-name", event->featureName);
    if (_storeFront) entry.set("store-front-id", *_storeFront);
    return OBValue(std::move(entry));
}

void VSVPlayActivityFeedSerialization::obRegister(OBRegistry& r) {
    r.def<VSVPlayActivityFeedSerialization, OBObject>("VSVPlayActivityFeedSerialization").factory([] { return Ref<OBObject>(make()); });
}
