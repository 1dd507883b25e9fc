#include "arkivo/plugins/list/RKKeychainPlugin.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "arkivo/engine/RKDriveBackupEngine.h"
#include "arkivo/engine/RKDriveRestoreEngine.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/engine/RKPairgate.h"
#include "arkivo/plugins/RKKeychainManager.h"
#include "arkivo/plugins/list/RKAllPlugins.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSHomeScreenRestoreResponder.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/keychain/Vaultry.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kBooks = "/var/mobile/Media/Books";

OBDictionary item(const std::string& account) {
    return OBDictionary{{std::string(kVaultryClass), OBValue(std::string(kVaultryClassGenericPassword))},
                        {std::string(kVaultryAttrService), OBValue("com.example.mail")},
                        {std::string(kVaultryAttrAccount), OBValue(account)}};
}

void addItem(const std::string& account, std::string_view accessibility, const std::string& value) {
    OBDictionary attributes = item(account);
    attributes.set(std::string(kVaultryAttrAccessible), OBValue(std::string(accessibility)));
    attributes.set(std::string(kVaultryValueData), OBValue(OBData::fromString(value)));
    ASSERT_EQ(VaultryAdd(attributes, nullptr), kVaultryStatusSuccess) << account;
}

std::string itemValue(const std::string& account) {
    OBDictionary query = item(account);
    query.set(std::string(kVaultryReturnData), OBValue(true));
    OBValue result;
    int status = VaultryCopyMatching(query, &result);
    return status == kVaultryStatusSuccess ? result.data().toString() : "(status " + std::to_string(status) + ")";
}

OBValue willEncrypt() {
    Ref<RKPairgate> pairgate = RKPairgate::connect();
    OBValue value = pairgate->objectForDomain_andKey("com.orivane.mobile.backup", "WillEncrypt");
    pairgate->disconnect();
    return value;
}

// A backup made on one device root with the default plug-ins, restored on a fresh one.
class RKKeychainPluginTest : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        // The home screen's answer a restore waits for.
        homeScreen = PSHomeScreenRestoreResponder::startOnQueue(obDispatchGetMainQueue());
        char pattern[] = "/tmp/vyn-keychain-drive-XXXXXX";
        drive = ::mkdtemp(pattern);
    }
    void TearDown() override {
        homeScreen->stop();
        host.reset();
        fresh.reset();
        OBFileManager::defaultManager()->removeItemAtPath(drive);
        PSNotifyCenter::setUsesInProcessHub(false);
    }
    Ref<RKDriveSettingsContext> context() {
        host = std::make_unique<RKDriveTestHost>(std::vector<std::string>{"--drive", drive});
        Ref<RKDriveSettingsContext> c = RKDriveSettingsContext::defaultSettingsContext();
        c->setProtocolVersion(2.1);
        c->setTargetIdentifier(RKDeviceUDID_Legacy());
        c->setDrive(RKDeviceLinkDrive::deviceLinkDriveWithConnection(host->connection));
        c->setPlugins(RKAllPlugins());
        return c;
    }
    // The device's tree, its two items and (when given) its backup password, backed up.
    void backupDevice(const std::optional<std::string>& password) {
        root.makeFolder(kBooks);
        ASSERT_TRUE(OBData::fromString("a book").writeToFile_atomically(RKFileSystemRepresentation(std::string(kBooks) + "/b"), false));
        addItem("travels", kVaultryAttrAccessibleAfterFirstUnlock, "first item");
        addItem("stays", kVaultryAttrAccessibleAfterFirstUnlockThisDeviceOnly, "second item");
        if (password) {
            ASSERT_TRUE(RKKeychainManager::addLocalBackupPassword_error(*password, nullptr));
        }
        source = RKDeviceUDID_Legacy();
        Ref<RKDriveSettingsContext> c = context();
        Ref<RKDriveBackupEngine> engine = RKDriveBackupEngine::backupEngineWithSettingsContext_debugContext(c.get(), RKDebugContext::make().get());
        Ref<OBError> error = engine->backup();
        ASSERT_FALSE(engine->endWithError(error.get())) << RKError::descriptionForError(error.get());
        EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(RKFileSystemRepresentation(std::string(RKKeychainBackupPath))))
            << "the export is removed at the backup's end";
        host->finish();
        host.reset();
        fresh = std::make_unique<OBTemporaryDeviceRoot>();
    }
    Ref<OBError> restoreOnFreshDevice(const std::optional<std::string>& password) {
        Ref<RKDriveSettingsContext> c = context();
        c->setSourceIdentifier(source);
        if (password) c->mutableOptions().set("Password", OBValue(*password));
        Ref<RKDriveRestoreEngine> engine = RKDriveRestoreEngine::restoreEngineWithSettingsContext_debugContext(c.get(), RKDebugContext::make().get());
        Ref<OBError> error = engine->restore();
        return engine->endWithError(error.get());
    }
    bool restored(const std::string& devicePath) {
        struct stat st;
        return ::lstat(RKFileSystemRepresentation("/var/mobile/Library/Rekeep/Restore" + devicePath).c_str(), &st) == 0;
    }

    OBTemporaryDeviceRoot root;
    std::unique_ptr<OBTemporaryDeviceRoot> fresh;
    std::string drive;
    std::string source;
    std::unique_ptr<RKDriveTestHost> host;
    Ref<PSHomeScreenRestoreResponder> homeScreen;
};

}  // namespace

TEST_F(RKKeychainPluginTest, AnEncryptedRestoreBringsBackTheItemsThatTravelAndThePassword) {
    backupDevice("s3cret");
    OBLogCapture log;
    ASSERT_FALSE(restoreOnFreshDevice("s3cret"));
    EXPECT_TRUE(restored(std::string(kBooks) + "/b"));
    EXPECT_EQ(itemValue("travels"), "first item");
    EXPECT_EQ(itemValue("stays"), "(status -25300)") << "this-device-only items stay on their device";
    EXPECT_EQ(RKKeychainManager::fetchLocalBackupPasswordAndReturnError(nullptr), "s3cret");
    EXPECT_EQ(willEncrypt(), OBValue(true));
    EXPECT_FALSE(restored(std::string(RKKeychainBackupPath))) << "the imported export is removed";
    EXPECT_FALSE(log.contains("s3cret")) << "no password in a log";
}

TEST_F(RKKeychainPluginTest, AWrongOrMissingPasswordRestoresNothingAndChangesNoKeychain) {
    backupDevice("s3cret");
    addItem("local", kVaultryAttrAccessibleAfterFirstUnlock, "the fresh device's own");
    for (const std::optional<std::string>& password : {std::optional<std::string>("wrong"), std::optional<std::string>()}) {
        Ref<OBError> error = restoreOnFreshDevice(password);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), RKErrorCodeWrongPassword) << password.value_or("(none)");
        EXPECT_FALSE(restored(std::string(kBooks) + "/b"));
        EXPECT_EQ(itemValue("local"), "the fresh device's own");
        EXPECT_EQ(itemValue("travels"), "(status -25300)");
        EXPECT_FALSE(RKKeychainManager::fetchLocalBackupPasswordAndReturnError(nullptr));
        host.reset();
    }
}

TEST_F(RKKeychainPluginTest, AnUnencryptedRestoreBringsTheFilesButNotTheItems) {
    backupDevice(std::nullopt);
    OBLogCapture log;
    ASSERT_FALSE(restoreOnFreshDevice(std::nullopt));
    EXPECT_TRUE(restored(std::string(kBooks) + "/b"));
    EXPECT_EQ(itemValue("travels"), "(status -25300)") << "another device's key opens no passwordless export";
    EXPECT_TRUE(log.contains("Error restoring keychain")) << "the failed import is logged";
    EXPECT_FALSE(RKKeychainManager::fetchLocalBackupPasswordAndReturnError(nullptr));
    EXPECT_EQ(willEncrypt(), OBValue(false));
}
