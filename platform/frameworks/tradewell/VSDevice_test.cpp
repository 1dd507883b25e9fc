/*
 * Drives the shared VSDevice through four storefront writes and records what the change
 * notification's observer reads back, checking that three of them are announced.
 */
#include "platform/frameworks/tradewell/VSDevice.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(VSDevice, AStorefrontChangeIsAnnouncedOnceAndTheSameStorefrontAgainIsNot) {
    OBTemporaryDeviceRoot root;
    VSDevice* device = VSDevice::currentDevice();
    // Sets known starting values before the observer is added, so this write is not counted.
    device->setStoreFrontIdentifier_isTransient("", false);
    std::vector<std::string> heard;
    auto observation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VSDeviceStoreFrontChangedNotification, nullptr, nullptr, [&](OBNotification*) { heard.push_back(device->storeFrontIdentifier()); });
    device->setStoreFrontIdentifier_isTransient("143441-1,29", false);
    device->setStoreFrontIdentifier_isTransient("143441-1,29", false);
    device->setStoreFrontIdentifier_isTransient("143441-1,29", true);
    device->setStoreFrontIdentifier_isTransient("143444-2,29", true);
    // The block captures local variables by reference, so it has to be unregistered before they go
    // out of scope.
    OBNotificationCenter::defaultCenter()->removeObserver(observation.get());
    EXPECT_EQ(heard, (std::vector<std::string>{"143441-1,29", "143441-1,29", "143444-2,29"}))
        << "a new storefront and a new transient flag each count once; the same values again do not";
    EXPECT_TRUE(device->storeFrontIsTransient());
}
