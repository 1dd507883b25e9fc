/*
 * Holds the daemon's single Wi-Fi client of the device and reads the address of its interface.
 * `_clientType` and `_client` are used only on `_dispatchQueue`: the setter queues its work, and
 * the getters wait for the queue, so a read that follows a set on the same thread sees the new
 * type. The private helpers expect to be on that queue already. The device client is made on first
 * need, by a type change or an address lookup.
 */
#include "vendord/frame/WiFiManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSWiFiManagerClient.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

OB_REGISTERS(WiFiManager);

WiFiManager::WiFiManager() : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.WiFiManager")) {}
WiFiManager::~WiFiManager() = default;

WiFiManager* WiFiManager::sharedWiFiManager() {
    // The reference is given up on purpose, so the manager lives until the process ends.
    static WiFiManager* manager = adopt(new WiFiManager()).leak();
    return manager;
}

int WiFiManager::clientType() {
    int type = 0;
    obDispatchSync(_dispatchQueue.get(), [&] { type = _clientType; });
    return type;
}

void WiFiManager::setClientType(int type) {
    Ref<WiFiManager> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self, type] {
        // The type starts at 0, so setting 0 first does nothing and makes no device client.
        if (type == self->_clientType) return;
        self->_clientType = type;
        int platformType = _wifiClientTypeForManagerType(type);
        VSDebugLog(3, "%@: Set wifi client type: %d", std::string("WiFiManager"), platformType);
        if (self->_client) self->_client->setType(platformType);
        else self->_client = PSWiFiManagerClient::makeWithType(platformType);
    });
}

PSWiFiManagerClient* WiFiManager::_wifiClient() {
    if (!_client) _client = PSWiFiManagerClient::makeWithType(_wifiClientTypeForManagerType(_clientType));
    return _client.get();
}

std::optional<std::string> WiFiManager::_wifiInterfaceName() {
    std::vector<std::string> names = _wifiClient()->deviceInterfaceNames();
    // Only the first interface counts; an empty name there is treated as no Wi-Fi device.
    if (names.empty() || names.front().empty()) return std::nullopt;
    return names.front();
}

std::optional<std::string> WiFiManager::IPAddress() {
    std::optional<std::string> address;
    obDispatchSync(_dispatchQueue.get(), [&] {
        std::optional<std::string> name = _wifiInterfaceName();
        ifaddrs* list = nullptr;
        if (!name || ::getifaddrs(&list) != 0) return;
        for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
            // An interface is listed once for each address and may have an entry with none, so
            // null addresses and other families are passed over.
            if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || *name != entry->ifa_name) continue;
            char text[INET_ADDRSTRLEN] = {};
            auto* in = reinterpret_cast<sockaddr_in*>(entry->ifa_addr);
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) address = text;  // the last one found wins
        }
        ::freeifaddrs(list);
    });
    return address;
}

int WiFiManager::platformClientTypeForTesting() {
    int type = -1;
    // Unlike `_wifiClient`, this doesn't create the client, so asking leaves the state as it was.
    obDispatchSync(_dispatchQueue.get(), [&] { type = _client ? _client->type() : -1; });
    return type;
}

void WiFiManager::obRegister(OBRegistry& r) {
    r.def<WiFiManager, OBObject>("WiFiManager")
        .classMethod("sharedWiFiManager", &WiFiManager::sharedWiFiManager)
        .exposed("clientType", &WiFiManager::clientType)
        .exposed("setClientType:", &WiFiManager::setClientType);
}
