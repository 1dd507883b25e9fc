#include "platform/system/PSPairingValueStore.h"

#include "platform/core/OBData.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/testing/OBTestProcess.h"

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

namespace {
std::string helper() { return std::string(VYN_HELPERS_DIR) + "/ps-arkivo-helper"; }
}  // namespace

TEST(PSPairingValueStore, AValueSavedInOneProgramIsReadInAnother) {
    OBTemporaryDeviceRoot root;
    // One domain of the service's table and one kept in the mobile user's preferences.
    for (const char* domain : {"com.orivane.mobile.lockdown", "com.orivane.mobile.backup"}) {
        ASSERT_EQ(OBTestProcess::run({helper(), "pairing-save", domain, "LastBackupDate", "yesterday"}).status, 0);
        EXPECT_EQ(PSPairingValueStore::valueForDomain_key(domain, "LastBackupDate"), OBValue("yesterday")) << domain;
        pairgate_connection_t connection = pairgate_connect();
        ASSERT_EQ(pairgate_save_value(connection, domain, "LastBackupDate", OBValue("today")), kPairgateSuccess);
        pairgate_disconnect(connection);
        EXPECT_EQ(OBTestProcess::run({helper(), "pairing-read", domain, "LastBackupDate"}).output, "today\n") << domain;
    }
    EXPECT_EQ(OBUserDefaults::makeWithSuiteName("com.orivane.mobile.pgbackup")->objectForKey("LastBackupDate"),
              OBValue("today"));
}

TEST(PSPairingValueStore, CallsAnswerTheirStatusesAndWholeDomains) {
    OBTemporaryDeviceRoot root;
    pairgate_connection_t connection = pairgate_connect();
    ASSERT_TRUE(connection);
    int status = -1;
    // A domain without keys reads as an empty table, so a fresh device can back up.
    for (const char* domain : {"com.orivane.mobile.lockdown", "com.orivane.mobile.backup", "com.orivane.vuruvovadevi"}) {
        EXPECT_EQ(pairgate_copy_value(connection, domain, std::nullopt, &status), OBValue(OBDictionary())) << domain;
        EXPECT_EQ(status, kPairgateSuccess);
    }
    ASSERT_EQ(pairgate_save_value(connection, "d", "WillEncrypt", OBValue(true)), kPairgateSuccess);
    EXPECT_EQ(pairgate_copy_value(connection, "d", std::nullopt), OBValue(OBDictionary{{"WillEncrypt", OBValue(true)}}));
    EXPECT_EQ(pairgate_remove_value(connection, "d", "WillEncrypt"), kPairgateSuccess);
    EXPECT_TRUE(pairgate_copy_value(connection, "d", std::string_view("WillEncrypt")).isNull());
    EXPECT_EQ(pairgate_save_value(connection, "d", "k", OBValue()), kPairgateInvalidArgument);
    EXPECT_EQ(pairgate_save_value(nullptr, "d", "k", OBValue(1)), kPairgateInvalidArgument);
    EXPECT_EQ(pairgate_remove_value(connection, "", "k"), kPairgateInvalidArgument);
    ASSERT_TRUE(OBData::fromString("damaged").writeToFile_atomically(PSPairingValueStore::storePath(), false));
    EXPECT_EQ(pairgate_save_value(connection, "d", "k", OBValue(1)), kPairgateUnavailable);
    EXPECT_TRUE(pairgate_copy_value(connection, "d", std::nullopt, &status).isNull());
    EXPECT_EQ(status, kPairgateUnavailable);
    EXPECT_EQ(OBData::dataWithContentsOfFile(PSPairingValueStore::storePath())->toString(), "damaged");
    EXPECT_FALSE(pairgate_connect(&status));
    EXPECT_EQ(status, kPairgateUnavailable);
    EXPECT_EQ(pairgate_disconnect(connection), kPairgateSuccess);
}
