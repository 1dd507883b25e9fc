#include "platform/system/PSServiva.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSLockedPropertyList.h"

namespace {
constexpr std::string_view kEventsKey = "Events";
}

std::string PSServiva::storePath() { return OBDeviceRoot::hostPath("/var/mobile/Library/Serviva/Events.plist"); }

bool PSServiva::logEventForServiva(const OBValue& event) {
    if (!event.isArray()) return false;
    return PSLockedPropertyList::update(storePath(), [&](OBDictionary& log) {
        OBArray events = log[kEventsKey].isArray() ? log[kEventsKey].array() : OBArray();
        events.push_back(OBValue(OBDictionary{{"Event", event}, {"Date", OBValue(OBDate::now())}}));
        if (events.size() > kMaximumEvents) events.erase(events.begin(), events.end() - kMaximumEvents);
        log.set(std::string(kEventsKey), OBValue(std::move(events)));
        return true;
    });
}

OBArray PSServiva::loggedEvents() {
    OBValue events = PSLockedPropertyList::read(storePath())[kEventsKey];
    return events.isArray() ? events.array() : OBArray();
}

OB_REGISTERS(PSServiva);

void PSServiva::obRegister(OBRegistry& r) { r.def<PSServiva, OBObject>("PSServiva").factory(nullptr); }
