#include "arkivo/plugins/list/RKDataMigratorPlugin.h"

#include "arkivo/plugins/list/RKPluginTestEngine.h"
#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rekeep/RKDeviceInfo.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKFileWithoutLinks.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/frameworks/rekeep/RKRestoreInfo.h"
#include "platform/system/PSDataMigration.h"
#include "platform/system/drivers/HWKeyStoreService.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kStaging = "/var/mobile/Library/Rekeep/Restore.incomplete";

class RKDataMigratorPluginTest : public testing::Test {
protected:
    void SetUp() override {
        engine = RKPluginTestEngine::make(1, 2);
        engine->context()->setIncompleteRestoreDir(std::string(kStaging));
        ASSERT_EQ(RKMakeDirectoriesWithoutLinks(kStaging), 0);
        RKProperties* p = engine->properties();
        p->setBuildVersion("19C56");
        p->setDeviceName("Ann's phone");
        p->setProductType("VynPhone3,1");
        p->setDeviceID("0123abcd");
        p->setDate(OBDate::withTimeIntervalSince1970(1700000000));
        p->setPasscodeSet(true);
    }
    std::string staged(const std::string& devicePath) const { return std::string(kStaging) + devicePath; }
    OBDictionary stagedDictionary(const std::string& devicePath) const {
        return RKReadDictionaryWithoutLinks(staged(devicePath)).value_or(OBDictionary{});
    }
    void stage(const std::string& devicePath, const OBDictionary& dictionary) const {
        ASSERT_EQ(RKMakeDirectoriesWithoutLinks(staged(devicePath).substr(0, staged(devicePath).rfind('/'))), 0);
        ASSERT_EQ(RKWriteDictionaryAtomicallyWithoutLinks(staged(devicePath), dictionary), 0);
    }
    void setRestoredDefaults(const OBDictionary& defaults) {
        Ref<OBUserDefaults> rekeep = OBUserDefaults::makeWithSuiteName("com.orivane.Rekeep");
        rekeep->setObject(OBValue(defaults), "RestoredDefaults");
        rekeep->synchronize();
    }

    OBTemporaryDeviceRoot root;
    Ref<RKPluginTestEngine> engine;
};

}  // namespace

TEST_F(RKDataMigratorPluginTest, TheBackupKeepsWhetherThePasscodeWasSet) {
    for (bool passcode : {false, true}) {
        if (passcode) {
            ASSERT_TRUE(HWKeyStoreService::setPasscode(OBData::fromString("1234")));
        }
        Ref<RKPluginTestEngine> backup = RKPluginTestEngine::make(1, 1);
        EXPECT_FALSE(RKDataMigratorPlugin::make()->preparingBackupWithEngine(backup.get()));
        EXPECT_EQ(backup->properties()->wasPasscodeSet(), passcode);
    }
}

TEST_F(RKDataMigratorPluginTest, TheMigrationContextTellsWhereTheDataCameFrom) {
    struct Case {
        bool migrate, encrypted, preserve;
        const char* source;
    } cases[] = {
        {false, false, false, "unencrypted Melodex backup of same device"},
        {true, true, true, "encrypted Melodex backup of \"Ann's phone\" (VynPhone3,1 0123abcd)"},
    };
    for (const Case& c : cases) {
        engine->setMigrate(c.migrate);
        engine->properties()->setEncrypted(c.encrypted);
        engine->context()->setShouldPreserveSettings(c.preserve);
        ASSERT_FALSE(RKDataMigratorPlugin::make()->endingRestoreWithEngine(engine.get()));
        OBDictionary dm = PSDataMigration::context();
        EXPECT_NE(dm["Reason"].stringValue().find(std::string("Restored from an ") + c.source + " created using 19C56 at "),
                  std::string::npos)
            << dm["Reason"].stringValue();
        EXPECT_EQ(dm["DidRestoreFromBackup"], OBValue(true));
        EXPECT_EQ(dm["DidMigrateBackupFromDifferentDevice"], OBValue(c.migrate));
        EXPECT_EQ(dm["ShouldPreserveSettingsAfterRestore"], OBValue(c.preserve));
        EXPECT_EQ(dm["WasPasscodeSetInBackup"], OBValue(true));
        EXPECT_EQ(dm["DidRestoreFromCloudBackup"], OBValue(false));
    }
}

TEST_F(RKDataMigratorPluginTest, TheRestoredPreferencesKeepTheirFiveKeysAndGainTheRestoreInfo) {
    stage(std::string(RKRekeepPreferencesPath), OBDictionary{{"AllowMelodexBackup", OBValue(true)},
                                                {"DisabledDomains", OBValue(OBArray{OBValue("MediaDomain")})},
                                                {"LastBackupDate", OBValue(int64_t(5))}});
    OBLogCapture log;
    ASSERT_FALSE(RKDataMigratorPlugin::make()->endingRestoreWithEngine(engine.get()));
    OBDictionary preferences = stagedDictionary(std::string(RKRekeepPreferencesPath));
    EXPECT_EQ(preferences["AllowMelodexBackup"], OBValue(true));
    EXPECT_TRUE(preferences["DisabledDomains"].isArray());
    EXPECT_TRUE(preferences["LastBackupDate"].isNull());
    EXPECT_TRUE(log.contains("Not restoring Rekeep preference: LastBackupDate"));
    Ref<RKRestoreInfo> info = RKRestoreInfo::restoreInfoWithDictionary(preferences["RestoreInfo"].dictionary());
    EXPECT_EQ(info->backupBuildVersion(), "19C56");
    EXPECT_EQ(info->deviceBuildVersion(), RKBuildVersion());
    EXPECT_FALSE(info->wasCloudRestore());
    EXPECT_GT(info->date().timeIntervalSince1970(), 1700000000);
}

TEST_F(RKDataMigratorPluginTest, APreferenceFileIsMadeWhereNoneOrAFileInTheWayWas) {
    for (bool fileInTheWay : {false, true}) {
        RKRemoveTreeWithoutLinks(staged("/var/root"));
        if (fileInTheWay) {
            ASSERT_EQ(RKMakeDirectoriesWithoutLinks(staged("/var/root/Library")), 0);
            ASSERT_TRUE(OBData::fromString("x").writeToFile_atomically(RKFileSystemRepresentation(staged("/var/root/Library/Preferences")), false));
        }
        ASSERT_FALSE(RKDataMigratorPlugin::make()->endingRestoreWithEngine(engine.get())) << fileInTheWay;
        OBDictionary preferences = stagedDictionary(std::string(RKRekeepPreferencesPath));
        EXPECT_EQ(preferences.size(), 1u);
        EXPECT_TRUE(preferences["RestoreInfo"].isDictionary());
    }
}

TEST_F(RKDataMigratorPluginTest, RestoredDefaultsWriteOnlyIntoPlainDomains) {
    // A link the backup restored where the global preferences go must not be followed.
    ASSERT_EQ(RKMakeDirectoriesWithoutLinks(staged("/var/mobile/Library/Preferences")), 0);
    ASSERT_EQ(::symlink("/tmp/nowhere", RKFileSystemRepresentation(staged("/var/mobile/Library/Preferences/linked.plist")).c_str()), 0);
    setRestoredDefaults(OBDictionary{{"com.example.app:Volume:ignored", OBValue(int64_t(7))},
                                     {"AppleLocale", OBValue("fr_FR")},
                                     {"linked:Key", OBValue(true)},
                                     {"../../../../etc/passwd:Key", OBValue(true)},
                                     {"/abs:Key", OBValue(true)},
                                     {":Key", OBValue(true)},
                                     {"..:Key", OBValue(true)}});
    OBLogCapture log;
    ASSERT_FALSE(RKDataMigratorPlugin::make()->endingRestoreWithEngine(engine.get()));
    EXPECT_EQ(stagedDictionary("/var/mobile/Library/Preferences/com.example.app.plist")["Volume"], OBValue(int64_t(7)));
    EXPECT_EQ(stagedDictionary("/var/mobile/Library/Preferences/.GlobalPreferences.plist")["AppleLocale"], OBValue("fr_FR"));
    struct stat st;
    ASSERT_EQ(::lstat(RKFileSystemRepresentation(staged("/var/mobile/Library/Preferences/linked.plist")).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link is replaced by a file of its own, never written through";
    EXPECT_EQ(::access("/tmp/nowhere", F_OK), -1);
    for (const char* domain : {"../../../../etc/passwd", "/abs", "", ".."})
        EXPECT_TRUE(log.contains(std::string("Not restoring default with invalid domain: ") + domain)) << domain;
    std::vector<std::string> names = OBFileManager::defaultManager()->contentsOfDirectoryAtPath(
        RKFileSystemRepresentation(staged("/var/mobile/Library/Preferences")));
    EXPECT_EQ(names.size(), 3u) << "the two written, the link's replacement and nothing else";
}
