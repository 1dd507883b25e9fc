#pragma once
// The daemon's client of the platform's Wi-Fi manager: its client type tells
// the platform how much the daemon needs the network (1 background, 2 in use).

#include "platform/core/OBObject.h"

#include <atomic>

class OBRegistry;

class WiFiManager : public OBObject {
public:
    static WiFiManager* sharedManager();
    int64_t clientType() const noexcept { return _clientType.load(); }
    void setClientType(int64_t type) { _clientType = type; }

    static void obRegister(OBRegistry&);

private:
    WiFiManager() = default;
    std::atomic<int64_t> _clientType{0};
};
