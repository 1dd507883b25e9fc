#pragma once
// The device the programs run on, and its device-property query.

#include "platform/core/OBObject.h"
#include "platform/system/PSDeviceModel.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

// Posted on the default notification centre when a test switches the model.
inline constexpr std::string_view PSDeviceModelDidChangeNotification = "PSDeviceModelDidChangeNotification";

class PSDevice : public OBObject {
public:
    static PSDevice* currentDevice();

    PSDeviceModel model() const;
    void setModel(PSDeviceModel model);

    PSDeviceIdiom userInterfaceIdiom() const { return model().idiom; }
    std::string systemVersion() const { return model().systemVersion; }
    std::string buildVersion() const { return model().buildVersion; }
    // The identifier pinned for the root ("UniqueDeviceID" of its device properties), else the root's
    // own (PSDeviceIdentity), else the model's.
    std::string uniqueIdentifier() const;

    // The platform's device-property query by key: a value set for the root (PSDeviceProperties) wins;
    // else the model's ("DeviceClassNumber", "InternalBuild", "ProductType", "CompatibleProductType",
    // "BuildVersion", "ProductVersion", "UniqueDeviceID", "DeviceName", "UserAssignedDeviceName",
    // "SerialNumber"), the radio's "cellular-data"; null for a key nothing knows
    // ("InternationalMobileEquipmentIdentity" until set).
    OBValue propertyForKey(std::string_view key) const;
    // One query of several keys; keys without a value are left out.
    OBDictionary propertiesForKeys(const std::vector<std::string>& keys) const;

    static void obRegister(OBRegistry&);

private:
    PSDevice();
    PSDeviceModel _model;
};
