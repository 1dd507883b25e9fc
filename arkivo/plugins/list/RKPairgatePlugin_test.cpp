#include "arkivo/plugins/list/RKPairgatePlugin.h"

#include "arkivo/cloud/RKSBackup.h"
#include "arkivo/cloud/RKSSnapshot.h"
#include "arkivo/cloud/RKServiceCache.h"
#include "arkivo/engine/RKPairgateTestValues.h"
#include "arkivo/plugins/list/RKPluginTestEngine.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBTimeZone.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/system/PSDevice.h"
#include "platform/system/PSLocatrixManager.h"
#include "platform/system/PSPairingValueStore.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {


class RKPairgatePluginTest : public testing::Test {
protected:
    void SetUp() override {
        for (const std::string& domain : RKPairgatePlugin::wholeDomains())
            RKSetPairgateTestValue(OBValue("a " + domain), domain, "Kept");
        RKSetPairgateTestValue(OBValue(true), "com.orivane.mobile.wireless_pairgate", "EnableWifiConnections");
        RKSetPairgateTestValue(OBValue(true), "com.orivane.mobile.wireless_pairgate", "NotKept");
    }
    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST_F(RKPairgatePluginTest, ABackupCarriesTheDomainsTheWirelessValueAndTheDeviceValues) {
    Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(1, 1);
    ASSERT_FALSE(RKPairgatePlugin::make()->preparingBackupWithEngine(engine.get()));
    OBDictionary keys = engine->properties()->pairgateKeys().value();
    for (const std::string& domain : RKPairgatePlugin::wholeDomains())
        EXPECT_EQ(keys[domain]["Kept"], OBValue("a " + domain)) << domain;
    EXPECT_EQ(keys["com.orivane.mobile.wireless_pairgate"].dictionary().size(), 1u);
    EXPECT_EQ(keys["com.orivane.mobile.wireless_pairgate"]["EnableWifiConnections"], OBValue(true));
    EXPECT_EQ(keys[kPairgateUniqueDeviceIDKey], PSDevice::currentDevice()->propertyForKey("UniqueDeviceID"));
    EXPECT_EQ(keys[kPairgateBuildVersionKey], PSDevice::currentDevice()->propertyForKey("BuildVersion"));
}

TEST_F(RKPairgatePluginTest, OnlyABackupThatEndedWellRecordsItsDateInWholeSeconds) {
    Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(1, 1);
    Ref<OBError> failed = RKError::errorWithCode(RKErrorCodeDriveWrite, "failed");
    EXPECT_FALSE(RKPairgatePlugin::make()->endedBackupWithEngine_error(engine.get(), failed.get()));
    EXPECT_TRUE(RKPairgateTestValue("com.orivane.mobile.backup", "LastMelodexBackupDate").isNull());
    OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(700000000.75));
    EXPECT_FALSE(RKPairgatePlugin::make()->endedBackupWithEngine_error(engine.get(), nullptr));
    OBDate::setNowForTesting(std::nullopt);
    EXPECT_EQ(RKPairgateTestValue("com.orivane.mobile.backup", "LastMelodexBackupDate"), OBValue(int64_t(700000000)));
    EXPECT_EQ(RKPairgateTestValue("com.orivane.mobile.backup", "LastMelodexBackupTZ"),
              OBValue(OBTimeZone::systemTimeZone()->abbreviationForDate(OBDate::now())));
}

TEST_F(RKPairgatePluginTest, AServiceBackupTakesItsDateFromTheLastCommittedSnapshotInTheCache) {
    struct Case {
        std::vector<uint64_t> committed;  // the cached snapshots' committed times (since 1970)
        OBValue expected;
    } cases[] = {
        {{978307200 + 1000, 978307200 + 5000}, OBValue(int64_t(5000))},
        {{978307200 + 1000, 0}, OBValue()},
        {{}, OBValue()},
    };
    for (const Case& c : cases) {
        // One cache file for every case: the pool keeps its caches open.
        Ref<RKServiceCache> cache = RKServiceCache::cacheWithPath(RKGetCacheDir() + "/cache.db");
        cache->open();
        cache->removeAllBackups();
        Ref<RKPairgate> pairgate = RKPairgate::connect();
        pairgate->removeObjectWithDomain_andKey_withError("com.orivane.mobile.backup", "LastCloudBackupDate", nullptr);
        pairgate->disconnect();
        Ref<RKSBackup> backup = RKSBackup::make();
        backup->setBackupUDID(OBData::fromHexadecimalString(RKDeviceUDID_Legacy()));
        cache->addBackup_lastModified(backup.get(), 1);
        uint32_t id = 0;
        for (uint64_t committed : c.committed) {
            Ref<RKSSnapshot> snapshot = RKSSnapshot::make();
            snapshot->setSnapshotID(++id);
            snapshot->setCommitted(committed);
            cache->addSnapshot_backupUDID(snapshot.get(), RKDeviceUDID_Legacy());
        }
        cache->close();
        Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(2, 1);
        EXPECT_FALSE(RKPairgatePlugin::make()->endedBackupWithEngine_error(engine.get(), nullptr));
        EXPECT_EQ(RKPairgateTestValue("com.orivane.mobile.backup", "LastCloudBackupDate"), c.expected) << c.committed.size();
        EXPECT_TRUE(RKPairgateTestValue("com.orivane.mobile.backup", "LastMelodexBackupDate").isNull());
    }
}

TEST_F(RKPairgatePluginTest, FindMyDeviceRefusesADriveRestoreOnlyWhenItsQueryWorks) {
    struct Case {
        bool disables;
        int64_t queryResult;
        int64_t type;
        int64_t code;  // 0: the restore goes on
        const char* setupState;
    } cases[] = {
        {true, 0, 1, RKErrorCodeRestoreForbidden, nullptr},
        {true, -3, 1, 0, nullptr},
        {false, 0, 1, 0, nullptr},
        {true, 0, 2, 0, "RestoringFromBackup"},
    };
    for (const Case& c : cases) {
        RKSetPairgateTestValue(OBValue("before"), "com.orivane.vuruvovadevi", "SetupState");
        ASSERT_TRUE(PSLocatrixManager::setDisablesDeviceRestore(c.disables));
        ASSERT_TRUE(PSLocatrixManager::setQueryResult(c.queryResult));
        Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(c.type, 2);
        Ref<OBError> error = RKPairgatePlugin::make()->startingRestoreWithEngine(engine.get());
        EXPECT_EQ(error ? error->code() : 0, c.code) << c.disables << " " << c.queryResult << " " << c.type;
        EXPECT_EQ(RKPairgateTestValue("com.orivane.vuruvovadevi", "SetupState"), OBValue(c.setupState ? c.setupState : "before"));
    }
}

TEST_F(RKPairgatePluginTest, ARestoreWritesTheSavedDomainsBackAndEmptiesOnesTheBackupLacks) {
    Ref<RKPluginTestEngine> backup = RKPluginTestEngine::make(1, 1);
    ASSERT_FALSE(RKPairgatePlugin::make()->preparingBackupWithEngine(backup.get()));
    OBDictionary saved = backup->properties()->pairgateKeys().value();
    saved.erase("com.orivane.Accessibility");
    const std::string& first = RKPairgatePlugin::wholeDomains()[0];
    RKSetPairgateTestValue(OBValue("changed"), first, "Kept");
    RKSetPairgateTestValue(OBValue("the device's"), first, "Added");
    RKSetPairgateTestValue(OBValue("the device's"), "com.orivane.Accessibility", "Own");
    RKSetPairgateTestValue(OBValue(false), "com.orivane.mobile.wireless_pairgate", "EnableWifiConnections");

    for (bool systemFiles : {false, true}) {
        Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(1, 2);
        engine->properties()->setPairgateKeys(saved);
        engine->context()->mutableOptions().set("RestoreSystemFiles", OBValue(systemFiles));
        ASSERT_FALSE(RKPairgatePlugin::make()->endingRestoreWithEngine(engine.get())) << systemFiles;
        EXPECT_EQ(RKPairgateTestValue("com.orivane.vuruvovadevi", "SetupState"), OBValue("RestoredFromMelodexBackup"));
        if (!systemFiles) {
            EXPECT_EQ(RKPairgateTestValue(first, "Kept"), OBValue("changed")) << "untouched without system files";
            continue;
        }
        EXPECT_EQ(RKPairgateTestValue(first, ""), OBValue(OBDictionary{{"Kept", OBValue("a " + first)}}));
        EXPECT_EQ(RKPairgateTestValue("com.orivane.Accessibility", ""), OBValue(OBDictionary{}));
        EXPECT_EQ(RKPairgateTestValue("com.orivane.mobile.wireless_pairgate", "EnableWifiConnections"), OBValue(true));
    }
    Ref<RKPluginTestEngine> without = RKPluginTestEngine::make(1, 2);
    EXPECT_EQ(RKPairgatePlugin::make()->endingRestoreWithEngine(without.get())->localizedDescription(),
              "Saved pairgate keys not found in manifest properties");
}

TEST_F(RKPairgatePluginTest, OnlyAFailedServiceRestoreRemovesTheSetupState) {
    Ref<OBError> failed = RKError::errorWithCode(RKErrorCodeDriveRead, "failed");
    struct Case {
        int64_t type;
        bool failed;
        bool kept;
    } cases[] = {{2, true, false}, {2, false, true}, {1, true, true}};
    for (const Case& c : cases) {
        RKSetPairgateTestValue(OBValue("RestoringFromBackup"), "com.orivane.vuruvovadevi", "SetupState");
        Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(c.type, 2);
        EXPECT_FALSE(RKPairgatePlugin::make()->endedRestoreWithEngine_error(engine.get(), c.failed ? failed.get() : nullptr));
        EXPECT_EQ(RKPairgateTestValue("com.orivane.vuruvovadevi", "SetupState").isNull(), !c.kept) << c.type << c.failed;
    }
}
