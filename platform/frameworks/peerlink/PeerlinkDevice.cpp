#include "PeerlinkDevice.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/peerlink/PeerlinkService.h"

OB_REGISTERS(PeerlinkDevice);

Ref<PeerlinkDevice> PeerlinkDevice::make(std::string name, std::string uniqueID, bool active) {
    return adopt(new PeerlinkDevice(std::move(name), std::move(uniqueID), active));
}

std::string PeerlinkCopyIDForDevice(const PeerlinkDevice* device) {
    return device ? std::string(PeerlinkDeviceDestinationPrefix) + device->uniqueID() : std::string();
}

void PeerlinkDevice::obRegister(OBRegistry& r) {
    r.def<PeerlinkDevice, OBObject>("PeerlinkDevice")
        .ivar("_name", &PeerlinkDevice::_name)
        .ivar("_uniqueID", &PeerlinkDevice::_uniqueID)
        .exposed("isActive", &PeerlinkDevice::isActive);
}
