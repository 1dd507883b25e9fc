#include "platform/frameworks/rekeep/RKDevicePaths.h"

#include "platform/core/OBData.h"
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
