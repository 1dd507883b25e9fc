// The partner carrier is known from the radio's identity against the store's list.
#include "platform/frameworks/storeui/VUNetworkObserver.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/system/PSCellularRadio.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(VUNetworkObserver, APartnerCarrierIsOneTheStoreNames) {
    OBTemporaryDeviceRoot root;
    VUNetworkObserver* observer = VUNetworkObserver::sharedInstance();
    observer->checkPartnerAvailabilityWithPartners(OBValue());
    int changes = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VUNetworkObserverPartnerAvailabilityChangedNotification, observer, nullptr, [&](OBNotification*) { ++changes; });
    const OBValue partners(OBArray{OBValue("310-410"), OBValue("208-01")});
    struct Case {
        const char *mcc, *mnc;
        bool partner;
    };
    const Case cases[] = {{"310", "410", true}, {"310", "410", true}, {"310", "999", false}, {"", "", false}, {"208", "01", true}};
    int expectedChanges = 0;
    bool last = false;
    for (const auto& c : cases) {
        ASSERT_TRUE(PSCellularRadio::sharedRadio()->setCarrier(*c.mcc ? "Carrier" : "", c.mcc, c.mnc));
        observer->checkPartnerAvailabilityWithPartners(partners);
        EXPECT_EQ(observer->isPartnerAvailable(), c.partner) << c.mcc << "-" << c.mnc;
        expectedChanges += c.partner != last;
        last = c.partner;
    }
    EXPECT_EQ(changes, expectedChanges) << "posted only on a change";
    observer->checkPartnerAvailabilityWithPartners(OBValue("310-410"));
    EXPECT_FALSE(observer->isPartnerAvailable()) << "a list that is no array names no partner";
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}
