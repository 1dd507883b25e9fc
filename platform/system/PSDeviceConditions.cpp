#include "platform/system/PSDeviceConditions.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBClock.h"
#include "platform/net/OBReachability.h"
#include "platform/system/PSFreeSpace.h"
#include "platform/system/PSLockedPropertyList.h"
#include "platform/system/PSNotifyCenter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace {

std::string conditionsPath() { return OBDeviceRoot::runFolder() + "/deviceconditions"; }

PSDeviceNetwork networkNamed(std::string_view name, PSDeviceNetwork otherwise) {
    if (name == "none") return PSDeviceNetworkNone;
    if (name == "wifi") return PSDeviceNetworkWiFi;
    if (name == "cellular") return PSDeviceNetworkCellular;
    return otherwise;
}

PSDeviceNetwork systemNetwork() {
    switch (OBReachability::systemStatus()) {
    case OBReachableViaWiFi: return PSDeviceNetworkWiFi;
    case OBReachableViaWWAN: return PSDeviceNetworkCellular;
    default: return PSDeviceNetworkNone;
    }
}

OBValue storedConditions() {
    if (!OBFileManager::defaultManager()->fileExistsAtPath(conditionsPath())) return {};
    return OBPropertyListSerialization::propertyListWithContentsOfFile(conditionsPath(), 0, nullptr, nullptr);
}

// The file is a property list: {"Network", "Roaming", "ExternalPower", "ExternalPowerSince"}.
PSDeviceConditions::Snapshot load() {
    PSDeviceConditions::Snapshot s;
    OBValue stored = storedConditions();
    s.network = stored["Network"].isString() ? networkNamed(stored["Network"].string(), PSDeviceNetworkNone) : systemNetwork();
    s.roaming = stored["Roaming"].boolValue();
    s.externalPower = stored["ExternalPower"].isNull() || stored["ExternalPower"].boolValue();
    s.externalPowerSince = stored["ExternalPowerSince"].doubleValue();
    return s;
}

bool change(const std::function<void(PSDeviceConditions::Snapshot&)>& edit) {
    PSDeviceConditions::Snapshot s = load();
    edit(s);
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::runFolder(), true);
    // Edited under the file's lock and written whole, so a reader never sees half of it and the radio's
    // keys, which share the file, stay.
    bool ok = PSLockedPropertyList::update(conditionsPath(), [&](OBDictionary& stored) {
        stored.set("Network", PSDeviceConditions::networkName(s.network));
        stored.set("Roaming", s.roaming);
        stored.set("ExternalPower", s.externalPower);
        stored.set("ExternalPowerSince", s.externalPowerSince);
        return true;
    });
    if (ok) PSNotifyCenter::shared()->post(PSDeviceConditionsDidChangeNotification);
    return ok;
}

// A free-space pin in words: decimal bytes, nothing else.
std::optional<uint64_t> freeSpaceBytes(std::string_view value) {
    if (value.empty() || value.size() > 19) return std::nullopt;
    uint64_t bytes = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        bytes = bytes * 10 + uint64_t(c - '0');
    }
    return bytes;
}

}  // namespace

PSDeviceConditions::Snapshot PSDeviceConditions::current() { return load(); }

std::optional<PSDeviceNetwork> PSDeviceConditions::pinnedNetwork() {
    OBValue stored = storedConditions();
    if (!stored["Network"].isString()) return std::nullopt;
    return networkNamed(stored["Network"].string(), PSDeviceNetworkNone);
}

bool PSDeviceConditions::setNetwork(PSDeviceNetwork network) {
    return change([network](Snapshot& s) { s.network = network; });
}

bool PSDeviceConditions::setRoaming(bool roaming) {
    return change([roaming](Snapshot& s) { s.roaming = roaming; });
}

bool PSDeviceConditions::setExternalPower(bool on) {
    double now = OBClock::shared().now();
    return change([on, now](Snapshot& s) {
        if (on && !s.externalPower) s.externalPowerSince = now;
        s.externalPower = on;
    });
}

const char* PSDeviceConditions::networkName(PSDeviceNetwork network) {
    switch (network) {
    case PSDeviceNetworkWiFi: return "wifi";
    case PSDeviceNetworkCellular: return "cellular";
    default: return "none";
    }
}

bool PSDeviceConditions::isSetting(std::string_view what, std::string_view value) {
    if (what == "freespace") return value == "off" || freeSpaceBytes(value).has_value();
    if (what == "network") return value == "none" || value == "wifi" || value == "cellular";
    return (what == "roaming" || what == "power") && (value == "on" || value == "off");
}

bool PSDeviceConditions::applySetting(std::string_view what, std::string_view value) {
    if (!isSetting(what, value)) return false;
    if (what == "freespace") return PSFreeSpace::setOverrideBytes(value == "off" ? std::nullopt : freeSpaceBytes(value));
    if (what == "network") return setNetwork(networkNamed(value, PSDeviceNetworkNone));
    return what == "roaming" ? setRoaming(value == "on") : setExternalPower(value == "on");
}
