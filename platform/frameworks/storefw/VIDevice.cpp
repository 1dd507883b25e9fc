#include "platform/frameworks/storefw/VIDevice.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSFreeSpace.h"
#include "platform/system/PSInstallerCapabilities.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

OB_REGISTERS(VIDevice);

namespace {

const char kGuidPath[] = "/var/mobile/Library/com.orivane.melodexstore/DeviceGUID";

bool isGuid(const std::string& text) {
    return text.size() == 40 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) && !std::islower(c); });
}

std::string newGuid() {
    std::string digits;
    while (digits.size() < 40) {
        std::string uuid = OBUUID::UUID()->UUIDString();
        for (char c : uuid)
            if (c != '-') digits.push_back(char(std::toupper(static_cast<unsigned char>(c))));
    }
    return digits.substr(0, 40);
}

}  // namespace

VIDevice* VIDevice::currentDevice() {
    static VIDevice* device = adopt(new VIDevice()).leak();
    return device;
}

std::string VIDevice::guid() {
    std::lock_guard guard(_lock);
    std::string path = OBDeviceRoot::hostPath(kGuidPath);
    if (auto kept = OBData::dataWithContentsOfFile(path)) {
        std::string text = kept->toString();
        if (isGuid(text)) return text;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::string made = newGuid();
    if (!OBData::fromString(made).writeToFile_atomically(path, true)) return std::string();
    return made;
}

uint64_t VIDevice::availableBytesAtPath(const std::string& hostPath) { return PSFreeSpace::availableBytesAtPath(hostPath); }

void VIDevice::requestFreeSpace_atPath_withOptions_completionBlock(uint64_t bytes, const OBURL* path, const OBDictionary&,
                                                                  VIFreeSpaceCompletion completion) {
    std::string hostPath = path && path->isFileURL() ? path->path() : std::string();
    obDispatchAsync(obDispatchGetGlobalQueue(), [bytes, hostPath, completion = std::move(completion)] {
        uint64_t available = hostPath.empty() ? 0 : availableBytesAtPath(hostPath);
        if (available >= bytes) return completion(true, available, nullptr);
        completion(false, available,
                   OBError::make(std::string(VIErrorDomain), VIErrorNotEnoughSpace,
                                 {{"OBLocalizedDescription", "There is not enough space on the device."},
                                  {"requestedBytes", bytes},
                                  {"availableBytes", available}}));
    });
}

bool VIDevice::checkCapabilities_withMismatches(const OBValue& capabilities, OBArray* mismatches) {
    OBValue checked = PSInstallerCapabilities::checkCapabilities(capabilities);
    if (mismatches) {
        const OBValue& names = checked[PSInstallerMismatchedCapabilitiesKey];
        *mismatches = names.isArray() ? names.array() : OBArray{};
    }
    return checked[PSInstallerCapabilitiesMatchKey].boolValue();
}

std::string VIDevice::serialNumber() const {
    OBValue serial = PSDevice::currentDevice()->propertyForKey("SerialNumber");
    return serial.isString() ? serial.string() : std::string();
}

void VIDevice::obRegister(OBRegistry& r) {
    r.def<VIDevice, OBObject>("VIDevice")
        .classMethod("currentDevice", &VIDevice::currentDevice)
        .exposed("guid", &VIDevice::guid)
        .exposed("serialNumber", &VIDevice::serialNumber);
}
