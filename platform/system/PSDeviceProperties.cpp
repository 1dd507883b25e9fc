#include "platform/system/PSDeviceProperties.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceServiceState.h"
#include "platform/system/PSNotifyCenter.h"

#include <cctype>

namespace {
const PSDeviceServiceState& state() {
    static const PSDeviceServiceState s("/var/db/vyn/DeviceProperties.plist", "com.orivane.deviceproperty.changed");
    return s;
}
}  // namespace

OBValue PSDeviceProperties::storedValueForKey(std::string_view key) {
    OBDictionary all = state().read();
    const OBValue* found = all.find(key);
    return found ? *found : OBValue();
}

OBDictionary PSDeviceProperties::allStoredValues() { return state().read(); }

bool PSDeviceProperties::isValidKey(std::string_view key) {
    if (key.empty() || key.size() > 128) return false;
    for (unsigned char c : key)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

std::string PSDeviceProperties::notificationNameForKey(std::string_view key) {
    return std::string(PSDevicePropertyDidChangeNotificationPrefix) + std::string(key);
}

bool PSDeviceProperties::setValue_forKey(const OBValue& value, std::string_view key) {
    if (!isValidKey(key)) return false;
    bool changed = false;
    bool ok = state().update([&](OBDictionary& all) {
        const OBValue* old = all.find(key);
        if (value.isNull()) changed = all.erase(key);
        else if (!old || !(*old == value)) changed = (all.set(std::string(key), value), true);
        return changed;
    });
    if (ok && changed) PSNotifyCenter::shared()->post(notificationNameForKey(key));
    return ok;
}

OB_REGISTERS(PSDeviceProperties);

void PSDeviceProperties::obRegister(OBRegistry& r) {
    r.def<PSDeviceProperties, OBObject>("PSDeviceProperties").factory(nullptr);
}
