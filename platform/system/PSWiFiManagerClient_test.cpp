#include "platform/system/PSWiFiManagerClient.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(PSWiFiManagerClient, TheSettingNamesTheDeviceElseTheWirelessInterfacesAre) {
    OBTemporaryDeviceRoot root;
    Ref<PSWiFiManagerClient> client = PSWiFiManagerClient::makeWithType(0);
    client->setType(1);
    EXPECT_EQ(client->type(), 1);
    std::vector<std::string> wireless;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net"))
        if (std::filesystem::exists(entry.path() / "wireless")) wireless.push_back(entry.path().filename().string());
    std::sort(wireless.begin(), wireless.end());
    EXPECT_EQ(client->deviceInterfaceNames(), wireless);
    ASSERT_TRUE(PSWiFiManagerClient::setWiFiInterfaceSetting("eth7"));
    EXPECT_EQ(client->deviceInterfaceNames(), std::vector<std::string>{"eth7"});
    ASSERT_TRUE(PSWiFiManagerClient::setWiFiInterfaceSetting(""));
    EXPECT_EQ(client->deviceInterfaceNames(), wireless);
}
