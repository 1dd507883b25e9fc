#include "arkivo/plugins/list/RKMelodexStorePlugin.h"

#include "arkivo/plugins/list/RKMelodexStoreKVS.h"
#include "arkivo/plugins/list/RKPluginTestEngine.h"
#include "platform/core/OBData.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/frameworks/rekeep/RKRestoreDirectory.h"
#include "platform/frameworks/tradewell/VSKeyValueStore.h"
#include "platform/frameworks/tradewell/VSVCookieStorage.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

constexpr const char* kStaging = "/var/mobile/Library/Rekeep/Restore.incomplete";
constexpr const char* kStore = "com.orivane.mobile.Melodex.store";

OBValue account(int64_t dsid, const std::string& whose) {
    return OBValue(OBDictionary{{"DSPersonID", OBValue(dsid)}, {"Owner", OBValue(whose)}});
}

Ref<OBHTTPCookie> cookie(const std::string& name, const std::string& value) {
    return OBHTTPCookie::cookieWithProperties(OBDictionary{{std::string(OBHTTPCookieName), OBValue(name)},
                                                           {std::string(OBHTTPCookieValue), OBValue(value)},
                                                           {std::string(OBHTTPCookieDomain), OBValue(".store.example")},
                                                           {std::string(OBHTTPCookieMaximumAge), OBValue(3600.0)}});
}

// Owner of each known account, by identifier.
std::map<std::string, std::string> owners(VSKeyValueStore* store) {
    std::map<std::string, std::string> out;
    OBValue accounts = store->valueForDomain_key(kStore, "KnownAccounts");
    for (const OBValue& a : accounts.isArray() ? accounts.array() : OBArray())
        out[a["DSPersonID"].description()] = a["Owner"].stringValue();
    return out;
}

class RKMelodexStorePluginTest : public testing::Test {
protected:
    void SetUp() override {
        engine->context()->setIncompleteRestoreDir(std::string(kStaging));
        device = VSKeyValueStore::make();
        ASSERT_TRUE(device->setValue_forDomain_key(OBValue(OBArray{account(1, "device"), account(3, "device")}), kStore,
                                                   "KnownAccounts"));
        ASSERT_TRUE(device->setValue_forDomain_key(OBValue("device's own"), "com.example.other", "Key"));
        ASSERT_TRUE(VSVCookieStorage::sharedStorage()->setCookies_forUserIdentifier({cookie("xp_ci", "device")}, 1));
    }
    std::string staged(std::string_view devicePath) const { return std::string(kStaging) + std::string(devicePath); }
    // The backup's store database, as the restore engine staged it.
    void stageBackupStore(const OBArray& accounts) {
        ASSERT_EQ(RKMakeDirectoriesWithoutLinks(staged("/var/mobile/Library/com.orivane.vendord")), 0);
        Ref<VSKeyValueStore> backup = VSKeyValueStore::initWithDatabasePath(RKFileSystemRepresentation(staged(RKMelodexStoreDatabasePath)));
        ASSERT_TRUE(backup->setValue_forDomain_key(OBValue(accounts), kStore, "KnownAccounts"));
    }

    OBTemporaryDeviceRoot root;
    Ref<RKPluginTestEngine> engine = RKPluginTestEngine::make(1, 2);
    Ref<VSKeyValueStore> device;
};

}  // namespace

TEST_F(RKMelodexStorePluginTest, TheBackedUpCopyKeepsOnlyTheStoresTwoDomains) {
    ASSERT_TRUE(device->setValue_forDomain_key(OBValue(true), "com.orivane.vendord", "Kept"));
    std::string copy = "/var/tmp/kvs-copy.sqlitedb", other = "/var/tmp/other.sqlitedb";
    ASSERT_EQ(RKMakeDirectoriesWithoutLinks("/var/tmp"), 0);
    for (const std::string& path : {copy, other})
        ASSERT_EQ(::system(("cp '" + device->defaultDatabasePath() + "' '" + RKFileSystemRepresentation(path) + "'").c_str()), 0);
    Ref<RKMelodexStorePlugin> plugin = RKMelodexStorePlugin::make();
    EXPECT_FALSE(plugin->backingUpSQLiteFileCopyAtPath_temporaryPath(std::string(RKMelodexStoreDatabasePath), copy));
    EXPECT_FALSE(plugin->backingUpSQLiteFileCopyAtPath_temporaryPath("/var/mobile/Library/other.sqlitedb", other));
    Ref<VSKeyValueStore> pruned = VSKeyValueStore::initWithDatabasePath(RKFileSystemRepresentation(copy));
    EXPECT_EQ(pruned->valueForDomain_key("com.orivane.vendord", "Kept"), OBValue(true));
    EXPECT_EQ(owners(pruned.get()).size(), 2u);
    EXPECT_TRUE(pruned->valueForDomain_key("com.example.other", "Key").isNull());
    EXPECT_EQ(VSKeyValueStore::initWithDatabasePath(RKFileSystemRepresentation(other))->valueForDomain_key("com.example.other", "Key"),
              OBValue("device's own")) << "another database is not touched";
    EXPECT_EQ(device->valueForDomain_key("com.example.other", "Key"), OBValue("device's own")) << "nor the live one";
}

TEST_F(RKMelodexStorePluginTest, ARestoreMergesTheDevicesAccountsAndKeepsItsCookies) {
    stageBackupStore(OBArray{account(1, "backup"), account(2, "backup")});
    ASSERT_EQ(RKMakeDirectoriesWithoutLinks(staged("/var/mobile/Library/Cookies")), 0);
    ASSERT_TRUE(VSVCookieStorage::initWithDatabasePath(RKFileSystemRepresentation(staged(RKMelodexStoreCookiesPath)))
                    ->setCookies_forUserIdentifier({cookie("xp_ci", "backup"), cookie("backup_only", "b")}, 1));
    engine->properties()->setPairgateKeys(OBDictionary{{"com.orivane.vendord", OBValue(OBDictionary{{"Saved", OBValue(7)}})}});
    ASSERT_FALSE(RKMelodexStorePlugin::make()->endingRestoreWithEngine(engine.get()));

    std::map<std::string, std::string> expected = {{"1", "backup"}, {"2", "backup"}, {"3", "device"}};
    EXPECT_EQ(owners(device.get()), expected);
    EXPECT_TRUE(device->valueForDomain_key("com.example.other", "Key").isNull()) << "the backup's database took its place";
    EXPECT_EQ(device->valueForDomain_key("com.orivane.vendord", "Saved"), OBValue(7));
    Ref<VSKeyValueStore> stagedStore = VSKeyValueStore::initWithDatabasePath(RKFileSystemRepresentation(staged(RKMelodexStoreDatabasePath)));
    EXPECT_EQ(owners(stagedStore.get()), expected) << "the staged copy is the merged one, so applying it keeps the merge";
    Ref<VSVCookieStorage> cookies = VSVCookieStorage::initWithDatabasePath(RKFileSystemRepresentation(staged(RKMelodexStoreCookiesPath)));
    EXPECT_EQ(cookies->valueOfCookieNamed_forUserIdentifier("xp_ci", 1), "device");
    EXPECT_EQ(cookies->valueOfCookieNamed_forUserIdentifier("backup_only", 1), "b");
}

TEST_F(RKMelodexStorePluginTest, WithoutABackedUpStoreTheDeviceKeepsOnlyItsAccounts) {
    ASSERT_FALSE(RKMelodexStorePlugin::make()->endingRestoreWithEngine(engine.get()));
    EXPECT_EQ(owners(device.get()), (std::map<std::string, std::string>{{"1", "device"}, {"3", "device"}}));
    EXPECT_TRUE(device->valueForDomain_key("com.example.other", "Key").isNull());
}

TEST_F(RKMelodexStorePluginTest, ADamagedOrLinkedBackupStoreNeverReplacesTheDevicesOwn) {
    ASSERT_EQ(RKMakeDirectoriesWithoutLinks(staged("/var/mobile/Library/com.orivane.vendord")), 0);
    ASSERT_TRUE(OBData::fromString(std::string("SQLite format 3") + std::string(1, '\0') + std::string(200, 'x'))
                    .writeToFile_atomically(RKFileSystemRepresentation(staged(RKMelodexStoreDatabasePath)), false));
    ASSERT_EQ(RKMakeDirectoriesWithoutLinks(staged("/var/mobile/Library/Cookies")), 0);
    ASSERT_EQ(::symlink("/tmp/vyn-nowhere-cookies", RKFileSystemRepresentation(staged(RKMelodexStoreCookiesPath)).c_str()), 0);
    ASSERT_FALSE(RKMelodexStorePlugin::make()->endingRestoreWithEngine(engine.get()));
    EXPECT_EQ(device->valueForDomain_key("com.example.other", "Key"), OBValue("device's own"));
    EXPECT_TRUE(RKMelodexStorePlugin::isSoundDatabase(staged(RKMelodexStoreDatabasePath))) << "the device's store went over it";
    EXPECT_EQ(::access("/tmp/vyn-nowhere-cookies", F_OK), -1) << "the cookies are written in place of the link";
    EXPECT_EQ(VSVCookieStorage::initWithDatabasePath(RKFileSystemRepresentation(staged(RKMelodexStoreCookiesPath)))
                  ->valueOfCookieNamed_forUserIdentifier("xp_ci", 1),
              "device");
}

TEST_F(RKMelodexStorePluginTest, WithoutSystemFilesTheStoreIsLeftAlone) {
    stageBackupStore(OBArray{account(2, "backup")});
    engine->context()->mutableOptions().set("RestoreSystemFiles", OBValue(false));
    ASSERT_FALSE(RKMelodexStorePlugin::make()->endingRestoreWithEngine(engine.get()));
    EXPECT_EQ(owners(device.get()), (std::map<std::string, std::string>{{"1", "device"}, {"3", "device"}}));
}

TEST(RKMelodexStoreKVS, KnownAccountsOfAnotherShapeCountAsNone) {
    OBTemporaryDeviceRoot root;
    Ref<VSKeyValueStore> store = VSKeyValueStore::make();
    Ref<RKMelodexStoreKVS> kvs = RKMelodexStoreKVS::melodexStoreKVS();
    struct Case {
        OBValue value;
        size_t accounts;  // SIZE_MAX: none
    } cases[] = {
        {OBValue("not an array"), SIZE_MAX},
        {OBValue(OBArray{account(1, "a"), OBValue("not a dictionary")}), SIZE_MAX},
        {OBValue(OBArray{account(1, "a"), OBValue(OBDictionary{{"NoID", OBValue(1)}}), account(1, "b")}), 1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(store->setValue_forDomain_key(c.value, kStore, "KnownAccounts"));
        std::optional<OBDictionary> byDSID = kvs->knownAccountsByDSID();
        EXPECT_EQ(byDSID ? byDSID->size() : SIZE_MAX, c.accounts) << c.value.description();
        if (byDSID && !byDSID->empty()) {
            EXPECT_EQ((*byDSID)["1"]["Owner"], OBValue("b")) << "the later one wins";
        }
    }
    OBDictionary merged = RKMelodexStoreKVS::mergeKnownAccountsByDSID_into(
        OBDictionary{{"1", account(1, "device")}, {"3", account(3, "device")}}, OBDictionary{{"1", account(1, "backup")}});
    EXPECT_EQ(merged["1"]["Owner"], OBValue("backup"));
    EXPECT_EQ(merged["3"]["Owner"], OBValue("device"));
}
