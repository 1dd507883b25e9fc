#pragma once
// A program's client of the device's Wi-Fi manager: its type tells the device
// how much the program needs the network (0 background, 1 in use), and its
// devices are the device's wireless interfaces — the one the device-state
// setting names (tests, devices without a radio of their own), else every
// interface the system marks as wireless.

#include "platform/core/OBObject.h"

#include <mutex>
#include <string>
#include <vector>

class OBRegistry;

class PSWiFiManagerClient : public OBObject {
public:
    static Ref<PSWiFiManagerClient> makeWithType(int type);

    int type() const;
    void setType(int type);
    // The interface names of the Wi-Fi devices, in order.
    std::vector<std::string> deviceInterfaceNames() const;

    // The device-state setting: the interface that stands for the Wi-Fi device ("" clears it).
    static bool setWiFiInterfaceSetting(const std::string& interfaceName);

    static void obRegister(OBRegistry&);

private:
    PSWiFiManagerClient() = default;
    mutable std::mutex _lock;
    int _type = 0;
};
