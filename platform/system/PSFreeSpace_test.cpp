/*
 * Checks the free-space answer both ways: measured from the real file system, and pinned through
 * the device conditions. The pin is set by the same text settings as the network and roaming, so
 * the second test also shows that these keys live together in one file.
 */
#include "platform/system/PSFreeSpace.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSDeviceConditions.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <sys/statvfs.h>

#include <gtest/gtest.h>

TEST(PSFreeSpace, MeasuresTheRootsFileSystemAtTheNearestExistingFolder) {
    PSNotifyCenter::setUsesInProcessHub(true);
    OBTemporaryDeviceRoot root;
    struct statvfs fs{};
    ASSERT_EQ(::statvfs(OBDeviceRoot::hostPath("/").c_str(), &fs), 0);
    uint64_t expected = uint64_t(fs.f_bavail) * fs.f_frsize;
    // Other programs write meanwhile: the two measures are near, not equal.
    uint64_t slack = uint64_t(256) << 20;
    // Only part of this path can exist in a new root, so the measure has to climb to a folder that
    // does. The slack is 256 << 20 bytes, or 256 MiB.
    uint64_t deep = PSFreeSpace::availableBytesAtPath(OBDeviceRoot::hostPath("/var/mobile/Media/not/there/yet.bin"));
    EXPECT_NEAR(double(deep), double(expected), double(slack));
    EXPECT_NEAR(double(PSFreeSpace::availableBytes()), double(expected), double(slack));
    EXPECT_EQ(PSFreeSpace::availableBytesAtPath(""), 0u);
    EXPECT_FALSE(PSFreeSpace::overrideBytes());
}

TEST(PSFreeSpace, TheDeviceConditionsPinTheAnswerForEveryPathUntilLetGo) {
    PSNotifyCenter::setUsesInProcessHub(true);
    OBTemporaryDeviceRoot root;
    // Set before the pin, so the later check of the network shows that pinning kept it.
    ASSERT_TRUE(PSDeviceConditions::applySetting("network", "wifi"));
    struct Case {
        const char* value;
        bool taken;
    };
    // Zero is a valid pin, but a sign, a unit or no text at all is refused. The last value, about
    // 10^20, is beyond 64 bits, whose unsigned limit is about 1.8 x 10^19.
    const Case cases[] = {{"4096", true}, {"0", true}, {"-5", false}, {"12k", false}, {"", false}, {"99999999999999999999", false}};
    for (const Case& c : cases) EXPECT_EQ(PSDeviceConditions::isSetting("freespace", c.value), c.taken) << c.value;
    ASSERT_TRUE(PSDeviceConditions::applySetting("freespace", "4096"));
    EXPECT_EQ(PSFreeSpace::availableBytes(), 4096u);
    EXPECT_EQ(PSFreeSpace::availableBytesAtPath("/tmp"), 4096u);
    // The conditions' own keys and the pin share the file without losing each other.
    ASSERT_TRUE(PSDeviceConditions::applySetting("roaming", "on"));
    EXPECT_EQ(PSFreeSpace::overrideBytes(), std::optional<uint64_t>(4096));
    EXPECT_EQ(PSDeviceConditions::current().network, PSDeviceNetworkWiFi);
    // A pin of 0 must be told apart from no pin: the answer is a full disk, not a new measurement.
    ASSERT_TRUE(PSDeviceConditions::applySetting("freespace", "0"));
    EXPECT_EQ(PSFreeSpace::availableBytes(), 0u);
    ASSERT_TRUE(PSDeviceConditions::applySetting("freespace", "off"));
    EXPECT_FALSE(PSFreeSpace::overrideBytes());
    EXPECT_GT(PSFreeSpace::availableBytes(), 0u);
    // Letting go of the pin removes only its own key, so roaming is still on.
    EXPECT_TRUE(PSDeviceConditions::current().roaming);
}
