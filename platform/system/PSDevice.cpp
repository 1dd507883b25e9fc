#include "platform/system/PSDevice.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSCellularRadio.h"
#include "platform/system/PSDeviceProperties.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace {

std::mutex gModelLock;

PSDeviceModel initialModel() {
    const char* kind = std::getenv("VYN_DEVICE");
    return kind && std::string(kind) == "tablet" ? PSDeviceModel::tablet() : PSDeviceModel::phone();
}

}  // namespace

PSDevice::PSDevice() : _model(initialModel()) {}

PSDevice* PSDevice::currentDevice() {
    static PSDevice* shared = new PSDevice;
    return shared;
}

PSDeviceModel PSDevice::model() const {
    std::lock_guard lock(gModelLock);
    return _model;
}

void PSDevice::setModel(PSDeviceModel model) {
    {
        std::lock_guard lock(gModelLock);
        _model = std::move(model);
    }
    OBNotificationCenter::defaultCenter()->postNotificationName_object(PSDeviceModelDidChangeNotification, this);
}

OBValue PSDevice::propertyForKey(std::string_view key) const {
    if (OBValue stored = PSDeviceProperties::storedValueForKey(key); !stored.isNull()) return stored;
    if (key == "cellular-data") return OBValue(PSCellularRadio::sharedRadio()->isCellularDataEnabled());
    PSDeviceModel m = model();
    if (key == "UserAssignedDeviceName") return OBValue(m.modelName);
    if (key == "DeviceClassNumber") return OBValue(m.deviceClassNumber);
    if (key == "InternalBuild") return OBValue(m.internalBuild);
    if (key == "ProductType") return OBValue(m.productType);
    if (key == "CompatibleProductType") return m.compatibleProductType.empty() ? OBValue() : OBValue(m.compatibleProductType);
    if (key == "BuildVersion") return OBValue(m.buildVersion);
    if (key == "ProductVersion") return OBValue(m.systemVersion);
    if (key == "UniqueDeviceID") return OBValue(m.hostUUID);
    if (key == "DeviceName") return OBValue(m.modelName);
    return OBValue();
}

OBDictionary PSDevice::propertiesForKeys(const std::vector<std::string>& keys) const {
    OBDictionary answer;
    for (const auto& key : keys)
        if (OBValue v = propertyForKey(key); !v.isNull()) answer.set(key, std::move(v));
    return answer;
}

OB_REGISTERS(PSDevice);

void PSDevice::obRegister(OBRegistry& r) {
    r.def<PSDevice, OBObject>("PSDevice")
        .classMethod("currentDevice", &PSDevice::currentDevice)
        .exposed("systemVersion", &PSDevice::systemVersion)
        .exposed("buildVersion", &PSDevice::buildVersion)
        .exposed("userInterfaceIdiom", &PSDevice::userInterfaceIdiom)
        .factory({});
}
