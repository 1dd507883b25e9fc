#pragma once
// The store framework's facts of the device its requests send: the device's
// store identifier ("X-Guid"), made once per device root and kept in the
// root, so every program of the device sends the same one.

#include "platform/core/OBObject.h"

#include <mutex>
#include <string>

class OBRegistry;

class VIDevice : public OBObject {
public:
    static VIDevice* currentDevice();

    // 40 upper-case hexadecimal digits; "" when the root has none and none can be kept there.
    std::string guid();

    static void obRegister(OBRegistry&);

private:
    VIDevice() = default;
    std::mutex _lock;
};
