/*
 * Checks the media library as its clients use it: batched reads through a reader connection, liked
 * states and properties, transactions, the account cache, the change of device root and the view
 * of a second process. Most cases import songs through the fixture, change them through the entity
 * classes and then read them back by another way, such as a fresh object, a statement or the
 * store. The revision counter serves to tell how many writes were committed.
 */
#include "VM3MediaLibrary.h"

#include "VM3AccountCacheDatabase.h"
#include "VM3Album.h"
#include "VM3ComparisonPredicate.h"
#include "VM3Container.h"
#include "VM3DatabaseConnection.h"
#include "VM3DatabaseResult.h"
#include "VM3StatementRenderer.h"
#include "VM3TestLibrary.h"
#include "VM3Track.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/testing/OBTestProcess.h"

#include <atomic>
#include <set>

namespace {

using Library = VM3TestLibrary;

// Ends right after WHERE, so the test appends the column to match and the renderer adds the
// placeholders. The callbacks read by position: 0 is the item, 1 the liked state, 2 and 3 the two
// store identifiers, 4 the talevo identifier and 5 the subscription flag.
constexpr const char* kTracksPrefix =
    "SELECT item_pid, liked_state, store_item_id, subscription_store_item_id, store_talevo_id, is_subscription FROM item_store "
    "JOIN item_stats USING (item_pid) WHERE ";
// Already ends with the column to match. The join brings in the album's representative item, whose
// identifier is read at position 3.
constexpr const char* kAlbumsPrefix =
    "SELECT album_pid, liked_state, store_playlist_id, item_store.item_pid, item_store.store_talevo_id, item_store.is_subscription "
    "FROM album JOIN item_store ON (album.representative_item_pid == item_store.ROWID) WHERE item_store.store_playlist_id";
constexpr const char* kPlaylistsPrefix = "SELECT container_pid, liked_state, cloud_global_id FROM container WHERE cloud_global_id";

// Runs a prefix over the pending values in batches of at most 250, as the taste update does; the batch sizes.
std::vector<size_t> inBatches(VM3DatabaseConnection* reader, const std::string& prefix, const OBArray& pending,
                              const std::function<void(VM3DatabaseResult*)>& row) {
    std::vector<size_t> batches;
    // n is the number of values still to do, so a batch starts n before the end. For 600 values
    // the slices are 0 to 250, 250 to 500 and 500 to 600; an empty list runs no statement.
    for (size_t n = pending.size(); n > 0;) {
        const size_t count = std::min<size_t>(n, 250);
        const OBArray batch(pending.end() - OBArray::difference_type(n), pending.end() - OBArray::difference_type(n - count));
        // The statement is rendered for the size of this batch, because the number of placeholders
        // must equal the number of values.
        Ref<VM3DatabaseResult> result = reader->executeQuery_withParameters(
            VM3StatementRenderer::defaultRenderer()->statementWithPrefix_inParameterCount(prefix, count), batch);
        EXPECT_TRUE(result);
        if (result) result->enumerateRowsWithBlock([&](VM3DatabaseResult* r, bool*) { row(r); });
        batches.push_back(count);
        n -= count;
    }
    return batches;
}

// Uses counts that can be worked out by hand: song n has store identifier n and album identifier
// 10000 + n, and the flags are set at fixed steps.
TEST_F(Library, TheTasteStatementsRunAsWrittenOver600ParametersInBatchesOf250) {
    OBArray songs, storeIDs;
    for (int64_t id = 1; id <= 600; ++id) {
        // An album of its own for each song, which is why 600 albums are expected further down.
        OBDictionary s = song("song " + std::to_string(id), id, "album " + std::to_string(id)).dictionary();
        code(s, 0x06, 4, OBValue(10000 + id));  // the album's store identifier
        songs.push_back(OBValue(s));
        storeIDs.push_back(OBValue(id));
    }
    const auto pids = import(songs);
    ASSERT_EQ(pids.size(), 600u);
    // Every third is a subscription track, every fifth has a talevo identifier.
    ASSERT_TRUE(library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
        // Indexes 0, 3, up to 597 make 200 tracks. The subscription identifier i + 1 equals the
        // song's own store identifier, so one check fits both columns.
        for (size_t i = 0; i < pids.size(); i += 3) {
            Ref<VM3Track> t = VM3Track::newWithPersistentID_inLibrary(pids[i], library);
            if (!t->setValue_forProperty(OBValue(true), VM3TrackPropertyStoreIsSubscription)) return false;
            if (!t->setValue_forProperty(OBValue(int64_t(i + 1)), VM3TrackPropertySubscriptionStoreItemID)) return false;
        }
        // Indexes 0, 5, up to 595 make 120 tracks; those also divisible by 3 are the multiples of
        // 15, which are 40.
        for (size_t i = 0; i < pids.size(); i += 5)
            if (!VM3Track::newWithPersistentID_inLibrary(pids[i], library)->setValue_forProperty(OBValue(int64_t(77)),
                                                                                                 VM3TrackPropertyStoreTalevoID))
                return false;
        return true;
    }));
    // Index 1 is the song with store identifier 2, the one row for which the callback expects a
    // liked state other than 0.
    ASSERT_TRUE(VM3Track::newWithPersistentID_inLibrary(pids[1], library)->setValue_forProperty(OBValue(int64_t(2)), VM3TrackPropertyLikedState));
    ASSERT_TRUE(VM3Container::containerWithCloudGlobalID_name_inLibrary("pl.a", "A", library));
    ASSERT_TRUE(VM3Container::containerWithCloudGlobalID_name_inLibrary("pl.b", "B", library));

    Ref<VM3DatabaseConnection> reader = library->checkoutReaderConnection();
    ASSERT_TRUE(reader);
    for (const char* column : {"store_item_id", "subscription_store_item_id"}) {
        size_t rows = 0, subscriptions = 0, talevo = 0;
        const auto batches = inBatches(reader.get(), std::string(kTracksPrefix) + column, storeIDs, [&](VM3DatabaseResult* r) {
            ++rows;
            // Reads the identifier from the column that was matched, since the other one need not
            // be set on the row.
            const int64_t storeID = r->int64ForColumnIndex(std::string_view(column) == "store_item_id" ? 2 : 3);
            // Store identifiers start at 1 and indexes at 0, hence the minus one.
            EXPECT_EQ(pids[size_t(storeID - 1)], r->int64ForColumnIndex(0));
            EXPECT_EQ(r->int64ForColumnIndex(1), storeID == 2 ? 2 : 0);
            subscriptions += r->int64ForColumnIndex(5) == 1;
            talevo += r->int64ForColumnIndex(4) >= 1;
        });
        EXPECT_EQ(batches, (std::vector<size_t>{250, 250, 100})) << column;
        // All 600 songs have a store identifier, but only the 200 marked ones have a subscription
        // identifier.
        EXPECT_EQ(rows, std::string_view(column) == "store_item_id" ? 600u : 200u) << column;
        // 200 in both rounds: the first finds them among all songs, the second finds nothing else.
        EXPECT_EQ(subscriptions, 200u) << column;
        // 120 of all songs, or 40 when only subscription tracks match.
        EXPECT_EQ(talevo, std::string_view(column) == "store_item_id" ? 120u : 40u) << column;
    }
    OBArray albumIDs;
    for (int64_t id = 1; id <= 600; ++id) albumIDs.push_back(OBValue(10000 + id));
    std::set<int64_t> albums;
    const auto albumBatches = inBatches(reader.get(), kAlbumsPrefix, albumIDs, [&](VM3DatabaseResult* r) {
        albums.insert(r->int64ForColumnIndex(0));
        const int64_t storeID = r->int64ForColumnIndex(2) - 10000;
        // With one song to an album, the representative item can only be that song.
        EXPECT_EQ(r->int64ForColumnIndex(3), pids[size_t(storeID - 1)]);
    });
    EXPECT_EQ(albumBatches, (std::vector<size_t>{250, 250, 100}));
    EXPECT_EQ(albums.size(), 600u);
    std::vector<std::string> playlists;
    // "pl.none" exists nowhere and must simply add no row.
    inBatches(reader.get(), kPlaylistsPrefix, {OBValue("pl.b"), OBValue("pl.none"), OBValue("pl.a")},
              [&](VM3DatabaseResult* r) { playlists.push_back(r->stringForColumnIndex(2)); });
    // The statement has no ORDER BY, so the rows may come in either order.
    std::sort(playlists.begin(), playlists.end());
    EXPECT_EQ(playlists, (std::vector<std::string>{"pl.a", "pl.b"}));

    // A reader cannot write, whatever it is given.
    EXPECT_FALSE(reader->executeQuery_withParameters("DELETE FROM item", {}));
    // A harmless first statement must not carry a second one along.
    EXPECT_FALSE(reader->executeQuery_withParameters("SELECT 1; DELETE FROM item", {}));
    EXPECT_FALSE(reader->executeQuery_withParameters(kPlaylistsPrefix + std::string(" IN (?)"), {}));  // parameters must match
    library->checkInDatabaseConnection(reader.get());
    // Counted through the store after the refused statements: no item is gone.
    EXPECT_EQ(library->store()->items({}, 0).size(), 600u);
}

TEST_F(Library, TheRendererAddsOnlyPlaceholders) {
    VM3StatementRenderer* renderer = VM3StatementRenderer::defaultRenderer();
    EXPECT_EQ(renderer->statementWithPrefix_inParameterCount("WHERE x", 3), "WHERE x IN (?, ?, ?)");
    // No parameters give an empty statement instead of "IN ()", and so does a count above the
    // maximum.
    EXPECT_EQ(renderer->statementWithPrefix_inParameterCount("WHERE x", 0), "");
    EXPECT_EQ(renderer->statementWithPrefix_inParameterCount("WHERE x", VM3StatementRenderer::MaximumParameterCount + 1), "");
}

TEST_F(Library, LikedStatesOfAlbumsAndPlaylistsAndDatabasePropertiesAreKept) {
    const auto pids = import({song("one", 1, "Liked Album")});
    Ref<VM3Track> track = VM3Track::newWithPersistentID_inLibrary(pids.at(0), library);
    Ref<VM3Album> album =
        VM3Album::newWithPersistentID_inLibrary(track->valueForProperty(VM3TrackPropertyAlbumPersistentID).longLongValue(), library);
    Ref<VM3Container> playlist = VM3Container::containerWithCloudGlobalID_name_inLibrary("pl.1", "Mine", library);
    ASSERT_TRUE(playlist);
    // The cloud identifier decides: a second call finds the same container, and its new name
    // "Again" is not applied, as the lookup below still reads "Mine".
    EXPECT_EQ(VM3Container::containerWithCloudGlobalID_name_inLibrary("pl.1", "Again", library)->persistentID(), playlist->persistentID());
    EXPECT_TRUE(album->setValue_forProperty(OBValue(int64_t(3)), VM3AlbumPropertyLikedState));
    EXPECT_TRUE(playlist->setValue_forProperty(OBValue(int64_t(2)), VM3ContainerPropertyLikedState));
    // Read through a new object, so the value has to come from the library and not from the object
    // that set it.
    EXPECT_EQ(VM3Album::newWithPersistentID_inLibrary(album->persistentID(), library)->valueForProperty(VM3AlbumPropertyLikedState),
              OBValue(int64_t(3)));
    // Finds the playlist by its liked state alone, which checks the predicate as well as the
    // stored value.
    EXPECT_EQ(VM3Container::anyInLibrary_predicate(
                  library, VM3ComparisonPredicate::predicateWithProperty_equalToValue(VM3ContainerPropertyLikedState, OBValue(int64_t(2))).get())
                  ->valueForProperty(VM3ContainerPropertyName),
              OBValue("Mine"));

    EXPECT_TRUE(library->valueForDatabaseProperty("NonMediaItemStoreVeskIds").isNull());
    EXPECT_TRUE(library->setValue_forDatabaseProperty(OBValue("12$13"), "NonMediaItemStoreVeskIds"));
    EXPECT_EQ(library->valueForDatabaseProperty("NonMediaItemStoreVeskIds"), OBValue("12$13"));
    // Key and value both hold quotes and SQL. They must come back unchanged as text, and the item
    // count below shows that no statement was made of them.
    EXPECT_TRUE(library->setValue_forDatabaseProperty(OBValue("'); DROP TABLE item; --"), "x' OR '1'='1"));
    EXPECT_EQ(library->valueForDatabaseProperty("x' OR '1'='1"), OBValue("'); DROP TABLE item; --"));
    // A null value removes the property, after which reading gives null, as before it was first
    // set.
    EXPECT_TRUE(library->setValue_forDatabaseProperty(OBValue(), "NonMediaItemStoreVeskIds"));
    EXPECT_TRUE(library->valueForDatabaseProperty("NonMediaItemStoreVeskIds").isNull());
    EXPECT_FALSE(library->setValue_forDatabaseProperty(OBValue(int64_t(1)), "numbers are not kept"));
    EXPECT_EQ(library->store()->items({}, 0).size(), 1u);
    EXPECT_FALSE(library->store()->syncValidity().empty());  // the library's own properties are apart
}

TEST_F(Library, ATransactionCommitsAllOrNothing) {
    const auto pids = import({song("one", 1), song("two", 2)});
    const int64_t revision = library->store()->revision();
    // Both writes go through entities and join this transaction. The false at the end must undo
    // them although neither failed.
    EXPECT_FALSE(library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
        VM3Track::newWithPersistentID_inLibrary(pids[0], library)->setValue_forProperty(OBValue(int64_t(1)), VM3TrackPropertyLikedState);
        VM3Track::newWithPersistentID_inLibrary(pids[1], library)->deleteFromLibrary();
        return false;
    }));
    // A transaction that was rolled back does not count as a change.
    EXPECT_EQ(library->store()->revision(), revision);
    EXPECT_EQ(library->store()->items({}, 0).size(), 2u);
    // Back at 0, the state the song had after its import.
    EXPECT_EQ(VM3Track::newWithPersistentID_inLibrary(pids[0], library)->valueForProperty(VM3TrackPropertyLikedState), OBValue(int64_t(0)));

    // A write that fails inside a transaction undoes only itself.
    EXPECT_TRUE(library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
        Ref<VM3Track> first = VM3Track::newWithPersistentID_inLibrary(pids[0], library);
        EXPECT_TRUE(first->setValue_forProperty(OBValue(int64_t(2)), VM3TrackPropertyLikedState));
        // No track has the identifier -5, so this write fails; the block goes on and still answers
        // true.
        EXPECT_FALSE(VM3Track::newWithPersistentID_inLibrary(-5, library)->setValue_forProperty(OBValue(int64_t(2)), VM3TrackPropertyLikedState));
        return true;
    }));
    // One step for the transaction, however many writes were tried inside it.
    EXPECT_EQ(library->store()->revision(), revision + 1);
    EXPECT_EQ(VM3Track::newWithPersistentID_inLibrary(pids[0], library)->valueForProperty(VM3TrackPropertyLikedState), OBValue(int64_t(2)));
}

TEST_F(Library, TheAccountCacheRecordsTheSignInName) {
    Ref<VM3AccountCacheDatabase> cache = library->accountCacheDatabase();
    EXPECT_TRUE(cache->setOrivaneID_forDSID("reader@example.com", 1234));
    EXPECT_EQ(cache->orivaneIDForDSID(1234), "reader@example.com");
    // An unknown account gives "" and no error.
    EXPECT_EQ(cache->orivaneIDForDSID(99), "");
    // The name set through the cache also shows up as the store's account, so the two must agree.
    EXPECT_EQ(library->store()->account(), std::make_pair(int64_t(1234), std::string("reader@example.com")));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(library->databasePath()).parent_path() / "AccountCache.sqlitedb"));
}

// A second root is made while the first library is still held, so both objects exist side by side.
TEST_F(Library, TheSharedLibraryFollowsTheDeviceRoot) {
    // With the root unchanged, the same object is handed out again.
    EXPECT_EQ(VM3MediaLibrary::sharedLibrary(), library);
    EXPECT_EQ(VM3MediaLibrary::sharedLibraryDatabasePath(), root.path() + "/var/mobile/Library/MediaLibrary/MediaLibrary.sqlitedb");
    OBTemporaryDeviceRoot other;
    Ref<VM3MediaLibrary> second = VM3MediaLibrary::sharedLibrary();
    ASSERT_TRUE(second);
    // The new root needs an object of its own; the fixture's reference keeps the first one alive,
    // so the two addresses cannot coincide.
    EXPECT_NE(second, library);
    EXPECT_TRUE(second->databasePath().starts_with(other.path()));
}

// Switches off the fixture's in-process hub for the test that starts another process.
struct CrossProcess : VM3TestLibrary {
    bool inProcessHub() const override { return false; }
};

TEST_F(CrossProcess, AnotherProcessListsTheTracksAfterTheChangeNotification) {
    std::atomic<int> heard{0};
    int token = 0;
    // Registered before the import, so that its notification cannot be missed.
    PSNotifyCenter::shared()->registerDispatch(OBMediaLibraryChangedNotifyName, &token, nullptr, [&](int) { ++heard; });
    const auto pids = import({song("First", 1, "Shared"), song("Second", 2, "Shared"), song("Third", 3, "Shared")});
    ASSERT_EQ(pids.size(), 3u);
    // Waits for at least one notification and does not fix the number, since one import may post
    // more.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return heard > 0; }));
    // The handler refers to the local counter, so it is cancelled before the test ends.
    PSNotifyCenter::shared()->cancel(token);

    // The tool runs as a process of its own and reads the library from disk, so it sees only what
    // was committed.
    auto listed = OBTestProcess::run({VYN_MEDIA_TOOL, "library", "list", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.output;
    OBValue albums = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(listed.output), 0, nullptr);
    ASSERT_TRUE(albums.isArray());
    // Three songs with the same album title must share one album.
    ASSERT_EQ(albums.array().size(), 1u);
    EXPECT_EQ(albums.array()[0].dictionary()["albumTitle"].string(), "Shared");
    std::vector<int64_t> listedPIDs;
    for (const auto& item : albums.array()[0].dictionary()["items"].array()) listedPIDs.push_back(item.dictionary()["persistentID"].longLongValue());
    // Both lists are sorted, because the test is about which tracks are listed and not about their
    // order.
    std::sort(listedPIDs.begin(), listedPIDs.end());
    auto sorted = pids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(listedPIDs, sorted);
}

}  // namespace
