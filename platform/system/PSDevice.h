#pragma once
// The device the programs run on, and its device-property query.

#include "platform/core/OBObject.h"
#include "platform/system/PSDeviceModel.h"

#include <string_view>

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
    std::string uniqueIdentifier() const { return model().hostUUID; }

    // The platform's device-property query by key ("DeviceClassNumber", "InternalBuild",
    // "ProductType", "CompatibleProductType", "BuildVersion", "ProductVersion", "UniqueDeviceID", "DeviceName",
    // "UserAssignedDeviceName", "SerialNumber");
    // null for a key it does not know.
    OBValue propertyForKey(std::string_view key) const;

    static void obRegister(OBRegistry&);

private:
    PSDevice();
    PSDeviceModel _model;
};
