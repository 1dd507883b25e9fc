#include "platform/system/PSDevice.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceSetupState.h"
#include "platform/system/PSCellularRadio.h"
#include "platform/system/PSDeviceIdentity.h"
#include "platform/system/PSDeviceProperties.h"

#include <cctype>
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

namespace {
// Twelve upper-case letters and digits of the unique identifier: stable for the device.
std::string serialNumberOf(const std::string& uniqueID) {
    std::string serial;
    for (char c : uniqueID)
        if (std::isalnum(static_cast<unsigned char>(c)) && serial.size() < 12)
            serial += char(std::toupper(static_cast<unsigned char>(c)));
    return serial;
}
}  // namespace

std::string PSDevice::uniqueIdentifier() const {
    OBValue pinned = PSDeviceProperties::storedValueForKey("UniqueDeviceID");
    if (pinned.isString() && !pinned.stringValue().empty()) return pinned.stringValue();
    return PSDeviceIdentity::rootIdentifier().value_or(model().hostUUID);
}

OBValue PSDevice::propertyForKey(std::string_view key) const {
    if (OBValue stored = PSDeviceProperties::storedValueForKey(key); !stored.isNull()) return stored;
    if (key == "cellular-data") return OBValue(PSCellularRadio::sharedRadio()->isCellularDataEnabled());
    PSDeviceModel m = model();
    if (key == "DeviceClassNumber") return OBValue(m.deviceClassNumber);
    if (key == "InternalBuild") return OBValue(m.internalBuild);
    if (key == "ProductType") return OBValue(m.productType);
    if (key == "CompatibleProductType") return m.compatibleProductType.empty() ? OBValue() : OBValue(m.compatibleProductType);
    if (key == "ThinningVariantIdentifier")
        return m.thinningVariantIdentifier.empty() ? OBValue() : OBValue(m.thinningVariantIdentifier);
    if (key == "BuildVersion") return OBValue(m.buildVersion);
    if (key == "ProductVersion") return OBValue(m.systemVersion);
    if (key == "UniqueDeviceID") return OBValue(uniqueIdentifier());
    if (key == "DeviceName") return OBValue(m.modelName);
    // The name the user gave, else the model's, as a device that was never named shows it.
    if (key == "UserAssignedDeviceName") {
        std::string name = PSDeviceSetupState::userAssignedDeviceName();
        return OBValue(name.empty() ? m.modelName : name);
    }
    if (key == "SerialNumber") return OBValue(serialNumberOf(uniqueIdentifier()));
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
