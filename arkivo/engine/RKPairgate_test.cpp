#include "arkivo/engine/RKPairgate.h"

#include "platform/core/OBData.h"
#include "platform/system/PSPairingValueStore.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(RKPairgateTest, ReadsTheServicesValuesUntilDisconnected) {
    OBTemporaryDeviceRoot root;
    ASSERT_TRUE(PSPairingValueStore::setValue_forDomain_key(OBValue(true), "com.orivane.mobile.backup",
                                                            "RequiresEncryption"));
    Ref<RKPairgate> pairgate = RKPairgate::connect();
    ASSERT_TRUE(pairgate);
    EXPECT_EQ(pairgate->objectForDomain_andKey("com.orivane.mobile.backup", "RequiresEncryption"), OBValue(true));
    EXPECT_TRUE(pairgate->objectForDomain_andKey("com.orivane.mobile.backup", "Other").isNull());
    pairgate->disconnect();
    EXPECT_TRUE(pairgate->objectForDomain_andKey("com.orivane.mobile.backup", "RequiresEncryption").isNull());
}

TEST(RKPairgateTest, NoConnectionWhenTheServicesValuesAreDamaged) {
    OBTemporaryDeviceRoot root;
    ASSERT_TRUE(PSPairingValueStore::setValue_forDomain_key(OBValue(true), "d", "k"));
    ASSERT_TRUE(OBData::fromString("<plist>").writeToFile_atomically(PSPairingValueStore::storePath(), false));
    EXPECT_FALSE(RKPairgate::connect());
}
