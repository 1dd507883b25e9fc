#include "arkivo/plugins/list/RKKeychainPlugin.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "arkivo/drive/RKDriveTestHost.h"
#include "arkivo/engine/RKDriveBackupEngine.h"
#include "arkivo/engine/RKDriveRestoreEngine.h"
#include "arkivo/engine/RKDriveSettingsContext.h"
#include "arkivo/engine/RKPairgateTestValues.h"
#include "arkivo/files/RKKeyBag.h"
#include "arkivo/plugins/RKKeychainManager.h"
#include "arkivo/plugins/list/RKAllPlugins.h"
#include "arkivo/plugins/list/RKPluginTestEngine.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/rekeep/RKDebugContext.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/system/PSAggregateStatistics.h"
#include "platform/system/PSHomeScreenRestoreResponder.h"
#include "platform/system/PSLockState.h"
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

void addItem(const std::string& account, std::string_view accessibility, const std::string& value,
             const std::string& service = "com.example.mail") {
    OBDictionary attributes = item(account);
    attributes.set(std::string(kVaultryAttrService), OBValue(service));
    attributes.set(std::string(kVaultryAttrAccessGroup), OBValue("com.example"));
    attributes.set(std::string(kVaultryAttrAccessible), OBValue(std::string(accessibility)));
    attributes.set(std::string(kVaultryValueData), OBValue(OBData::fromString(value)));
    ASSERT_EQ(VaultryAdd(attributes, nullptr), kVaultryStatusSuccess) << account;
}

std::string itemValue(const std::string& account, const std::string& service = "com.example.mail") {
    OBDictionary query = item(account);
    query.set(std::string(kVaultryAttrService), OBValue(service));
    query.set(std::string(kVaultryReturnData), OBValue(true));
    OBValue result;
    int status = VaultryCopyMatching(query, &result);
    return status == kVaultryStatusSuccess ? result.data().toString() : "(status " + std::to_string(status) + ")";
}

OBValue willEncrypt() { return RKPairgateTestValue("com.orivane.mobile.backup", "WillEncrypt"); }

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

namespace {

// A service engine as the keychain plug-in sees one: it answers its last snapshot's key bag by name.
class RKKeychainServiceTestEngine : public RKPluginTestEngine {
public:
    static Ref<RKKeychainServiceTestEngine> make(int64_t mode, bool withKeyBag) {
        static bool registered = [] {
            OBRegistry::shared()
                .def<RKKeychainServiceTestEngine, RKEngine>("RKKeychainServiceTestEngine")
                .exposed("lastKeyBag", &RKKeychainServiceTestEngine::lastKeyBag);
            return true;
        }();
        (void)registered;
        Ref<RKKeychainServiceTestEngine> engine = adopt(new RKKeychainServiceTestEngine(mode));
        if (withKeyBag) engine->_keybag = RKKeyBag::keybagWithPassword_error(std::nullopt, nullptr);
        engine->context()->setIncompleteRestoreDir(std::string(kStaging));
        return engine;
    }
    Ref<OBObject> lastKeyBag() const { return _keybag; }
    static constexpr std::string_view kStaging = "/var/mobile/Library/Rekeep/Restore";

private:
    explicit RKKeychainServiceTestEngine(int64_t mode) : RKPluginTestEngine(2, mode) {}
    Ref<RKKeyBag> _keybag;
};

struct stat statOf(std::string_view devicePath) {
    struct stat st {};
    if (::lstat(RKFileSystemRepresentation(devicePath).c_str(), &st) != 0) st.st_ino = 0;
    return st;
}

std::string staged() { return std::string(RKKeychainServiceTestEngine::kStaging) + std::string(RKKeychainServiceBackupPath); }

void stageServiceExport(OBTemporaryDeviceRoot& root) {
    root.makeFolder(staged().substr(0, staged().rfind('/')));
    ASSERT_EQ(RKRenameWithoutLinks(std::string(RKKeychainServiceBackupPath), staged()), 0);
}

}  // namespace

TEST(RKKeychainPluginServiceTest, AServiceExportIsRewrittenOnlyWhenTheKeychainChanged) {
    OBTemporaryDeviceRoot root;
    Ref<RKKeychainPlugin> plugin = RKKeychainPlugin::make();
    Ref<RKKeychainServiceTestEngine> engine = RKKeychainServiceTestEngine::make(1, true);
    addItem("travels", kVaultryAttrAccessibleAfterFirstUnlock, "first item");
    EXPECT_FALSE(plugin->preparingBackupWithEngine(engine.get()));
    struct stat first = statOf(RKKeychainServiceBackupPath), journal = statOf(RKKeychainJournalPath);
    ASSERT_NE(first.st_ino, 0u);
    EXPECT_EQ(first.st_mode & 0777, 0400u);
    EXPECT_EQ(first.st_mtim.tv_sec, journal.st_mtim.tv_sec);
    EXPECT_EQ(first.st_mtim.tv_nsec, journal.st_mtim.tv_nsec);
    EXPECT_FALSE(plugin->preparingBackupWithEngine(engine.get()));
    EXPECT_EQ(statOf(RKKeychainServiceBackupPath).st_ino, first.st_ino) << "an unchanged keychain is not exported again";
    EXPECT_FALSE(plugin->endingBackupWithEngine(engine.get()));
    EXPECT_NE(statOf(RKKeychainServiceBackupPath).st_ino, 0u) << "the service export stays between backups";

    ::usleep(20000);
    addItem("later", kVaultryAttrAccessibleAfterFirstUnlock, "second item");
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    OBLogCapture log;
    EXPECT_FALSE(plugin->preparingBackupWithEngine(engine.get())) << "a service backup never fails on the keychain";
    Ref<OBError> error;
    EXPECT_FALSE(RKKeychainPlugin::exportServiceKeychainBackupWithError(&error));
    EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeDeviceLocked));
    EXPECT_TRUE(log.contains("Error backing up keychain"));
    EXPECT_EQ(PSAggregateStatistics::valueForScalarKey("service.backup.keychainModifiedAndDeviceLocked"), 2);
    EXPECT_EQ(statOf(RKKeychainServiceBackupPath).st_ino, first.st_ino) << "the locked device kept the old export";
    PSLockState::set(PSDeviceLockStateUnlocked);
    EXPECT_FALSE(plugin->preparingBackupWithEngine(engine.get()));
    EXPECT_NE(statOf(RKKeychainServiceBackupPath).st_ino, first.st_ino) << "a changed keychain is exported anew";
    EXPECT_EQ(statOf(RKKeychainServiceBackupPath).st_mtim.tv_nsec, statOf(RKKeychainJournalPath).st_mtim.tv_nsec);

    RKKeychainPlugin::removeServiceKeychainBackup();
    EXPECT_EQ(statOf(RKKeychainServiceBackupPath).st_ino, 0u);
}

TEST(RKKeychainPluginServiceTest, AServiceRestoreBringsTheExportBackKeepingTheTokenAndPushItems) {
    struct Case {
        const char* name;
        bool migrate, withKeyBag;
        bool itemsBack, stagedKept;
    };
    const Case cases[] = {
        {"same device", false, true, true, false},
        {"migrate", true, true, false, false},
        {"no key bag", false, false, false, true},
    };
    for (const Case& c : cases) {
        OBTemporaryDeviceRoot root;
        Ref<RKKeychainPlugin> plugin = RKKeychainPlugin::make();
        addItem("travels", kVaultryAttrAccessibleAfterFirstUnlock, "first item");
        addItem("token", kVaultryAttrAccessibleAfterFirstUnlock, "old token", "com.orivane.vendord.token");
        ASSERT_FALSE(plugin->preparingBackupWithEngine(RKKeychainServiceTestEngine::make(1, true).get()));
        stageServiceExport(root);
        // What changed on the device since: one item gone, one new, the store's token renewed.
        OBDictionary gone = item("travels");
        ASSERT_EQ(VaultryDelete(gone), kVaultryStatusSuccess);
        addItem("new", kVaultryAttrAccessibleAfterFirstUnlock, "made after the backup");
        OBDictionary token = item("token");
        token.set(std::string(kVaultryAttrService), OBValue("com.orivane.vendord.token"));
        ASSERT_EQ(VaultryDelete(token), kVaultryStatusSuccess);
        addItem("token", kVaultryAttrAccessibleAfterFirstUnlock, "new token", "com.orivane.vendord.token");

        Ref<RKKeychainServiceTestEngine> engine = RKKeychainServiceTestEngine::make(2, c.withKeyBag);
        engine->setMigrate(c.migrate);
        OBLogCapture log;
        EXPECT_FALSE(plugin->endingRestoreWithEngine(engine.get())) << c.name << ": a service restore never fails on it";
        EXPECT_EQ(itemValue("travels"), c.itemsBack ? "first item" : "(status -25300)") << c.name;
        EXPECT_EQ(itemValue("new"), c.itemsBack ? "(status -25300)" : "made after the backup") << c.name;
        EXPECT_EQ(itemValue("token", "com.orivane.vendord.token"), "new token") << c.name << ": the device's token is kept";
        EXPECT_EQ(statOf(staged()).st_ino != 0, c.stagedKept) << c.name;
        EXPECT_FALSE(log.contains("token")) << c.name << ": no item in a log";
    }
}
