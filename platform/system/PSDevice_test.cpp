/*
 * Checks that answers about the device follow the state behind them: the model set on the shared
 * device, the name stored in the root's set-up file and the managed settings. The model test
 * changes a process-wide object and puts it back itself, while the other two work in a temporary
 * root of their own.
 */
#include "platform/core/OBNotificationCenter.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSDeviceSetupState.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(PSDevice, ModelSwitchesBetweenPhoneAndTabletInOneTest) {
    PSDevice* device = PSDevice::currentDevice();
    PSDeviceModel saved = device->model();
    int changes = 0;
    // The block counts through a reference to a local, so it has to be removed before the test
    // returns. Nothing waits for the count later, so each post must have been heard by the time
    // setModel returns.
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        PSDeviceModelDidChangeNotification, nullptr, nullptr, [&](OBNotification*) { ++changes; });
    struct Case {
        PSDeviceModel model;
        PSDeviceIdiom idiom;
        int64_t deviceClass;
    };
    // The phone comes twice, so the switch back from the tablet is checked as well as the switch
    // to it.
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
    // The device is shared with the other tests of the process, which would otherwise go on with
    // an internal tablet.
    device->setModel(saved);
    // Three cases, the internal tablet and the restored model make 3 + 1 + 1 = 5 calls of
    // setModel, each posting once.
    EXPECT_EQ(changes, 5);
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

TEST(PSDevice, TheUsersNameForTheDeviceAndItsSerialNumber) {
    OBTemporaryDeviceRoot root;
    PSDevice* device = PSDevice::currentDevice();
    // With no name stored in the new root, the user's name falls back to the device's own.
    EXPECT_EQ(device->propertyForKey("UserAssignedDeviceName"), device->propertyForKey("DeviceName"));
    ASSERT_TRUE(PSDeviceSetupState::setUserAssignedDeviceName("Ada's reader"));
    EXPECT_EQ(device->propertyForKey("UserAssignedDeviceName"), OBValue("Ada's reader"));
    std::string serial = device->propertyForKey("SerialNumber").stringValue();
    EXPECT_EQ(serial.size(), 12u);
    // A second read must give the same serial number, not a newly made one.
    EXPECT_EQ(device->propertyForKey("SerialNumber").stringValue(), serial);
}

TEST(PSManagedSettings, ExplicitNoIsTwoAndMissingIsNoData) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    EXPECT_EQ(PSManagedSettings::effectiveBoolValueForSetting("allowBookstore"), PSManagedBoolNoData);
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue("allowBookstore", PSManagedBoolExplicitNo));
    ASSERT_TRUE(PSManagedSettings::setEffectiveBoolValue("allowCamera", PSManagedBoolExplicitYes));
    EXPECT_EQ(PSManagedSettings::effectiveBoolValueForSetting("allowBookstore"), PSManagedBoolExplicitNo);
    EXPECT_EQ(PSManagedSettings::effectiveBoolValueForSetting("allowCamera"), PSManagedBoolExplicitYes);
    // Setting no data takes back the earlier explicit no, so the setting reads as if it had never
    // been made.
    PSManagedSettings::setEffectiveBoolValue("allowBookstore", PSManagedBoolNoData);
    EXPECT_EQ(PSManagedSettings::effectiveBoolValueForSetting("allowBookstore"), PSManagedBoolNoData);
    PSNotifyCenter::setUsesInProcessHub(false);
}
