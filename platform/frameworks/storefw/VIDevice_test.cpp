#include "platform/frameworks/storefw/VIDevice.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(VIDevice, TheGuidIsStablePerDeviceRoot) {
    std::string first;
    {
        OBTemporaryDeviceRoot root;
        first = VIDevice::currentDevice()->guid();
        EXPECT_EQ(first.size(), 40u);
        EXPECT_EQ(first.find_first_not_of("0123456789ABCDEF"), std::string::npos) << first;
        EXPECT_EQ(VIDevice::currentDevice()->guid(), first) << "kept in the root";
    }
    OBTemporaryDeviceRoot other;
    EXPECT_NE(VIDevice::currentDevice()->guid(), first) << "another device";
}

TEST(VIDevice, AKeptValueThatIsNoGuidIsMadeAnew) {
    OBTemporaryDeviceRoot root;
    std::string path = OBDeviceRoot::hostPath("/var/mobile/Library/com.orivane.melodexstore/DeviceGUID");
    root.makeFolder("/var/mobile/Library/com.orivane.melodexstore");
    ASSERT_TRUE(OBData::fromString("X-Guid: injected\r\nCookie: a").writeToFile_atomically(path, true));
    std::string guid = VIDevice::currentDevice()->guid();
    EXPECT_EQ(guid.size(), 40u);
    EXPECT_EQ(guid.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}
