#include "platform/frameworks/tradewell/VSVPlayActivityEvent.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VSVPlayActivityEvent);

namespace {
bool readInteger(const OBDictionary& d, const char* key, auto& out) {
    const OBValue* v = d.find(key);
    if (!v) return true;
    if (!v->isInteger()) return false;
    out = static_cast<std::remove_reference_t<decltype(out)>>(v->longLongValue());
    return true;
}

bool readReal(const OBDictionary& d, const char* key, double& out) {
    const OBValue* v = d.find(key);
    if (!v) return true;
    if (!v->isInteger() && !v->isReal()) return false;
    out = v->doubleValue();
    return true;
}

bool readText(const OBDictionary& d, const char* key, std::string& out) {
    const OBValue* v = d.find(key);
    if (!v) return true;
    if (!v->isString() || v->string().size() > VSVPlayActivityEventMaximumTextLength) return false;
    out = v->string();
    return true;
}
}  // namespace

Ref<VSVPlayActivityEvent> VSVPlayActivityEvent::make() { return adopt(new VSVPlayActivityEvent()); }

Ref<VSVPlayActivityEvent> VSVPlayActivityEvent::initWithWyreDictionary(const OBDictionary& d) {
    Ref<VSVPlayActivityEvent> e = make();
    bool ok = readInteger(d, "persistentID", e->persistentID) && readInteger(d, "storeAccountID", e->storeAccountID) &&
              readInteger(d, "storeID", e->storeID) && readInteger(d, "eventType", e->eventType) && readReal(d, "eventDate", e->eventDate) &&
              readReal(d, "itemStartTime", e->itemStartTime) && readReal(d, "itemEndTime", e->itemEndTime) &&
              readText(d, "containerID", e->containerID) && readText(d, "featureName", e->featureName);
    return ok ? e : nullptr;
}

OBDictionary VSVPlayActivityEvent::wyreDictionary() const {
    OBDictionary d{{"persistentID", persistentID}, {"storeAccountID", storeAccountID}, {"storeID", storeID},
                   {"eventType", eventType},       {"eventDate", eventDate},           {"itemStartTime", itemStartTime},
                   {"itemEndTime", itemEndTime}};
    if (!containerID.empty()) d.set("containerID", containerID);
    if (!featureName.empty()) d.set("featureName", featureName);
    return d;
}

std::vector<Ref<VSVPlayActivityEvent>> VSVPlayActivityEvent::eventsWithWyreArray(const OBValue& array) {
    std::vector<Ref<VSVPlayActivityEvent>> events;
    if (!array.isArray()) return events;
    for (const OBValue& element : array.array())
        if (element.isDictionary())
            if (Ref<VSVPlayActivityEvent> event = initWithWyreDictionary(element.dictionary())) events.push_back(std::move(event));
    return events;
}

OBArray VSVPlayActivityEvent::wyreArrayWithEvents(const std::vector<Ref<VSVPlayActivityEvent>>& events) {
    OBArray array;
    array.reserve(events.size());
    for (const auto& event : events) array.emplace_back(event->wyreDictionary());
    return array;
}

void VSVPlayActivityEvent::obRegister(OBRegistry& r) {
    r.def<VSVPlayActivityEvent, OBObject>("VSVPlayActivityEvent").factory([] { return Ref<OBObject>(make()); });
}
