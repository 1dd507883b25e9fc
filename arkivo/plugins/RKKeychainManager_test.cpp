#include "arkivo/plugins/RKKeychainManager.h"

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include "platform/core/OBLog.h"

#include <gtest/gtest.h>

namespace {

class RKKeychainManagerTest : public testing::Test {
protected:
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(true); }
    void TearDown() override {
        PSLockState::set(PSDeviceLockStateUnlocked);
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    void store(std::string_view service, std::string_view account, std::string_view password) {
        OBDictionary item{
            {std::string(kVaultryClass), OBValue(std::string(kVaultryClassGenericPassword))},
            {std::string(kVaultryAttrService), OBValue(std::string(service))},
            {std::string(kVaultryAttrAccount), OBValue(std::string(account))},
            {std::string(kVaultryValueData), OBValue(OBData::fromString(password))},
        };
        ASSERT_EQ(VaultryAdd(item, nullptr), kVaultryStatusSuccess);
    }
    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST_F(RKKeychainManagerTest, AnswersTheStoredPasswordAndNeverLogsIt) {
    store("Arkivo", "Other", "not this one");
    store("Arkivo", "BackupPassword", "s3cret");
    OBLogCapture log;
    Ref<OBError> error;
    EXPECT_EQ(RKKeychainManager::fetchLocalBackupPasswordAndReturnError(&error), "s3cret");
    EXPECT_FALSE(error);
    EXPECT_FALSE(log.contains("s3cret"));
}

TEST_F(RKKeychainManagerTest, KeychainStatusesBecomeBackupCodes) {
    Ref<OBError> error;
    EXPECT_FALSE(RKKeychainManager::fetchLocalBackupPasswordAndReturnError(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 4);
    store("Arkivo", "BackupPassword", "s3cret");
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    EXPECT_FALSE(RKKeychainManager::fetchLocalBackupPasswordAndReturnError(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 208);
}
