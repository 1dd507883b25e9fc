#include "arkivo/engine/RKPairgate.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBUserDefaults.h"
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

TEST(RKPairgateTest, SavesAndRemovalsReachTheServiceOrThePreferences) {
    OBTemporaryDeviceRoot root;
    struct Case {
        const char* domain;
        const char* preferenceDomain;  // where the value lives, or null for the service's table
    } cases[] = {
        {"com.orivane.mobile.backup", "com.orivane.mobile.pgbackup"},
        {"com.orivane.mobile.pgbackup", "com.orivane.mobile.pgbackup"},
        {"com.orivane.vuruvovadevi", "com.orivane.vuruvovadevi"},
        {"com.orivane.mobile.lockdown", nullptr},
    };
    for (const Case& c : cases) {
        Ref<RKPairgate> pairgate = RKPairgate::connect();
        Ref<OBError> error;
        ASSERT_TRUE(pairgate->setObject_forDomain_andKey_withError(OBValue(true), c.domain, "WillEncrypt", &error));
        if (c.preferenceDomain) {
            EXPECT_EQ(OBUserDefaults::makeWithSuiteName(c.preferenceDomain)->objectForKey("WillEncrypt"), OBValue(true));
        }
        EXPECT_EQ(RKPairgate::connect()->objectForDomain_andKey(c.domain, "WillEncrypt"), OBValue(true)) << c.domain;
        EXPECT_EQ(pairgate->objectForDomain_andKey(c.domain, ""), OBValue(OBDictionary{{"WillEncrypt", OBValue(true)}}));
        ASSERT_TRUE(pairgate->removeObjectWithDomain_andKey_withError(c.domain, "WillEncrypt", &error));
        EXPECT_TRUE(RKPairgate::connect()->objectForDomain_andKey(c.domain, "WillEncrypt").isNull()) << c.domain;
    }
}

TEST(RKPairgateTest, AClosedConnectionReadsNothingAndChangesNothingButThePreferences) {
    OBTemporaryDeviceRoot root;
    ASSERT_TRUE(PSPairingValueStore::setValue_forDomain_key(OBValue(1), "com.orivane.mobile.lockdown", "k"));
    ASSERT_TRUE(PSPairingValueStore::setValue_forDomain_key(OBValue(1), "com.orivane.mobile.backup", "k"));
    Ref<RKPairgate> pairgate = RKPairgate::connect();
    pairgate->disconnect();
    Ref<OBError> error;
    struct Case {
        const char* domain;
        bool removedByRemoval;
    } cases[] = {{"com.orivane.mobile.lockdown", false}, {"com.orivane.mobile.backup", true}};
    for (const Case& c : cases) {
        EXPECT_TRUE(pairgate->objectForDomain_andKey(c.domain, "k").isNull());
        EXPECT_TRUE(pairgate->setObject_forDomain_andKey_withError(OBValue(2), c.domain, "k", &error));
        EXPECT_EQ(PSPairingValueStore::valueForDomain_key(c.domain, "k"), OBValue(1)) << c.domain;
        EXPECT_TRUE(pairgate->removeObjectWithDomain_andKey_withError(c.domain, "k", &error));
        EXPECT_EQ(PSPairingValueStore::valueForDomain_key(c.domain, "k").isNull(), c.removedByRemoval) << c.domain;
    }
    EXPECT_FALSE(error);
}

TEST(RKPairgateTest, AFailedSaveIsAnErrorOfCodeOne) {
    OBTemporaryDeviceRoot root;
    ASSERT_TRUE(PSPairingValueStore::setValue_forDomain_key(OBValue(1), "d", "k"));
    Ref<RKPairgate> pairgate = RKPairgate::connect();
    ASSERT_TRUE(OBData::fromString("<plist>").writeToFile_atomically(PSPairingValueStore::storePath(), false));
    Ref<OBError> error;
    EXPECT_FALSE(pairgate->setObject_forDomain_andKey_withError(OBValue(1), "d", "k", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 1);
    EXPECT_EQ(error->localizedDescription(), "Failed to save object to pairgate");
}
