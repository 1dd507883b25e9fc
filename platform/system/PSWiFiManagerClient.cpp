#include "platform/system/PSWiFiManagerClient.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSLockedPropertyList.h"

#include <algorithm>
#include <filesystem>

OB_REGISTERS(PSWiFiManagerClient);

namespace {

std::string settingPath() { return OBDeviceRoot::runFolder() + "/wifi"; }

// Interfaces the kernel marks as wireless, by name.
std::vector<std::string> wirelessInterfaces() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec))
        if (std::filesystem::exists(entry.path() / "wireless", ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

Ref<PSWiFiManagerClient> PSWiFiManagerClient::makeWithType(int type) {
    Ref<PSWiFiManagerClient> client = adopt(new PSWiFiManagerClient());
    client->_type = type;
    return client;
}

int PSWiFiManagerClient::type() const {
    std::lock_guard lock(_lock);
    return _type;
}

void PSWiFiManagerClient::setType(int type) {
    std::lock_guard lock(_lock);
    _type = type;
}

std::vector<std::string> PSWiFiManagerClient::deviceInterfaceNames() const {
    std::string named = PSLockedPropertyList::read(settingPath())["Interface"].string();
    if (!named.empty()) return {named};
    return wirelessInterfaces();
}

bool PSWiFiManagerClient::setWiFiInterfaceSetting(const std::string& interfaceName) {
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::runFolder(), true);
    return PSLockedPropertyList::update(settingPath(), [&](OBDictionary& stored) {
        if (interfaceName.empty()) stored.erase("Interface");
        else stored.set("Interface", OBValue(interfaceName));
        return true;
    });
}

void PSWiFiManagerClient::obRegister(OBRegistry& r) {
    r.def<PSWiFiManagerClient, OBObject>("PSWiFiManagerClient")
        .exposed("type", &PSWiFiManagerClient::type)
        .exposed("setType:", &PSWiFiManagerClient::setType);
}
