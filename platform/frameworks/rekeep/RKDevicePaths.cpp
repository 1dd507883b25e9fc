#include "platform/frameworks/rekeep/RKDevicePaths.h"

#include "platform/core/OBData.h"
#include "platform/frameworks/rekeep/RKLog.h"
#include "platform/system/PSDevice.h"

#include <cctype>

std::string RKDeviceUDID_Legacy() {
    return OBData::fromString(PSDevice::currentDevice()->uniqueIdentifier()).sha1Digest().hexadecimalString();
}

std::string RKDeviceClass() {
    std::string type = PSDevice::currentDevice()->model().productType;
    size_t end = type.size();
    while (end > 0 && (std::isdigit(static_cast<unsigned char>(type[end - 1])) || type[end - 1] == ',')) --end;
    return type.substr(0, end);
}

std::string RKGetRestoreDir() { return "/var/mobile/Library/Rekeep/Restore"; }
std::string RKGetIncompleteRestoreDir() { return "/var/mobile/Library/Rekeep/Restore.incomplete"; }
std::string RKGetCacheDir() { return "/var/mobile/Library/Caches/Rekeep"; }

void RKLogDeviceProperties() {
    constexpr const char* kFile = "RKDevicePaths";
    constexpr const char* kFunction = "RKLogDeviceProperties";
    PSDevice* device = PSDevice::currentDevice();
    RK_LOG_DEFAULT(kFile, kFunction, "DeviceClass: %@", RKDeviceClass());
    RK_LOG_DEFAULT(kFile, kFunction, "ProductType: %@", device->model().productType);
    RK_LOG_DEFAULT(kFile, kFunction, "ProductVersion: %@", device->systemVersion());
    RK_LOG_DEFAULT(kFile, kFunction, "BuildVersion: %@", device->buildVersion());
    RK_LOG_DEFAULT(kFile, kFunction, "UniqueDeviceID: %@", RKDeviceUDID_Legacy());
}
