#include "platform/system/PSPairingValueStore.h"

#include "platform/core/OBData.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(PSPairingValueStore, KeepsValuesPerDomainAndKey) {
    OBTemporaryDeviceRoot root;
    EXPECT_TRUE(PSPairingValueStore::isAvailable());
    EXPECT_TRUE(PSPairingValueStore::valueForDomain_key("com.orivane.mobile.backup", "RequiresEncryption").isNull());
    ASSERT_TRUE(PSPairingValueStore::setValue_forDomain_key(OBValue(true), "com.orivane.mobile.backup", "RequiresEncryption"));
    ASSERT_TRUE(PSPairingValueStore::setValue_forDomain_key(OBValue("x"), "other", "RequiresEncryption"));
    EXPECT_EQ(PSPairingValueStore::valueForDomain_key("com.orivane.mobile.backup", "RequiresEncryption"), OBValue(true));
    ASSERT_TRUE(PSPairingValueStore::setValue_forDomain_key(OBValue(), "com.orivane.mobile.backup", "RequiresEncryption"));
    EXPECT_TRUE(PSPairingValueStore::valueForDomain_key("com.orivane.mobile.backup", "RequiresEncryption").isNull());
    EXPECT_EQ(PSPairingValueStore::valueForDomain_key("other", "RequiresEncryption"), OBValue("x"));
}

TEST(PSPairingValueStore, ADamagedStoreIsUnavailableAndAnswersNothing) {
    OBTemporaryDeviceRoot root;
    ASSERT_TRUE(PSPairingValueStore::setValue_forDomain_key(OBValue(true), "d", "k"));
    ASSERT_TRUE(OBData::fromString("not a plist").writeToFile_atomically(PSPairingValueStore::storePath(), false));
    EXPECT_FALSE(PSPairingValueStore::isAvailable());
    EXPECT_TRUE(PSPairingValueStore::valueForDomain_key("d", "k").isNull());
}
