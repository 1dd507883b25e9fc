#pragma once
// The daemon's client of the device's Wi-Fi manager: its client type tells
// the device how much the daemon needs the network (1 idle, 2 in use; the
// device's type is 1 for in use, else 0), and the device's current Wi-Fi IPv4
// address, which store requests send as the client's address.

#include "platform/core/OBObject.h"

#include <optional>
#include <string>

class OBDispatchQueue;
class OBRegistry;
class PSWiFiManagerClient;

class WiFiManager : public OBObject {
public:
    static WiFiManager* sharedWiFiManager();
    ~WiFiManager() override;

    int clientType();
    void setClientType(int type);
    // The last IPv4 address of the Wi-Fi interface; none without a Wi-Fi device or address.
    std::optional<std::string> IPAddress();

    static int _wifiClientTypeForManagerType(int type) { return type == 2 ? 1 : 0; }
    // For tests: the device client's type (-1 while there is none).
    int platformClientTypeForTesting();

    static void obRegister(OBRegistry&);

private:
    WiFiManager();
    PSWiFiManagerClient* _wifiClient();
    std::optional<std::string> _wifiInterfaceName();

    Ref<OBDispatchQueue> _dispatchQueue;
    int _clientType = 0;
    Ref<PSWiFiManagerClient> _client;
};
