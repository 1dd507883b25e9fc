/*
 * Runs the built tool in child processes and checks what it leaves behind from this one, through
 * the media library classes, a directly opened store, and the ffprobe and sqlite3 programs, which
 * must be in /usr/bin. Each test gets its own temporary device root with two small generated
 * audiobooks; the tool and the test meet in the library under that root. Most tests therefore add
 * with the tool first and then read here, which shows that changes, bookmarks and artwork cross
 * from one process to another.
 */
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBMediaLibrary.h"
#include "platform/media/OBMediaQuery.h"
#include "platform/media/OBMediaTestFiles.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Takes the words by value because the tool's path is put in front of them as the program to run.
OBTestProcess::Result media(std::vector<std::string> args) {
    args.insert(args.begin(), VYN_MEDIA_TOOL);
    return OBTestProcess::run(args);
}

OBValue json(const std::string& text) {
    return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(text), 0, nullptr);
}

double ffprobeDuration(const std::string& file) {
    // csv=p=0 drops the section name, leaving a bare number for stod. If ffprobe prints nothing,
    // stod throws and the test fails instead of comparing with zero.
    auto r = OBTestProcess::run({"/usr/bin/ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file});
    return std::stod(r.output);
}

// Makes the two parts before each test: book1 lasts 4 seconds with 2 chapters, book2 3 seconds
// with 3. The differing numbers let a test tell which part it got back, and the extensions cover
// two containers.
struct Library : ::testing::Test {
    OBTemporaryDeviceRoot root;
    std::string book1, book2;
    void SetUp() override {
        book1 = root.path() + "/part1.m4b";
        book2 = root.path() + "/part2.mp3";
        ASSERT_TRUE(OBMediaTestFiles::chapteredAudio(book1, 4, 2));
        ASSERT_TRUE(OBMediaTestFiles::chapteredAudio(book2, 3, 3));
    }
    // Builds a new query on every call, so a call after a change made by another process does not
    // reuse earlier results. Since it starts from the audiobooks query, it also shows that the
    // parts were added as audiobooks.
    static std::vector<Ref<OBMediaItem>> bookItems(const std::string& album) {
        Ref<OBMediaQuery> q = OBMediaQuery::audiobooksQuery();
        q->addFilterPredicate("albumTitle", {OBValue(album)});
        return q->items();
    }
};

TEST_F(Library, InfoAgreesWithTheProber) {
    for (const std::string& file : {book1, book2}) {
        auto r = media({"info", file});
        ASSERT_EQ(r.status, 0) << file;
        OBValue info = json(r.output);
        EXPECT_NEAR(info.dictionary()["duration"].doubleValue(), ffprobeDuration(file), 0.05) << file;
        // "soun" is the QuickTime handler type for audio.
        EXPECT_EQ(info.dictionary()["tracks"].array()[0].dictionary()["mediaType"].string(), "soun");
        const OBArray& chapters = info.dictionary()["chapters"].array();
        ASSERT_EQ(chapters.size(), file == book1 ? 2u : 3u) << file;
        EXPECT_EQ(chapters[1].dictionary()["title"].string(), "Chapter 2");
    }
}

TEST_F(Library, CutEmptyAndForeignFilesAreErrors) {
    const std::string empty = root.path() + "/empty.m4b", cut = root.path() + "/cut.m4b", text = root.path() + "/text.mp3";
    std::ofstream(empty).close();
    std::ofstream(text) << "not media at all";
    fs::copy_file(book1, cut);
    // 600 bytes leave the beginning of a real m4b without the rest, so the file looks right by
    // name and by its first bytes yet cannot be probed.
    fs::resize_file(cut, 600);
    // Status 1 is what info returns when the probe reports an error, so a crash would not pass for
    // it.
    for (const auto& f : {empty, cut, text}) EXPECT_EQ(media({"info", f}).status, 1) << f;
}

// Follows one album through its whole life: added by the tool, announced here, read, bookmarked
// from both sides, listed, and removed by the tool.
TEST_F(Library, AnAddInAnotherProcessReachesTheListeningApp) {
    OBMediaLibrary* library = OBMediaLibrary::defaultMediaLibrary();
    // Taken before the add, so the enumeration below yields only what came after it.
    const std::string anchor = library->currentAnchor();
    int heard = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBMediaLibraryDidChangeNotification, nullptr, nullptr, [&](OBNotification*) { ++heard; });
    // Begun after the observer is in place and before the tool runs, so the change cannot go by
    // unheard.
    library->beginGeneratingLibraryChangeNotifications();

    auto added = media({"library", "add", "--album", "The Long Book", book1, book2});
    ASSERT_EQ(added.status, 0) << added.output;
    // The tool has already exited here; the pump turns this process's loop until the news arrives,
    // and gives up if it does not.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return heard > 0; }));

    std::vector<OBMediaLibraryEntityChange> changes;
    library->enumerateEntityChangesAfterAnchor(anchor, [&](const OBMediaLibraryEntityChange& c, bool*) { changes.push_back(c); });
    ASSERT_FALSE(changes.empty());
    // One add records changes for more than one kind of entity, so the album's is searched for and
    // not taken by position.
    const auto album = std::find_if(changes.begin(), changes.end(), [](auto& c) { return c.kind == OBMediaLibraryEntityAlbum; });
    ASSERT_NE(album, changes.end());
    // mediaTypes is a set of bits, hence the test with & and not for equality.
    EXPECT_TRUE(album->mediaTypes & OBMediaTypeAudioBook);

    auto items = bookItems("The Long Book");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->albumPersistentID(), album->persistentID);
    // The 4 seconds show that the first item is book1: the parts come back in the order they were
    // given.
    EXPECT_NEAR(items[0]->playbackDuration(), 4, 0.1);
    EXPECT_EQ(items[0]->valueForProperty("fileSize").longLongValue(), int64_t(fs::file_size(book1)));
    // The tool sets neither property, and the two read differently: a missing date is null, a
    // missing sort title is an empty string.
    EXPECT_TRUE(items[0]->valueForProperty("releaseDate").isNull());
    EXPECT_EQ(items[0]->valueForProperty("sortTitle").string(), "");
    EXPECT_EQ(items[0]->chaptersOfKind(OBMediaChapterKindTitle).size(), 2u);
    EXPECT_EQ(items[1]->chaptersOfKind(OBMediaChapterKindTitle).size(), 3u);
    ASSERT_TRUE(items[1]->assetURL());
    // The store holds a device path; the URL must already lead to the copy under the temporary
    // root.
    EXPECT_TRUE(fs::exists(items[1]->assetURL()->path()));

    // Bookmarks cross: one written here is what another process reads, and the other way round.
    ASSERT_TRUE(items[1]->setBookmarkTime(1.5));
    const std::string file = OBMediaLibraryStore::defaultFolder() + "/MediaLibrary.sqlitedb";
    const std::string pid = std::to_string(items[1]->persistentID());
    auto read = OBTestProcess::run({"/usr/bin/sqlite3", file, "SELECT bookmark_time FROM item WHERE persistent_id = " + pid});
    EXPECT_EQ(read.output, "1.5\n");
    // The update is made by the sqlite3 program, around the library's own code, so the 2.25 read
    // next has to come from the database file.
    ASSERT_EQ(OBTestProcess::run({"/usr/bin/sqlite3", file, "UPDATE item SET bookmark_time = 2.25 WHERE persistent_id = " + pid}).status, 0);
    EXPECT_DOUBLE_EQ(bookItems("The Long Book")[1]->bookmarkTime(), 2.25);

    auto listed = json(media({"library", "list", "--json"}).output);
    ASSERT_EQ(listed.array().size(), 1u);
    EXPECT_EQ(listed.array()[0].dictionary()["albumTitle"].string(), "The Long Book");
    EXPECT_EQ(listed.array()[0].dictionary()["items"].array()[1].dictionary()["chapters"].array().size(), 3u);

    // Remembered before the removal, because afterwards there is no item left to ask. Removing an
    // item must also delete its copied file.
    const std::string part = items[0]->assetURL()->path();
    EXPECT_EQ(media({"library", "remove", "--album", "The Long Book"}).status, 0);
    EXPECT_TRUE(bookItems("The Long Book").empty());
    EXPECT_FALSE(fs::exists(part));
    library->endGeneratingLibraryChangeNotifications();
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

TEST_F(Library, ArtworkComesWithTheItemAndItsArtworkChapter) {
    const std::string png = root.path() + "/cover.png", covered = root.path() + "/covered.mp3";
    ASSERT_TRUE(OBMediaTestFiles::ffmpeg({"-f", "lavfi", "-i", "color=blue:s=48x48", "-frames:v", "1", png}));
    // Both inputs are copied without encoding, and the picture is marked as an attached cover, the
    // form in which an MP3 carries its artwork.
    ASSERT_TRUE(OBMediaTestFiles::ffmpeg({"-i", book2, "-i", png, "-map", "0", "-map", "1", "-c", "copy", "-id3v2_version", "3",
                                          "-disposition:v", "attached_pic", covered}));
    ASSERT_EQ(media({"library", "add", "--album", "Covered", covered}).status, 0);
    auto items = bookItems("Covered");
    ASSERT_EQ(items.size(), 1u);
    Ref<OBMediaArtworkCatalog> catalog = items[0]->artworkCatalog();
    ASSERT_TRUE(catalog);
    // The cover is 48 pixels wide, so a width of 24 below shows that the image was scaled to the
    // fitting size.
    catalog->setFittingSize({24, 24});
    Ref<GFImage> image = catalog->bestImageFromDisk();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 24u);
    // Second 1 lies within the artwork chapter, which runs from 0 to the end of the 3-second part;
    // second 99 lies beyond it and must give no catalog.
    Ref<OBMediaArtworkCatalog> chapter = items[0]->artworkCatalogForTime(1);
    ASSERT_TRUE(chapter);
    // The item and its chapter carry the same artwork token, so their catalogs must compare equal.
    EXPECT_TRUE(chapter->isEqual(catalog.get()));
    EXPECT_FALSE(items[0]->artworkCatalogForTime(99));
}

TEST_F(Library, ConcurrentAddsLoseNothing) {
    // All four processes are started before the first is waited for, so their adds can overlap on
    // one store.
    std::vector<std::unique_ptr<OBTestProcess>> adders;
    for (int i = 0; i < 4; ++i)
        adders.push_back(std::make_unique<OBTestProcess>(
            std::vector<std::string>{VYN_MEDIA_TOOL, "library", "add", "--album", "Book " + std::to_string(i), book1, book2}));
    for (auto& a : adders) EXPECT_EQ(a->wait(), 0);
    auto listed = json(media({"library", "list", "--json"}).output);
    EXPECT_EQ(listed.array().size(), 4u);
    Ref<OBMediaLibraryStore> store = OBMediaLibraryStore::openDefault(nullptr);
    // The revision rises once for each add, not for each item: four adds of two parts give
    // revision 4 and 8 items.
    EXPECT_EQ(store->revision(), 4);
    EXPECT_EQ(store->items({}, OBMediaTypeAudioBook).size(), 8u);
}

// Overwrites the database between two adds and checks that the second one starts a new library,
// keeps the old file under another name, and that the library object obtained before the damage
// reads the new one.
TEST_F(Library, ADamagedStoreIsKeptAsideAndReadersStartAgain) {
    ASSERT_EQ(media({"library", "add", "--album", "Old", book1}).status, 0);
    OBMediaLibrary* library = OBMediaLibrary::defaultMediaLibrary();
    const std::string validity = library->syncValidity();
    const std::string anchor = library->currentAnchor();
    ASSERT_EQ(anchor, "1");
    const std::string folder = OBMediaLibraryStore::defaultFolder();
    {
        // The inner block closes the stream, so the damage is on disk before the tool runs.
        std::ofstream damage(folder + "/MediaLibrary.sqlitedb", std::ios::binary | std::ios::trunc);
        damage << std::string(8192, 'x');
    }
    // SQLite could still take good pages from a leftover write-ahead log, which would hide the
    // damage.
    fs::remove(folder + "/MediaLibrary.sqlitedb-wal");
    ASSERT_EQ(media({"library", "add", "--album", "New", book2}).status, 0);
    Ref<OBMediaLibraryStore> store = OBMediaLibraryStore::openDefault(nullptr);
    ASSERT_TRUE(store);
    // The new library counts from the start again, so after one add its anchor is "1", just like
    // the old one. Only the changed validity tells a reader that its anchor belongs to another
    // library.
    EXPECT_NE(store->syncValidity(), validity);
    bool keptAside = false;
    for (const auto& e : fs::directory_iterator(folder)) keptAside |= e.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_TRUE(keptAside);
    std::vector<int64_t> revisions;
    // The old anchor is no revision of the new library once it runs ahead of it; from "0" everything comes.
    std::string latest = library->enumerateEntityChangesAfterAnchor("0", [&](const OBMediaLibraryEntityChange& c, bool*) {
        revisions.push_back(std::stoll(c.anchor));
    });
    EXPECT_EQ(latest, "1");
    EXPECT_FALSE(revisions.empty());
    // 99 is ahead of the newest revision; the call still answers with the current anchor, "1",
    // from which a reader can go on.
    EXPECT_EQ(library->enumerateEntityChangesAfterAnchor("99", [](auto&, bool*) {}), "1");
}

// Pins the tables column by column, so adding, renaming or moving a column in the store must be
// matched here.
TEST_F(Library, TheSchemaIsTheDocumentedOne) {
    ASSERT_EQ(media({"library", "add", "--album", "A", book1}).status, 0);
    Ref<OBMediaLibraryStore> store = OBMediaLibraryStore::openDefault(nullptr);
    sqlite3* db = store->databaseForTesting();
    // Returns the column names in table order, so the lists below check order as well as names. A
    // table that does not exist gives an empty list and fails the comparison.
    auto columns = [&](const std::string& table) {
        std::vector<std::string> names;
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, ("PRAGMA table_info(" + table + ")").c_str(), -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        sqlite3_finalize(s);
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(columns("item"),
              (Names{"persistent_id", "media_type", "title", "artist", "album_pid", "track_number", "track_count", "duration",
                     "base_location_id", "location", "bookmark_time", "has_been_played", "play_count", "last_played_date",
                     "artwork_token", "store_account_id", "sort_title", "sort_artist",
                     "sort_album_title", "sort_album_artist", "genre", "comments", "is_explicit", "file_size", "rating",
                     "release_date", "purchase_date", "short_description", "long_description", "protection_type",
                     "date_accessed"}));
    EXPECT_EQ(columns("item_store"),
              (Names{"item_pid", "store_item_id", "subscription_store_item_id", "store_playlist_id", "store_talevo_id",
                     "is_subscription", "purchase_history_id", "store_family_account_id", "is_ota_purchased",
                     "download_identifier", "needs_restore"}));
    EXPECT_EQ(columns("item_stats"), (Names{"item_pid", "liked_state", "keep_local"}));
    EXPECT_EQ(columns("album"),
              (Names{"persistent_id", "title", "artist", "artwork_token", "representative_item_pid", "liked_state", "store_album_id"}));
    EXPECT_EQ(columns("database_property"), (Names{"key", "value"}));
    EXPECT_EQ(columns("chapter"), (Names{"item_pid", "kind", "chapter_index", "title", "start_time", "duration", "artwork_token", "url"}));
    EXPECT_EQ(columns("artwork"), (Names{"token", "relative_path"}));
    EXPECT_EQ(columns("base_location"), (Names{"id", "path"}));
    EXPECT_EQ(columns("container"), (Names{"persistent_id", "name", "kind", "cloud_global_id", "liked_state"}));
    EXPECT_EQ(columns("entity_change"), (Names{"id", "revision", "kind", "persistent_id", "deleted", "media_types"}));
    EXPECT_EQ(columns("library_property"), (Names{"key", "value"}));
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // The version is written in the file itself and must equal the constant that the code was
    // built with.
    EXPECT_EQ(sqlite3_column_int(s, 0), OBMediaLibraryStore::SchemaVersion);
    sqlite3_finalize(s);
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    // In this mode readers can go on while another process writes. The text belongs to the
    // statement, so it is compared before the statement is finalized.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
}

}  // namespace
