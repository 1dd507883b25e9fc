/*
 * Checks the mapping from the manager's client types to the device's, and the address lookup, on
 * the shared manager.
 */
#include "vendord/frame/WiFiManager.h"

#include "platform/system/PSWiFiManagerClient.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(WiFiManager, TheClientTypeReachesTheDeviceOnlyWhenItChanges) {
    WiFiManager* manager = WiFiManager::sharedWiFiManager();
    manager->setClientType(2);
    // The getter waits on the queue, so the set before it has taken effect.
    EXPECT_EQ(manager->clientType(), 2);
    EXPECT_EQ(manager->platformClientTypeForTesting(), 1);
    manager->setClientType(2);
    manager->setClientType(1);
    EXPECT_EQ(manager->clientType(), 1);
    EXPECT_EQ(manager->platformClientTypeForTesting(), 0);
    // Puts the shared manager back to its starting type for later tests.
    manager->setClientType(0);
}

TEST(WiFiManager, TheAddressIsTheWiFiInterfacesIPv4AddressOrNone) {
    OBTemporaryDeviceRoot root;
    // The device-state setting names the interface that stands for the Wi-Fi device.
    ASSERT_TRUE(PSWiFiManagerClient::setWiFiInterfaceSetting("lo"));
    // The loopback interface gives an IPv4 address that is known beforehand.
    EXPECT_EQ(WiFiManager::sharedWiFiManager()->IPAddress(), std::optional<std::string>("127.0.0.1"));
    ASSERT_TRUE(PSWiFiManagerClient::setWiFiInterfaceSetting("vyn-nowhere0"));
    EXPECT_EQ(WiFiManager::sharedWiFiManager()->IPAddress(), std::nullopt);
}
