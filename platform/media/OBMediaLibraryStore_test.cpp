#include "OBMediaLibraryStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/media/OBMediaItem.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Store : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<OBMediaLibraryStore> store;
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        store = OBMediaLibraryStore::openDefault(nullptr);
        ASSERT_TRUE(store);
    }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }
    // A part whose file lies under Media/Purchases.
    int64_t addPart(const std::string& title, const std::string& location = "") {
        OBMediaLibraryStore::Item item;
        item.title = title;
        item.baseLocation = "/var/mobile/Media/Purchases";
        item.location = location.empty() ? title + ".m4b" : location;
        fs::create_directories(OBDeviceRoot::hostPath(item.baseLocation));
        if (location.empty()) std::ofstream(OBDeviceRoot::hostPath(item.baseLocation) + "/" + item.location) << "audio";
        auto pids = store->addItemsToAlbum("Album " + title, "", {item}, nullptr);
        return pids ? pids->at(0) : 0;
    }
};

TEST_F(Store, FiltersNameOnlyTablePropertiesAndBindTheirValues) {
    addPart("one");
    Ref<OBError> error;
    EXPECT_TRUE(store->items({{"title) OR 1=1 --", {OBValue("x")}}}, 0, &error).empty());
    ASSERT_TRUE(error);
    EXPECT_TRUE(store->items({{"title", {OBValue("x' OR '1'='1")}}}, 0).empty());
    EXPECT_EQ(store->items({{"title", {OBValue("one"), OBValue("two")}}}, 0).size(), 1u);
    EXPECT_FALSE(store->setItemValues(1, {{"title = 'x', media_type", OBValue(1)}}, &error));
    EXPECT_EQ(store->items({}, 0).size(), 1u);
}

TEST_F(Store, LocationsResolveOnlyUnderTheMediaFolders) {
    const std::string outside = root.path() + "/outside.m4b";
    std::ofstream(outside) << "secret";
    fs::create_directories(OBDeviceRoot::hostPath("/var/mobile/Media/Purchases"));
    fs::create_symlink(outside, OBDeviceRoot::hostPath("/var/mobile/Media/Purchases/link.m4b"));
    struct Case {
        std::string location;
        bool resolves;
    };
    const Case cases[] = {{"", true}, {"../../../Library/x.m4b", false}, {"/etc/passwd", false}, {"link.m4b", false}};
    for (const auto& c : cases) {
        const int64_t pid = addPart("p" + std::to_string(&c - cases), c.location);
        ASSERT_NE(pid, 0);
        auto item = store->items({{"persistentID", {OBValue(pid)}}}, 0).at(0);
        EXPECT_EQ(!store->hostPathForItem(item).empty(), c.resolves) << c.location;
    }
    OBMediaLibraryStore::Item elsewhere;
    elsewhere.baseLocation = "/var/mobile/Library";
    elsewhere.location = "x.m4b";
    EXPECT_FALSE(store->addItemsToAlbum("Elsewhere", "", {elsewhere}, nullptr));
}

TEST_F(Store, EveryWriteBumpsTheRevisionAndLogsItsChanges) {
    const int64_t pid = addPart("one");
    EXPECT_EQ(store->revision(), 1);
    ASSERT_TRUE(store->setItemValues(pid, {{"bookmarkTime", OBValue(12.5)}, {"hasBeenPlayed", OBValue(true)}}, nullptr));
    EXPECT_EQ(store->revision(), 2);
    ASSERT_TRUE(store->removeItems({pid}, nullptr));
    EXPECT_EQ(store->revision(), 3);
    auto changes = store->changesAfter(1);
    ASSERT_EQ(changes.size(), 3u);  // the item written, the item and its album removed
    EXPECT_EQ(changes[0].revision, 2);
    EXPECT_TRUE(changes[1].deleted);
    EXPECT_EQ(changes[2].kind, OBMediaLibraryEntityAlbum);
    EXPECT_TRUE(changes[2].deleted);
    EXPECT_EQ(changes[2].mediaTypes, uint64_t(OBMediaTypeAudioBook));
}

TEST_F(Store, RemoveAnswersNoAndKeepsTheItemWhenItsFileStays) {
    const int64_t pid = addPart("stuck", "stuck");
    // A folder with something in it where the file should be: it cannot be unlinked.
    fs::create_directories(OBDeviceRoot::hostPath("/var/mobile/Media/Purchases/stuck/inside"));
    Ref<OBError> error;
    EXPECT_FALSE(store->removeItems({pid}, &error));
    EXPECT_TRUE(error);
    EXPECT_EQ(store->items({}, 0).size(), 1u);
    EXPECT_EQ(store->revision(), 1);
}

TEST_F(Store, AFailedBookmarkWriteIsReported) {
    const int64_t pid = addPart("one");
    Ref<OBMediaItem> item = OBMediaItem::make(store->items({}, 0).at(0));
    ASSERT_TRUE(store->removeItems({pid}, nullptr));
    Ref<OBError> error;
    EXPECT_FALSE(item->setBookmarkTime(30, &error));
    EXPECT_TRUE(error);
    EXPECT_EQ(item->bookmarkTime(), 0);
}

TEST_F(Store, MediaTypesMapOneWay) {
    struct Case {
        int64_t imported;
        uint64_t query;
    };
    const Case cases[] = {{2, 4}, {8, 1}, {4, 2}, {32, 8}, {2048, 256}, {7, 0}};
    for (const auto& c : cases) EXPECT_EQ(OBMediaLibraryStore::queryMediaTypeForImportedType(c.imported), c.query) << c.imported;
}

TEST_F(Store, TheAccountCacheSitsBesideTheLibrary) {
    ASSERT_TRUE(store->setAccount(1234, "reader@example.com", nullptr));
    auto account = store->account();
    ASSERT_TRUE(account);
    EXPECT_EQ(account->first, 1234);
    EXPECT_EQ(account->second, "reader@example.com");
    EXPECT_TRUE(fs::exists(OBMediaLibraryStore::defaultFolder() + "/AccountCache.sqlitedb"));
}

}  // namespace
