#include "platform/frameworks/storefw/VIDevice.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"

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

void VIDevice::obRegister(OBRegistry& r) {
    r.def<VIDevice, OBObject>("VIDevice").classMethod("currentDevice", &VIDevice::currentDevice).exposed("guid", &VIDevice::guid);
}
