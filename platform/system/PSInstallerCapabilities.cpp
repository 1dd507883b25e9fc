#include "platform/system/PSInstallerCapabilities.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"

#include <optional>
#include <utility>
#include <vector>

OB_REGISTERS(PSInstallerCapabilities);

namespace {

constexpr const char* kEveryModel[] = {"wifi", "arm64", "still-camera", "microphone", "accelerometer",
                                       "bluetooth-le", "location-services"};
constexpr const char* kPhoneOnly[] = {"telephony", "sms", "gps"};

using Requirements = std::vector<std::pair<std::string, bool>>;

// The names asked for and whether each must be present; none when the shape is wrong.
std::optional<Requirements> requirementsOf(const OBValue& capabilities) {
    Requirements requirements;
    if (capabilities.isDictionary()) {
        for (const auto& [name, value] : capabilities.dictionary()) {
            if (!value.isNumber()) return std::nullopt;
            requirements.emplace_back(name, value.boolValue());
        }
    } else if (capabilities.isArray()) {
        for (const OBValue& name : capabilities.array()) {
            if (!name.isString()) return std::nullopt;
            requirements.emplace_back(name.string(), true);
        }
    } else {
        return std::nullopt;
    }
    return requirements;
}

}  // namespace

OBDictionary PSInstallerCapabilities::deviceCapabilities() {
    OBDictionary capabilities;
    for (const char* name : kEveryModel) capabilities.set(name, true);
    bool phone = !PSDevice::currentDevice()->model().isPad();
    for (const char* name : kPhoneOnly) capabilities.set(name, phone);
    OBValue overrides = OBPropertyListSerialization::propertyListWithContentsOfFile(
        OBDeviceRoot::hostPath("/etc/vyn/DeviceCapabilities.plist"), 0, nullptr, nullptr);
    if (overrides.isDictionary())
        for (const auto& [name, value] : overrides.dictionary())
            if (value.isBool()) capabilities.set(name, value.boolValue());
    return capabilities;
}

OBValue PSInstallerCapabilities::checkCapabilities(const OBValue& capabilities) {
    std::optional<Requirements> requirements = requirementsOf(capabilities);
    if (!requirements) return OBValue();
    OBDictionary device = deviceCapabilities();
    OBArray mismatched;
    for (const auto& [name, present] : *requirements)
        if (device[name].boolValue() != present) mismatched.push_back(name);
    return OBValue(OBDictionary{{std::string(PSInstallerCapabilitiesMatchKey), mismatched.empty()},
                                {std::string(PSInstallerMismatchedCapabilitiesKey), mismatched}});
}

void PSInstallerCapabilities::obRegister(OBRegistry& r) {
    r.def<PSInstallerCapabilities, OBObject>("PSInstallerCapabilities")
        .classMethod("checkCapabilities:", &PSInstallerCapabilities::checkCapabilities);
}
