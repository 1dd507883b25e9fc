#include "platform/system/PSDevice.h"

#include <gtest/gtest.h>

TEST(PSDevice, ModelSwitchesBetweenPhoneAndTabletInOneTest) {
    PSDevice* device = PSDevice::currentDevice();
    PSDeviceModel saved = device->model();
    struct Case {
        PSDeviceModel model;
        PSDeviceIdiom idiom;
        int64_t deviceClass;
    };
    const Case cases[] = {{PSDeviceModel::phone(), PSDeviceIdiomPhone, 1},
                          {PSDeviceModel::tablet(), PSDeviceIdiomPad, 3},
                          {PSDeviceModel::phone(), PSDeviceIdiomPhone, 1}};
    for (const auto& c : cases) {
        device->setModel(c.model);
        EXPECT_EQ(device->userInterfaceIdiom(), c.idiom);
        EXPECT_EQ(device->propertyForKey("DeviceClassNumber").longLongValue(), c.deviceClass);
    }
    PSDeviceModel internal = PSDeviceModel::tablet();
    internal.internalBuild = true;
    device->setModel(internal);
    EXPECT_TRUE(device->propertyForKey("InternalBuild").boolValue());
    EXPECT_TRUE(device->propertyForKey("NoSuchKey").isNull());
    device->setModel(saved);
}
