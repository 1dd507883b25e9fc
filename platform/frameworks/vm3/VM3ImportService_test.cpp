/*
 * Drives the import service against a temporary media library and reads the results back through
 * tracks, albums and the store. The cases cover a full import with its column mapping, archives
 * and tracks that must leave the library empty, and the progress values. The fixture's helpers
 * build songs, add coded values and run an import, answering the identifiers or an empty list on
 * failure; two cases call the service directly to watch its callbacks.
 */
#include "VM3ImportService.h"

#include "VM3Album.h"
#include "VM3ComparisonPredicate.h"
#include "VM3Functions.h"
#include "VM3TestLibrary.h"
#include "VM3Track.h"

#include "platform/core/OBDate.h"
#include "platform/media/OBMediaLibraryStore.h"
#include "platform/net/OBURLCredential.h"

namespace {

using Import = VM3TestLibrary;

TEST_F(Import, ThreeItemsGiveThreeIdsInOrderInOneWrite) {
    // A running download's placeholder is already in the library; the import fills it by its identifier.
    const auto placeholder = import({song("placeholder", 0)});
    // Stops here if the setup failed, because placeholder[0] is used below.
    ASSERT_EQ(placeholder.size(), 1u);
    // Taken after the placeholder's own import, so that the later comparison counts only the
    // second import.
    const int64_t revision = library->store()->revision();

    OBDictionary full;
    code(full, 0x01, 1, OBValue(int64_t(2)));
    code(full, 0x01, 22, OBValue(int64_t(3)));
    code(full, 0x02, 4, OBValue(int64_t(12)));
    code(full, 0x02, 1, OBValue("Chapter Three"));
    code(full, 0x0A, 1, OBValue("Reader"));
    code(full, 0x0A, 3, OBValue("Author"));
    code(full, 0x0A, 4, OBValue("The Book"));
    code(full, 0x0A, 6, OBValue("Fiction"));
    // Given in milliseconds; the table below expects 90.5 seconds.
    code(full, 0x02, 5, OBValue(int64_t(90500)));
    // Rank 1 is the value that converts to true.
    code(full, 0x02, 13, OBValue(int64_t(1)));
    code(full, 0x02, 14, OBValue(int64_t(500)));
    code(full, 0x02, 20, OBValue("short"));
    code(full, 0x02, 21, OBValue("long"));
    code(full, 0x01, 31, OBValue(700000000.0));
    code(full, 0x06, 25, OBValue(600000000.0));
    code(full, 0x05, 3, OBValue("4242"));
    code(full, 0x06, 1, OBValue(int64_t(111)));
    code(full, 0x06, 4, OBValue(int64_t(222)));
    code(full, 0x06, 16, OBValue(int64_t(333)));
    code(full, 0x05, 13, OBValue(VM3ImportDefaultRememberBookmarkTime(2)));  // no column: ignored
    code(full, 0x7F, 1, OBValue("unknown code"));                              // ignored
    code(full, 0x0A, 13, OBValue(int64_t(5)));                                  // wrong type: ignored
    const OBArray chapters = {OBValue::dictionary({{"title", "One"}, {"startTime", 0.0}, {"duration", 40.0}}),
                              OBValue::dictionary({{"title", "Two"}, {"startTime", 40.0}, {"duration", 50.5}})};
    // Chapters travel as one flattened data value, so this also checks that importChapters can
    // read what VM3Track writes.
    code(full, 0x08, 1, OBValue(VM3Track::flattenedChapterDataWithImportChapters_library_trackPersistentID(chapters, library.get(), 0)));

    OBDictionary update = song("placeholder filled", 444).dictionary();
    // The identifier makes this dictionary an update of the placeholder's row instead of a new
    // track.
    code(update, 0x0A, 14, OBValue(placeholder[0]));

    // The update stands between two new tracks, so the reply must keep input order even though the
    // tracks take different paths.
    const auto pids = import({OBValue(full), OBValue(update), song("third", 555)});
    ASSERT_EQ(pids.size(), 3u);
    EXPECT_EQ(pids[1], placeholder[0]);
    EXPECT_NE(pids[0], pids[2]);
    // Three tracks with their albums and chapters raise the revision by one, which shows that they
    // shared a single transaction.
    EXPECT_EQ(library->store()->revision(), revision + 1);

    Ref<VM3Track> track = VM3Track::newWithPersistentID_inLibrary(pids[0], library);
    struct Expect {
        std::string_view property;
        OBValue value;
    };
    // One row for each column code set above, with its value after conversion. Two rows have no
    // code behind them: IsOTAPurchased follows from a new track of the store source, and the file
    // name is empty because an import brings no file.
    const Expect table[] = {
        {VM3TrackPropertyMediaType, OBValue(int64_t(2))},        {VM3TrackPropertyTrackNumber, OBValue(int64_t(3))},
        {VM3TrackPropertyTrackCount, OBValue(int64_t(12))},      {VM3TrackPropertyTitle, OBValue("Chapter Three")},
        {VM3TrackPropertyArtist, OBValue("Reader")},             {VM3TrackPropertyGenre, OBValue("Fiction")},
        {VM3TrackPropertyDuration, OBValue(90.5)},               {VM3TrackPropertyIsExplicit, OBValue(true)},
        {VM3TrackPropertyContentRating, OBValue(int64_t(500))},  {VM3TrackPropertyShortDescription, OBValue("short")},
        {VM3TrackPropertyLongDescription, OBValue("long")},      {VM3TrackPropertyPurchaseDate, OBValue(700000000.0)},
        {VM3TrackPropertyReleaseDate, OBValue(600000000.0)},     {VM3TrackPropertyDownloadIdentifier, OBValue("4242")},
        {VM3TrackPropertyStoreItemID, OBValue(int64_t(111))},    {VM3TrackPropertyStorePlaylistID, OBValue(int64_t(222))},
        {VM3TrackPropertyStoreAccountID, OBValue(int64_t(333))}, {VM3TrackPropertyIsOTAPurchased, OBValue(true)},
        {VM3TrackPropertyLocationFileName, OBValue("")},
    };
    for (const auto& e : table) EXPECT_EQ(track->valueForProperty(e.property), e.value) << e.property;
    // Album title and artist are no track columns in the import's table; they are checked on the
    // album that the track points to.
    Ref<VM3Album> album =
        VM3Album::newWithPersistentID_inLibrary(track->valueForProperty(VM3TrackPropertyAlbumPersistentID).longLongValue(), library);
    EXPECT_EQ(album->valueForProperty(VM3AlbumPropertyTitle).string(), "The Book");
    EXPECT_EQ(album->valueForProperty(VM3AlbumPropertyArtist).string(), "Author");
    // The track is the only one in "The Book", so the album must be represented by it.
    EXPECT_EQ(album->valueForProperty(VM3AlbumPropertyRepresentativeItemPersistentID).longLongValue(), pids[0]);
    const auto stored = library->store()->chapters(pids[0], OBMediaChapterKindTitle);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].title, "Two");
    // 50.5 also shows that chapter times are taken as seconds, without the division that the
    // track's duration goes through.
    EXPECT_DOUBLE_EQ(stored[1].duration, 50.5);

    Ref<VM3Track> filled = VM3Track::newWithPersistentID_inLibrary(pids[1], library);
    EXPECT_EQ(filled->valueForProperty(VM3TrackPropertyTitle).string(), "placeholder filled");
    // The store identifier comes from the update, so the old row was changed and not merely found.
    EXPECT_EQ(filled->valueForProperty(VM3TrackPropertyStoreItemID).longLongValue(), 444);
    // The media layer's readers see the same rows.
    EXPECT_EQ(library->store()->items({{"storeItemID", {OBValue(int64_t(555))}}}, 0).at(0).title, "third");
}

TEST_F(Import, BadArchivesFailAndWriteNothing) {
    // One more than the limit, the smallest count that is refused.
    const OBArray tooMany(VM3ImportService::MaximumTrackCount + 1, song("many", 1));
    const OBData notAnArchive = OBData::fromString("not an archive");
    // A well-formed archive whose list has the wrong key ("tracks" instead of "track_items"), so
    // the failure comes from the lookup and not from decoding.
    const OBData noItems = OBKeyedArchiver::archivedDataWithRootObject(OBValue::dictionary({{"tracks", OBArray{}}}));
    const OBData notDictionaries = archive({OBValue("a track")});
    // An object of a class the import does not expect is never made.
    OBDictionary carrying = song("carrying", 1).dictionary();
    // The credential sits under a key that the import never reads; decoding has to refuse it all
    // the same.
    carrying.set("x", OBValue(OBURLCredential::credentialWithUser_password_persistence("user", "password", 0)));
    const OBData otherClass = archive({OBValue(carrying)});
    const OBData* cases[] = {&notAnArchive, &noItems, &notDictionaries, &otherClass};
    for (const OBData* data : cases) EXPECT_TRUE(import({}, VM3ImportSourceStore, data).empty());
    EXPECT_TRUE(import(tooMany).empty());
    // One track that cannot be written (too many chapters) takes the whole import with it.
    OBDictionary chaptered = song("chaptered", 2).dictionary();
    // 4097 chapters, one above the limit. Too many chapters fail the import, unlike chapter data
    // of another form, which is ignored.
    const OBArray chapters(VM3ImportService::MaximumChapterCount + 1, OBValue::dictionary({{"title", "c"}}));
    code(chaptered, 0x08, 1, OBValue(VM3Track::flattenedChapterDataWithImportChapters_library_trackPersistentID(chapters, library.get(), 0)));
    // "fine" comes first and is written before the failure, so the empty library checked next
    // proves that it was rolled back.
    EXPECT_TRUE(import({song("fine", 1), OBValue(chaptered)}).empty());
    EXPECT_TRUE(library->store()->items({}, 0).empty());

    // Only a media library's own file is a library path.
    auto elsewhere = VM3DatabaseImport::initWithLibraryPath_trackData_playlistData(root.path() + "/other.sqlitedb",
                                                                                   archive({song("x", 1)}), OBData());
    // Both flags start at the value that would fail the test, so a handler that is never called
    // cannot pass unnoticed.
    bool answered = false, succeeded = true;
    VM3ImportService::sharedService()->performImport_fromSource_withProgressBlock_completionHandler(
        elsewhere.get(), VM3ImportSourceStore, nullptr, [&](bool ok, Ref<OBError> error, const OBData&) {
            answered = true;
            succeeded = ok;
            EXPECT_TRUE(error);
        });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(succeeded);
}

// Also runs the service without a completion handler. The import works on the calling thread, so
// seen is complete when the call returns.
TEST_F(Import, ProgressReachesTheWhole) {
    std::vector<double> seen;
    auto description = VM3DatabaseImport::initWithLibraryPath_trackData_playlistData(
        VM3MediaLibrary::sharedLibraryDatabasePath(), archive({song("a", 1), song("b", 2)}), OBData());
    VM3ImportService::sharedService()->performImport_fromSource_withProgressBlock_completionHandler(
        description.get(), VM3ImportSourceStore, [&](double f) { seen.push_back(f); }, nullptr);
    // 1/2 and 2/2 are exact in binary, so comparing doubles for equality holds here.
    EXPECT_EQ(seen, (std::vector<double>{0.5, 1.0}));
}

}  // namespace
