/*
 * Drives the library store, and the media items built from its records, against real SQLite files
 * under a temporary device root, with notifications kept on an in-process hub. The fixture opens
 * one store for each of its tests. Tests write through the store or a media item, then read back
 * through items(), the change log or plain SQL run inside performRead(). The two version tests
 * stand outside the fixture because an older library file must lie on disk before the store they
 * check opens it. Revision numbers are counted from an empty library, so an extra write early in a
 * test shifts the later expectations.
 */
#include "OBMediaLibraryStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/media/OBMediaItem.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Store : ::testing::Test {
    // Declared before the store: members are destroyed in reverse order, so the store reference is
    // dropped while its folder still exists.
    OBTemporaryDeviceRoot root;
    Ref<OBMediaLibraryStore> store;
    void SetUp() override {
        // This switch is process-wide. It is set before the store opens, and TearDown() sets it
        // back for the tests that follow.
        PSNotifyCenter::setUsesInProcessHub(true);
        store = OBMediaLibraryStore::openDefault(nullptr);
        // A fatal failure here makes gtest skip the test body, so the tests use the store without
        // checking it again.
        ASSERT_TRUE(store);
    }
    void TearDown() override { PSNotifyCenter::setUsesInProcessHub(false); }
    // A part whose file lies under Media/Purchases.
    int64_t addPart(const std::string& title, const std::string& location = "") {
        // The media type stays at its default, the importer's audiobook type (2). The change log
        // test below relies on that.
        OBMediaLibraryStore::Item item;
        item.title = title;
        item.baseLocation = "/var/mobile/Media/Purchases";
        // With no location given, the part "one" gets "one.m4b" and a real file. A given location
        // is stored as it stands and no file is made, so a test can put a link or a folder there
        // itself.
        item.location = location.empty() ? title + ".m4b" : location;
        // An ofstream does not make missing folders; without this the file would silently not be
        // written.
        fs::create_directories(OBDeviceRoot::hostPath(item.baseLocation));
        if (location.empty()) std::ofstream(OBDeviceRoot::hostPath(item.baseLocation) + "/" + item.location) << "audio";
        // Each title gets an album of its own, so removing the part also empties its album.
        auto pids = store->addItemsToAlbum("Album " + title, "", {item}, nullptr);
        return pids ? pids->at(0) : 0;
    }
};

// A column name cannot be a bound parameter, so names must come from the property table. Values
// can be bound, so quotes inside them are plain text.
TEST_F(Store, FiltersNameOnlyTablePropertiesAndBindTheirValues) {
    addPart("one");
    Ref<OBError> error;
    // An unknown property gives an empty result and an error, which tells it apart from a filter
    // that merely matches nothing.
    EXPECT_TRUE(store->items({{"title) OR 1=1 --", {OBValue("x")}}}, 0, &error).empty());
    ASSERT_TRUE(error);
    EXPECT_TRUE(store->items({{"title", {OBValue("x' OR '1'='1")}}}, 0).empty());
    // Two values make an IN filter: "one" matches, "two" does not, so one item comes back.
    EXPECT_EQ(store->items({{"title", {OBValue("one"), OBValue("two")}}}, 0).size(), 1u);
    EXPECT_FALSE(store->setItemValues(1, {{"title = 'x', media_type", OBValue(1)}}, &error));
    EXPECT_EQ(store->items({}, 0).size(), 1u);
}

TEST_F(Store, LocationsResolveOnlyUnderTheMediaFolders) {
    const std::string outside = root.path() + "/outside.m4b";
    std::ofstream(outside) << "secret";
    fs::create_directories(OBDeviceRoot::hostPath("/var/mobile/Media/Purchases"));
    // The link's own path lies inside Purchases and only its target does not, so comparing path
    // text is not enough: links must be followed.
    fs::create_symlink(outside, OBDeviceRoot::hostPath("/var/mobile/Media/Purchases/link.m4b"));
    struct Case {
        std::string location;
        bool resolves;
    };
    // The empty location makes addPart() write "p0.m4b", the one case that resolves. The others
    // are accepted when added, as the assertion on the identifier shows, and refused only when the
    // host path is asked for.
    const Case cases[] = {{"", true}, {"../../../Library/x.m4b", false}, {"/etc/passwd", false}, {"link.m4b", false}};
    for (const auto& c : cases) {
        // The loop variable is a reference into the array, so the pointer difference is the case's
        // index: titles run from p0 to p3, each with its own album.
        const int64_t pid = addPart("p" + std::to_string(&c - cases), c.location);
        ASSERT_NE(pid, 0);
        auto item = store->items({{"persistentID", {OBValue(pid)}}}, 0).at(0);
        EXPECT_EQ(!store->hostPathForItem(item).empty(), c.resolves) << c.location;
    }
    // A base location, unlike a location, is checked on writing: one outside the Media folder
    // fails the whole add.
    OBMediaLibraryStore::Item elsewhere;
    elsewhere.baseLocation = "/var/mobile/Library";
    elsewhere.location = "x.m4b";
    EXPECT_FALSE(store->addItemsToAlbum("Elsewhere", "", {elsewhere}, nullptr));
}

TEST_F(Store, EveryWriteBumpsTheRevisionAndLogsItsChanges) {
    const int64_t pid = addPart("one");
    EXPECT_EQ(store->revision(), 1);
    // Two values in one call make one transaction: one new revision and one change entry.
    ASSERT_TRUE(store->setItemValues(pid, {{"bookmarkTime", OBValue(12.5)}, {"hasBeenPlayed", OBValue(true)}}, nullptr));
    EXPECT_EQ(store->revision(), 2);
    ASSERT_TRUE(store->removeItems({pid}, nullptr));
    EXPECT_EQ(store->revision(), 3);
    // The bound is exclusive: revision 1, the add, is left out. Revision 2 holds one entry and
    // revision 3 holds two, the item before its album.
    auto changes = store->changesAfter(1);
    ASSERT_EQ(changes.size(), 3u);  // the item written, the item and its album removed
    EXPECT_EQ(changes[0].revision, 2);
    EXPECT_TRUE(changes[1].deleted);
    EXPECT_EQ(changes[2].kind, OBMediaLibraryEntityAlbum);
    EXPECT_TRUE(changes[2].deleted);
    // The log uses the query's numbering: the item was stored with importer type 2, which is
    // logged as 4.
    EXPECT_EQ(changes[2].mediaTypes, uint64_t(OBMediaTypeAudioBook));
}

TEST_F(Store, RemoveAnswersNoAndKeepsTheItemWhenItsFileStays) {
    // Passing a location keeps addPart() from writing a file, which leaves the path free for the
    // folder made next.
    const int64_t pid = addPart("stuck", "stuck");
    // A folder with something in it where the file should be: it cannot be unlinked.
    fs::create_directories(OBDeviceRoot::hostPath("/var/mobile/Media/Purchases/stuck/inside"));
    Ref<OBError> error;
    EXPECT_FALSE(store->removeItems({pid}, &error));
    EXPECT_TRUE(error);
    EXPECT_EQ(store->items({}, 0).size(), 1u);
    // The row and the revision are both as they were after the add, so the failed removal was
    // undone as a whole.
    EXPECT_EQ(store->revision(), 1);
}

TEST_F(Store, AFailedBookmarkWriteIsReported) {
    const int64_t pid = addPart("one");
    // The media item is made from a record read earlier, so it outlives the row and its next write
    // finds nothing to update.
    Ref<OBMediaItem> item = OBMediaItem::make(store->items({}, 0).at(0));
    ASSERT_TRUE(store->removeItems({pid}, nullptr));
    Ref<OBError> error;
    EXPECT_FALSE(item->setBookmarkTime(30, &error));
    EXPECT_TRUE(error);
    // The value in memory must not move ahead of the library: after a failed write it is still 0,
    // not 30.
    EXPECT_EQ(item->bookmarkTime(), 0);
}

TEST_F(Store, ListeningDatesAndPlayCountsAreWrittenThrough) {
    const int64_t pid = addPart("one");
    OBMediaLibraryStore::Item record = store->items({}, 0).at(0);
    ASSERT_TRUE(store->setItemValues(pid, {{"playCount", OBValue(int64_t(0))}}, nullptr));
    Ref<OBMediaItem> item = OBMediaItem::make(record);
    ASSERT_TRUE(item->setDateAccessed(OBDate::withTimeIntervalSinceReferenceDate(5000)));
    EXPECT_EQ(store->items({}, 0).at(0).dateAccessed, 5000);
    EXPECT_EQ(item->valueForProperty(OBMediaItemPropertyDateAccessed).date().timeIntervalSinceReferenceDate(), 5000);
    ASSERT_TRUE(item->setLastPlayedDate(OBDate::withTimeIntervalSinceReferenceDate(6000)));
    EXPECT_EQ(store->items({}, 0).at(0).lastPlayedDate, 6000);

    // Playing to the end stamps the current time, so the clock is fixed to make the stored date
    // predictable. The override is process-wide and is cleared near the end of the test.
    OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(7000));
    ASSERT_TRUE(item->incrementPlayCountForPlayingToEnd());
    EXPECT_EQ(item->playCount(), 1);
    EXPECT_EQ(store->items({}, 0).at(0).playCount, 1);
    EXPECT_EQ(store->items({}, 0).at(0).lastPlayedDate, 7000);
    // Counting a play moves the last played date from 6000 to 7000 but leaves the access date
    // alone.
    EXPECT_EQ(store->items({}, 0).at(0).dateAccessed, 5000);

    // The part lasts 600 s: only a stop in its last 10 s counts.
    ASSERT_TRUE(store->setItemValues(pid, {{"playCount", OBValue(int64_t(1))}}, nullptr));
    record.duration = 600;
    // The duration comes from the record given here; the stored row still has 0, as nothing wrote
    // it.
    item = OBMediaItem::make(record);
    struct Case {
        double stop;
        bool counts;
    };
    // For 600 s the limit is 590, which itself counts, and a stop past the end counts too.
    // Infinity would pass a plain "at least 590" comparison, so it has to be turned down on its
    // own.
    const Case cases[] = {{100, false}, {589, false}, {590, true}, {600, true}, {700, true}, {NAN, false}, {INFINITY, false}};
    int64_t expected = 1;
    for (const auto& c : cases) {
        EXPECT_EQ(item->incrementPlayCountForStopTime(c.stop), c.counts) << c.stop;
        // The bool adds 0 or 1: the three counting stops take the stored count from 1 to 4.
        expected += c.counts;
        EXPECT_EQ(store->items({}, 0).at(0).playCount, expected) << c.stop;
    }
    record.duration = 100;  // 5 % of a short part
    // Five per cent of 100 s is 5 s, so the limit is 95. For 600 s it would be 30 s, but there the
    // 10 s window applies.
    EXPECT_FALSE(OBMediaItem::make(record)->incrementPlayCountForStopTime(94));
    EXPECT_TRUE(OBMediaItem::make(record)->incrementPlayCountForStopTime(95));
    OBDate::setNowForTesting(std::nullopt);

    ASSERT_TRUE(store->removeItems({pid}, nullptr));
    Ref<OBError> error;
    EXPECT_FALSE(item->incrementPlayCountForPlayingToEnd(&error));
    EXPECT_TRUE(error);
}

TEST_F(Store, MediaTypesMapOneWay) {
    struct Case {
        int64_t imported;
        uint64_t query;
    };
    // The same number means different things on each side: 2 is an audiobook to the importer and a
    // podcast to the query. A number that is no importer type, such as 7, gives 0, no query type
    // at all.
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

// A library of the first version, as the media layer first wrote it.
constexpr const char* kVersion1Library = R"(
CREATE TABLE library_property (key TEXT PRIMARY KEY, value TEXT NOT NULL);
INSERT INTO library_property VALUES ('sync_validity', 'V1'), ('revision', '1');
CREATE TABLE base_location (id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE);
CREATE TABLE artwork (token TEXT PRIMARY KEY, relative_path TEXT NOT NULL);
CREATE TABLE album (persistent_id INTEGER PRIMARY KEY, title TEXT NOT NULL, artist TEXT NOT NULL DEFAULT '',
                    artwork_token TEXT NOT NULL DEFAULT '');
CREATE TABLE item (persistent_id INTEGER PRIMARY KEY, media_type INTEGER NOT NULL, title TEXT NOT NULL DEFAULT '',
                   artist TEXT NOT NULL DEFAULT '', album_pid INTEGER NOT NULL REFERENCES album (persistent_id),
                   track_number INTEGER NOT NULL DEFAULT 0, track_count INTEGER NOT NULL DEFAULT 0,
                   duration REAL NOT NULL DEFAULT 0, base_location_id INTEGER REFERENCES base_location (id),
                   location TEXT NOT NULL DEFAULT '', bookmark_time REAL NOT NULL DEFAULT 0,
                   has_been_played INTEGER NOT NULL DEFAULT 0, play_count INTEGER NOT NULL DEFAULT 0,
                   last_played_date REAL NOT NULL DEFAULT 0, artwork_token TEXT NOT NULL DEFAULT '',
                   store_item_id INTEGER NOT NULL DEFAULT 0, store_account_id INTEGER NOT NULL DEFAULT 0,
                   store_playlist_id INTEGER NOT NULL DEFAULT 0, sort_title TEXT NOT NULL DEFAULT '',
                   sort_artist TEXT NOT NULL DEFAULT '', sort_album_title TEXT NOT NULL DEFAULT '',
                   sort_album_artist TEXT NOT NULL DEFAULT '', genre TEXT NOT NULL DEFAULT '',
                   comments TEXT NOT NULL DEFAULT '', is_explicit INTEGER NOT NULL DEFAULT 0,
                   file_size INTEGER NOT NULL DEFAULT 0, rating INTEGER NOT NULL DEFAULT 0,
                   release_date REAL NOT NULL DEFAULT 0, purchase_date REAL NOT NULL DEFAULT 0,
                   short_description TEXT NOT NULL DEFAULT '', long_description TEXT NOT NULL DEFAULT '');
CREATE TABLE chapter (item_pid INTEGER NOT NULL REFERENCES item (persistent_id) ON DELETE CASCADE, kind INTEGER NOT NULL,
                      chapter_index INTEGER NOT NULL, title TEXT NOT NULL DEFAULT '', start_time REAL NOT NULL,
                      duration REAL NOT NULL, artwork_token TEXT NOT NULL DEFAULT '', url TEXT NOT NULL DEFAULT '',
                      PRIMARY KEY (item_pid, kind, chapter_index));
CREATE TABLE container (persistent_id INTEGER PRIMARY KEY, name TEXT NOT NULL, kind INTEGER NOT NULL DEFAULT 0);
CREATE TABLE entity_change (id INTEGER PRIMARY KEY, revision INTEGER NOT NULL, kind INTEGER NOT NULL,
                            persistent_id INTEGER NOT NULL, deleted INTEGER NOT NULL, media_types INTEGER NOT NULL);
INSERT INTO album VALUES (10, 'Old Book', 'Author', '');
INSERT INTO item (persistent_id, media_type, title, album_pid, track_number, store_item_id, store_playlist_id, genre)
    VALUES (11, 2, 'Part 2', 10, 2, 555, 777, 'Fiction'), (12, 2, 'Part 1', 10, 1, 0, 777, '');
PRAGMA user_version = 1;
)";

TEST(StoreVersions, AVersion1LibraryKeepsItsItemsAndStoreValues) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    // SQLite creates a missing database file but not its folder.
    fs::create_directories(OBMediaLibraryStore::defaultFolder());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((OBMediaLibraryStore::defaultFolder() + "/MediaLibrary.sqlitedb").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, kVersion1Library, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    // The connection is closed first, so the store opens the file with no other handle on it.
    sqlite3_close(db);

    Ref<OBMediaLibraryStore> store = OBMediaLibraryStore::openDefault(nullptr);
    ASSERT_TRUE(store);
    // A replaced library would get a new validity, so "V1" shows that the old file was upgraded in
    // place.
    EXPECT_EQ(store->syncValidity(), "V1");
    const auto found = store->items({{"storeItemID", {OBValue(int64_t(555))}}}, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].title, "Part 2");
    // Version 1 keeps these values in the item table itself. After the upgrade they must be
    // reachable both by itemDetails() and as filters; both parts share playlist 777, hence the two
    // matches below.
    EXPECT_EQ(store->itemDetails(11)["storePlaylistID"].longLongValue(), 777);
    EXPECT_EQ(store->itemDetails(11)["genre"].string(), "Fiction");
    EXPECT_EQ(store->items({{"storePlaylistID", {OBValue(int64_t(777))}}}, 0).size(), 2u);
    int64_t representative = 0;
    store->performRead([&](sqlite3* handle) {
        sqlite3_stmt* s = nullptr;
        // The version 1 album table has neither of these columns, so the upgrade must supply both
        // and fill in the representative for albums already there.
        sqlite3_prepare_v2(handle, "SELECT representative_item_pid FROM album WHERE album_pid = 10", -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW) representative = sqlite3_column_int64(s, 0);
        // Finalized inside the block: a statement left open would keep SQLite from closing the
        // store's connection properly.
        sqlite3_finalize(s);
    });
    // Item 12 has track number 1 and item 11 has 2, so the track order decides, not the identifier
    // or the row order.
    EXPECT_EQ(representative, 12);  // the first track
    EXPECT_EQ(found[0].dateAccessed, 0);
    // Reading 0 could come from a default alone; the write shows that the upgraded library really
    // takes the value.
    EXPECT_TRUE(store->setItemValues(11, {{"dateAccessed", OBValue(10.0)}}, nullptr));
    PSNotifyCenter::setUsesInProcessHub(false);
}

int64_t userVersion(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    // A value of -1 means the version could not be read; a new, empty database answers 0.
    const int64_t version = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return version;
}

TEST(StoreVersions, AVersion2LibraryGainsTheAccessDateAndKeepsItsListening) {
    OBTemporaryDeviceRoot root;
    PSNotifyCenter::setUsesInProcessHub(true);
    const std::string path = OBMediaLibraryStore::defaultFolder() + "/MediaLibrary.sqlitedb";
    {
        // The inner scope drops this store before the file is altered through a second connection.
        Ref<OBMediaLibraryStore> store = OBMediaLibraryStore::openDefault(nullptr);
        ASSERT_TRUE(store);
        OBMediaLibraryStore::Item part;
        part.title = "Part 1";
        part.bookmarkTime = 42;
        part.hasBeenPlayed = true;
        ASSERT_TRUE(store->addItemsToAlbum("Book", "", {part}, nullptr));
    }
    // Back to the second version's layout, as a library written before the access date was kept.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The version number must go back together with the column: left at the current one, it would
    // tell the store that there is nothing to upgrade.
    ASSERT_EQ(sqlite3_exec(db, "ALTER TABLE item DROP COLUMN date_accessed; PRAGMA user_version = 2;", nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    // Checks the starting point, so that the version read after reopening can only come from the
    // upgrade.
    ASSERT_EQ(userVersion(path), 2);

    Ref<OBMediaLibraryStore> store = OBMediaLibraryStore::openDefault(nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(userVersion(path), OBMediaLibraryStore::SchemaVersion);
    auto found = store->items({}, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].bookmarkTime, 42);
    EXPECT_TRUE(found[0].hasBeenPlayed);
    EXPECT_EQ(found[0].dateAccessed, 0);
    // The fraction shows that the date is kept as a real number, not cut to whole seconds.
    ASSERT_TRUE(store->setItemValues(found[0].persistentID, {{"dateAccessed", OBValue(99.5)}}, nullptr));
    EXPECT_EQ(store->items({}, 0).at(0).dateAccessed, 99.5);
    PSNotifyCenter::setUsesInProcessHub(false);
}

TEST_F(Store, AnAlbumsRepresentativeItemFollowsItsTracks) {
    OBMediaLibraryStore::Item first, second;
    first.title = "first";
    second.title = "second";
    // Neither item has a track number set, so the first in the list is expected to represent the
    // album.
    auto pids = store->addItemsToAlbum("Album", "", {first, second}, nullptr);
    ASSERT_TRUE(pids);
    auto representative = [&] {
        // Persistent identifiers are positive, so -1 can only mean that no album row was found.
        int64_t pid = -1;
        store->performRead([&](sqlite3* db) {
            sqlite3_stmt* s = nullptr;
            // No WHERE clause is needed: this test's library holds a single album.
            sqlite3_prepare_v2(db, "SELECT representative_item_pid FROM album", -1, &s, nullptr);
            if (sqlite3_step(s) == SQLITE_ROW) pid = sqlite3_column_int64(s, 0);
            sqlite3_finalize(s);
        });
        return pid;
    };
    EXPECT_EQ(representative(), (*pids)[0]);
    // One item remains, so the album stays, and its representative must move on instead of naming
    // a removed row.
    ASSERT_TRUE(store->removeItems({(*pids)[0]}, nullptr));
    EXPECT_EQ(representative(), (*pids)[1]);
}

}  // namespace
